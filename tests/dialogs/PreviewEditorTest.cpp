// The editor window offscreen: which files open and on which page, the close question, find and
// replace, Save As, Open, printing, the persisted view settings and saving onto file systems that
// refuse the write.
#include "dialogs/editor/PreviewEditor.h"
#include "dialogs/editor/ovPreviewBrowser.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptions.h"
#include "platform/registry/RegIniFile.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

// Drives the editor window from code and checks what it leaves in its widgets, in the files and in
// the settings. Cases either call Prepare on an editor of their own and read its members directly,
// or call the static Execute, which blocks in a modal loop, after WhenShown has queued the steps
// to run inside it. Answers to message boxes and file choosers are queued in a TScriptedDialogs
// before the step that asks for them. Files lie in the fixture's temporary folder and are read
// back with ReadFile, so the bytes on disk are compared and not just the editor's text.
QString WriteFile(const QTemporaryDir &ADir, const QString &AName, const QByteArray &AContent)
{
    const QString name = ADir.filePath(AName);
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    file.write(AContent);
    return name;
}

// A file that cannot be opened reads as an empty array, so a comparison with non-empty content
// fails for a missing file too.
QByteArray ReadFile(const QString &AName)
{
    QFile file(AName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Runs ASteps on the editor's modal window as soon as it shows.
void WhenShown(const std::function<void(TfrmPreviewEditor &)> &ASteps)
{
    // The timer fires only once an event loop runs, which is the modal one inside Execute, so this
    // must be queued before that call. ASteps is copied because this function has returned by
    // then; whatever the steps capture by reference must live until Execute returns.
    QTimer::singleShot(0, [ASteps] {
        auto *editor = dynamic_cast<TfrmPreviewEditor *>(QApplication::activeModalWidget());
        // A failure here leaves only this callback, not the test that queued it.
        ASSERT_NE(editor, nullptr) << "no editor window";
        ASteps(*editor);
        // Steps may leave the window open, as after a cancelled close question. Execute would then
        // never return, so the window is ended here.
        if (editor->isVisible())
            editor->done(QDialog::Rejected);
    });
}

// A copy of the server's /pub/copy.txt, with no connection to upload it to.
class TRemoteCopyHost : public IEditorUploadHost
{
public:
    TCustomRemoteFileStorage *CurrentStorage() override { return nullptr; }
    void SetType(bool) override {}
    QWidget *MainWindow() override { return nullptr; }
    QString RemoteFileName() override { return Q("/pub/copy.txt"); }
};

// The options are reset on both sides of a case, so that one that changes them does not affect the
// next. Each case gets its own Dir, which is deleted with its content afterwards.
class PreviewEditor : public ::testing::Test
{
protected:
    void SetUp() override { ResetSettingsToDefaults(); }
    void TearDown() override { ResetSettingsToDefaults(); }
    QTemporaryDir Dir;
};

TEST_F(PreviewEditor, WhichFilesOpenAndWhere)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(Dir.filePath(Q("photo.jpg")), "JPG");
    WriteFile(Dir, Q("notes.txt"), "some notes");
    // The length is given because the zero bytes would end a plain C string. The literal is split
    // after \x7f because E is a hex digit and would be read as part of the escape.
    WriteFile(Dir, Q("tool.bin"), QByteArray("\x7f" "ELF\0\0\0", 7));
    struct Case { const char *Name; bool ReadOnly; bool Result; bool SourcePage; };
    // The same binary is refused for viewing but opens as source for editing. SourcePage has no
    // meaning in the rows whose Result is false.
    const Case cases[] = {
        {"notes.txt", true, true, true},
        {"photo.jpg", true, true, false},
        {"tool.bin", true, false, false},
        {"tool.bin", false, true, true},
        {"missing.txt", false, false, false},
    };
    for (const Case &c : cases) {
        TfrmPreviewEditor editor;
        // Prepare loads the file and picks the page without entering a modal loop, so the outcome
        // can be read straight from the editor.
        EXPECT_EQ(editor.Prepare(Dir.filePath(Q(c.Name)), false, c.ReadOnly), c.Result) << c.Name;
        if (c.Result) {
            EXPECT_EQ(editor.PageControl->currentWidget() == editor.tsSynEdit, c.SourcePage) << c.Name;
        }
        // A file that gives no window never shows one.
        bool modifiedAndSaved = true;
        // Both flags start as true, so the checks below prove that a refused file clears them.
        // Execute is tried for refused files only: a file that opens would wait in the modal loop
        // with nobody to close it.
        bool modified = true;
        if (!c.Result) {
            EXPECT_FALSE(TfrmPreviewEditor::Execute(Dir.filePath(Q(c.Name)), false, c.ReadOnly, modifiedAndSaved,
                                                    modified, nullptr));
            EXPECT_FALSE(modified);
            EXPECT_FALSE(modifiedAndSaved);
        }
    }
}

TEST_F(PreviewEditor, CallersAreAnsweredThroughTheDialogSeam)
{
    TScriptedDialogs dialogs;
    // Expect returns the queued answer by reference, so the flags the window would report can be
    // filled in before the call. No file is created at these paths.
    TScriptedDialogs::TAnswer &answer = dialogs.Expect(Q("FileEditor"), mrOk, Q("/tmp/copy.txt"));
    answer.Modified = true;
    answer.ModifiedAndSaved = true;
    bool modifiedAndSaved = false;
    bool modified = false;
    EXPECT_TRUE(ShowFileEditor(Q("/tmp/copy.txt"), true, false, modifiedAndSaved, modified));
    EXPECT_TRUE(modified);
    EXPECT_TRUE(modifiedAndSaved);
    dialogs.Expect(Q("FileEditor"), mrCancel, Q("/tmp/site.log"));
    // This overload has no modifiedAndSaved. The variable is still true from the call above, so
    // the check also shows that a cancelled window sets it back.
    EXPECT_FALSE(ShowFileEditor(Q("/tmp/site.log"), false, true, modified));
    EXPECT_FALSE(modified);
}

TEST_F(PreviewEditor, ClosingAChangedFile)
{
    struct Case { TModalResult Answer; bool Result; bool Modified; const char *Content; bool StillOpen; };
    // Yes writes the text and reports a change, No drops it, and Cancel keeps the window open
    // until WhenShown ends it. Execute returns true for all three, since its result does not tell
    // whether anything was saved.
    const Case cases[] = {
        {mrYes, true, true, "edited text", false},
        {mrNo, true, false, "original", false},
        {mrCancel, true, false, "original", true},
    };
    for (const Case &c : cases) {
        // Written anew in each round, because the Yes round leaves "edited text" on disk.
        const QString name = WriteFile(Dir, Q("file.txt"), "original");
        TScriptedDialogs dialogs;
        dialogs.Expect(Q("MessageDlg"), c.Answer, Q("The file has been modified!"));
        bool stillOpen = false;
        WhenShown([&](TfrmPreviewEditor &AEditor) {
            AEditor.meFile->setText(Q("edited text"));
            AEditor.reject();
            // Read right after the question is answered, before WhenShown closes a window that is
            // still open.
            stillOpen = AEditor.isVisible();
        });
        // Starts as true to show that Execute clears it: even a saved change does not set it for a
        // local file.
        bool modifiedAndSaved = true;
        bool modified = false;
        EXPECT_EQ(TfrmPreviewEditor::Execute(name, false, false, modifiedAndSaved, modified, nullptr), c.Result);
        EXPECT_EQ(modified, c.Modified) << c.Answer;
        EXPECT_FALSE(modifiedAndSaved);
        EXPECT_EQ(stillOpen, c.StillOpen) << c.Answer;
        EXPECT_EQ(ReadFile(name), QByteArray(c.Content)) << c.Answer;
    }
}

// A remote file's "Save and Upload" is Ctrl+S, which its File menu shows.
TEST_F(PreviewEditor, SaveAndUploadIsCtrlS)
{
    const QString name = WriteFile(Dir, Q("remote.txt"), "text");
    WhenShown([&](TfrmPreviewEditor &AEditor) {
        QAction *save = AEditor.Action(Q("FileSaveAndUpload"));
        EXPECT_TRUE(save->isVisible());
        EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        // An action is associated with an object only after being added to a menu or widget, and
        // without that its shortcut would not fire.
        EXPECT_FALSE(save->associatedObjects().isEmpty()) << "in the menu";
        // The text is unchanged, so closing asks nothing and no scripted answer is needed.
        AEditor.reject();
    });
    bool modifiedAndSaved = false;
    bool modified = false;
    // The second argument marks the file as a remote copy, which makes the upload action visible.
    // No upload host is passed, so the action is inspected but not triggered.
    TfrmPreviewEditor::Execute(name, true, false, modifiedAndSaved, modified, nullptr);
}

TEST_F(PreviewEditor, EditedPageIsPreviewedFromMemory)
{
    const QString name = WriteFile(Dir, Q("index.html"), "<p>old page</p>");
    TfrmPreviewEditor editor;
    ASSERT_TRUE(editor.Prepare(name, false, false));
    editor.meFile->setText(Q("<p>new page</p>"));
    // Changing the page is what renders the text again. The edit above exists only in memory, so
    // "new page" cannot have come from the file.
    editor.PageControl->setCurrentWidget(editor.tsBrowser);
    EXPECT_EQ(editor.WebBrowser->toPlainText(), Q("new page"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{Q("index.html")}) << "nothing written beside it";
    EXPECT_EQ(ReadFile(name), QByteArray("<p>old page</p>"));
}

// "Properties" tells the file's path, type, size and encoding through the dialog seam; "Refresh"
// shows the edited text on the preview again; the status panels follow the caret and the changes.
TEST_F(PreviewEditor, PropertiesRefreshAndStatusPanels)
{
    const QString name = WriteFile(Dir, Q("page.html"), "<p>one</p>\n<p>two</p>");
    TfrmPreviewEditor editor;
    ASSERT_TRUE(editor.Prepare(name, false, false));
    editor.PageControl->setCurrentWidget(editor.tsBrowser);
    // Enabled states are brought up to date by hand before they are read.
    editor.UpdateActions();
    EXPECT_TRUE(editor.Action(Q("FileProperties"))->isEnabled());
    EXPECT_TRUE(editor.Action(Q("ViewRefresh"))->isEnabled());
    {
        TScriptedDialogs dialogs;
        // Only the start of the message is given here, because the type and the modification time
        // are not fixed. The rest is checked in the recorded text below.
        dialogs.Expect(Q("MessageDlg"), mrOk, Q("File: ") + name + Q("\nType: "));
        editor.Action(Q("FileProperties"))->trigger();
        ASSERT_FALSE(dialogs.Asked.isEmpty());
        const QString shown = dialogs.Asked.last();
        // Each paragraph takes 10 bytes and the line break one: 10 + 1 + 10 = 21.
        EXPECT_TRUE(shown.contains(Q("\nSize: 21 bytes\nModified: "))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(Q("\nEncoding: UTF-8"))) << shown.toStdString();
    }

    // The preview page is already showing, so no page change renders the new text. It stays at the
    // old content until Refresh is triggered.
    editor.meFile->setText(Q("<p>three</p>"));
    EXPECT_EQ(editor.WebBrowser->toPlainText(), Q("one\ntwo"));
    editor.Action(Q("ViewRefresh"))->trigger();
    EXPECT_EQ(editor.WebBrowser->toPlainText(), Q("three"));

    editor.PageControl->setCurrentWidget(editor.tsSynEdit);
    editor.meFile->setCursorPosition(0, 4);
    editor.UpdateActions();
    EXPECT_FALSE(editor.Action(Q("ViewRefresh"))->isEnabled()) << "the source has nothing to show again";
    // The editor counts lines and columns from zero and the panel from one, so (0, 4) shows as
    // 1:5.
    EXPECT_EQ(editor.StatusPanels[1]->text(), Q("1:5"));
    EXPECT_EQ(editor.StatusPanels[2]->text(), Q("Modified"));
    EXPECT_EQ(editor.StatusPanels[3]->text(), Q("UTF-8"));
}

TEST_F(PreviewEditor, FindAndReplace)
{
    const QString name = WriteFile(Dir, Q("words.txt"), "cat dog cat bird cat");
    TfrmPreviewEditor editor;
    ASSERT_TRUE(editor.Prepare(name, false, false));
    TScriptedDialogs dialogs;
    // The fields of the answer stand for what a user would enter in the replace dialog.
    TScriptedDialogs::TAnswer &replace = dialogs.Expect(Q("ReplaceText"), mrOk);
    replace.Replace.Text = Q("cat");
    replace.Replace.ReplaceWith = Q("cow");
    replace.Replace.ReplaceAll = true;
    dialogs.Expect(Q("MessageDlg"), mrOk, Q("3 occurences of cat replaced."));
    editor.Replace();
    EXPECT_EQ(editor.meFile->text(), Q("cow dog cow bird cow"));
    EXPECT_TRUE(editor.meFile->isModified());

    dialogs.Expect(Q("FindText"), mrOk).Find.Text = Q("zebra");
    dialogs.Expect(Q("MessageDlg"), mrOk, Q("Search string not found!"));
    editor.Find();
    // Puts the caret at the start so that "bird" lies ahead of it, wherever the replacing and the
    // failed search left it.
    editor.meFile->setCursorPosition(0, 0);
    dialogs.Expect(Q("FindText"), mrOk).Find.Text = Q("bird");
    editor.Find();
    EXPECT_EQ(editor.meFile->selectedText(), Q("bird"));
    // Find Next becomes available once there is a text to search for.
    EXPECT_TRUE(editor.ActionStates().FindNext);
}

TEST_F(PreviewEditor, TheTitleNamesTheRemoteFileOfACopy)
{
    const QString name = WriteFile(Dir, Q("copy.txt"), "remote text");
    const QString other = WriteFile(Dir, Q("other.txt"), "other text");
    TRemoteCopyHost host;
    // The host is declared before the editor and so outlives it, as the editor is given only a
    // pointer.
    TfrmPreviewEditor editor(&host);
    ASSERT_TRUE(editor.Prepare(name, true, false));
    EXPECT_TRUE(editor.windowTitle().endsWith(Q(" - /pub/copy.txt"))) << editor.windowTitle().toStdString();
    // Another file opened is named as itself.
    TScriptedDialogs dialogs;
    // Text is the path the file chooser returns.
    dialogs.Expect(Q("OpenFileName"), mrOk).Text = other;
    editor.OpenAnother();
    EXPECT_TRUE(editor.windowTitle().endsWith(Q(" - ") + other)) << editor.windowTitle().toStdString();
}

TEST_F(PreviewEditor, SaveAsAndOpenEndTheRemoteCopy)
{
    const QString name = WriteFile(Dir, Q("copy.txt"), "remote text");
    const QString other = WriteFile(Dir, Q("other.txt"), "other text");
    TScriptedDialogs dialogs;
    // The first round leaves the remote copy by Save As, the second by opening another file. Each
    // starts with a fresh editor on the same copy, and both must end with a local file and no
    // upload action.
    for (int step = 0; step < 2; ++step) {
        TfrmPreviewEditor editor;
        ASSERT_TRUE(editor.Prepare(name, true, false));
        EXPECT_TRUE(editor.Action(Q("FileSaveAndUpload"))->isVisible());
        editor.meFile->setText(Q("changed"));
        editor.UpdateActions();
        EXPECT_TRUE(editor.Action(Q("FileSaveAndUpload"))->isEnabled());
        if (step == 0) {
            dialogs.Expect(Q("SaveFileName"), mrOk).Text = Dir.filePath(Q("saved.txt"));
            editor.SaveAs();
            EXPECT_EQ(editor.FileName(), Dir.filePath(Q("saved.txt")));
            EXPECT_EQ(ReadFile(Dir.filePath(Q("saved.txt"))), QByteArray("changed"));
            EXPECT_FALSE(editor.meFile->isModified());
        } else {
            dialogs.Expect(Q("OpenFileName"), mrOk).Text = other;
            // No discards "changed", so the edited copy is not written before the other file
            // loads.
            dialogs.Expect(Q("MessageDlg"), mrNo, Q("The file has been modified!"));
            editor.OpenAnother();
            EXPECT_EQ(editor.meFile->text(), Q("other text"));
        }
        EXPECT_FALSE(editor.IsRemote());
        EXPECT_FALSE(editor.Action(Q("FileSaveAndUpload"))->isVisible());
    }
    // Save As wrote to the new name only and the second round saved nothing, so the copy still has
    // its first content.
    EXPECT_EQ(ReadFile(name), QByteArray("remote text"));
}

TEST_F(PreviewEditor, SourceIsPrintedWithBlanksForTabs)
{
    const QString name = WriteFile(Dir, Q("tabs.txt"), "col1\tcol2\tcol3\n");
    TfrmPreviewEditor editor;
    ASSERT_TRUE(editor.Prepare(name, false, false));
    TScriptedDialogs dialogs;
    const QString pdf = Dir.filePath(Q("printed.pdf"));
    // Text names the PDF file that takes the place of a printer.
    dialogs.Expect(Q("PrintDialog"), mrOk).Text = pdf;
    editor.Print(TPrintDialogKind::Print);
    const QByteArray printed = ReadFile(pdf);
    ASSERT_TRUE(printed.startsWith("%PDF")) << "printed into the PDF file";
    // The conversion is checked on its own, since the text inside the PDF is not searched. Each
    // tab of this sample becomes a single blank.
    EXPECT_EQ(PrintableSource(editor.meFile->text()), Q("col1 col2 col3\n"));
    // The title is the file name, written as UTF-16.
    QByteArray title;
    // Big-endian UTF-16 puts a zero byte before each ASCII character, so "t" becomes 00 74. The
    // zero is built with a length, as a "\0" literal would add nothing.
    for (const char ch : QByteArray("tabs.txt"))
        title += QByteArray(1, '\0') + ch;
    EXPECT_TRUE(printed.contains(title)) << "the document carries the file name as its title";
}

TEST_F(PreviewEditor, ViewSettingsPersist)
{
    const QString name = WriteFile(Dir, Q("a.txt"), "text");
    {
        TfrmPreviewEditor editor;
        EXPECT_TRUE(editor.Action(Q("ViewTextWrap"))->isChecked()) << "checked at first";
        EXPECT_TRUE(editor.Action(Q("ViewLineNumbers"))->isChecked());
        // Triggering a checked action unchecks it, so both settings are now off. The editor is
        // gone before the stored values are read.
        editor.Action(Q("ViewTextWrap"))->trigger();
        editor.Action(Q("ViewLineNumbers"))->trigger();
        EXPECT_EQ(editor.meFile->wrapMode(), QsciScintilla::WrapNone);
    }
    const TRegIniFile ini(OptionsRegistryKey.mid(1));
    // The default passed is true, so false can come only from a stored value.
    EXPECT_FALSE(ini.ReadBool(Q("Forms\\Editor"), Q("WordWrap"), true));
    EXPECT_FALSE(ini.ReadBool(Q("Forms\\Editor"), Q("LineNumbers"), true));
    TfrmPreviewEditor editor;
    EXPECT_FALSE(editor.Action(Q("ViewTextWrap"))->isChecked());
    EXPECT_FALSE(editor.Action(Q("ViewLineNumbers"))->isChecked());
    // Switches both settings back on, because the stored values outlive this editor.
    editor.Action(Q("ViewTextWrap"))->trigger();
    editor.Action(Q("ViewLineNumbers"))->trigger();
}

TEST_F(PreviewEditor, SaveThroughALinkChangesTheTarget)
{
    const QString target = WriteFile(Dir, Q("target.txt"), "old");
    const QString link = Dir.filePath(Q("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    // The execute bit serves as a marker: saving by putting a newly created file in the target's
    // place could lose it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TScriptedDialogs dialogs;
    dialogs.Expect(Q("MessageDlg"), mrYes, Q("modified"));
    WhenShown([](TfrmPreviewEditor &AEditor) {
        AEditor.meFile->setText(Q("new"));
        AEditor.reject();
    });
    bool modifiedAndSaved = false;
    bool modified = false;
    ASSERT_TRUE(TfrmPreviewEditor::Execute(link, false, false, modifiedAndSaved, modified, nullptr));
    EXPECT_TRUE(modified);
    // Replacing the path that was opened would turn the link into a regular file and leave the
    // target with its old text.
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays";
    EXPECT_EQ(ReadFile(target), QByteArray("new"));
    EXPECT_TRUE(QFile::permissions(target).testFlag(QFile::ExeOwner)) << "the target keeps its mode";
}

// A small tmpfs of this test's own: read-only, or full.
class SmallFileSystem
{
public:
    // The mount point has to exist before the mount, and the system call takes the path as bytes
    // in the file system's encoding. The 64k limit lets the file system fill quickly. Without the
    // privilege to mount, Mounted returns false and the caller skips the test.
    explicit SmallFileSystem(const QString &AFolder) : FFolder(QFile::encodeName(AFolder))
    {
        QDir().mkpath(AFolder);
        FMounted = ::mount("tmpfs", FFolder.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    // A detaching unmount succeeds even while a file there is still open. It runs before the
    // fixture removes the temporary folder that holds the mount point.
    ~SmallFileSystem()
    {
        if (FMounted)
            ::umount2(FFolder.constData(), MNT_DETACH);
    }
    bool Mounted() const { return FMounted; }
    // Call it after the test file has been written, as nothing can be created there afterwards. A
    // remount ignores the source and the type, hence the null pointers.
    bool MakeReadOnly()
    {
        return ::mount(nullptr, FFolder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

private:
    QByteArray FFolder;
    bool FMounted = false;
};

TEST_F(PreviewEditor, FailedSaveKeepsTheOldFile)
{
    for (const bool full : {false, true}) {
        SmallFileSystem fs(Dir.filePath(full ? Q("full") : Q("readonly")));
        if (!fs.Mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        const QString name = Dir.filePath(full ? Q("full/page.txt") : Q("readonly/page.txt"));
        {
            // The inner block closes the file, so its content has reached the file system before
            // that is filled or made read-only.
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old content");
        }
        if (full) {
            QFile filler(Dir.filePath(Q("full/filler")));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            // Writes blocks until one fails. QFile buffers, so without the flush a write could
            // report success before the file system refuses it. At 64k the loop ends after sixteen
            // blocks at the latest.
            while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
            }
        } else {
            ASSERT_TRUE(fs.MakeReadOnly());
        }
        TScriptedDialogs dialogs;
        dialogs.Expect(Q("MessageDlg"), mrYes, Q("modified"));
        dialogs.Expect(Q("ErrorTaskDialog"), mrOk, Q("Could not save \"") + name + Q("\"!\nError: "));
        TfrmPreviewEditor editor;
        ASSERT_TRUE(editor.Prepare(name, false, false));
        // 40000 bytes would fit into an empty 64k file system, so in the full case it is the
        // filler that makes the save fail.
        editor.meFile->setText(QString(40000, u'n'));
        // Closing asks the question, Yes starts the save, and its failure takes the second queued
        // answer.
        editor.reject();
        // Modified tells of a change that was saved, so it stays false, while the text widget
        // still counts its text as changed.
        EXPECT_FALSE(editor.Modified()) << full;
        EXPECT_TRUE(editor.meFile->isModified()) << "the text stays";
        // Guards against a save that truncates the file before it knows that the new content can
        // be written.
        EXPECT_EQ(ReadFile(name), QByteArray("old content")) << full;
        // No further answer is queued, so the change is cleared before the editor goes.
        editor.meFile->setModified(false);
    }
}

} // namespace
