// Quick View and editing of a remote file against vsftpd and sshd: the download into the Quick
// View folder, the viewers and editors, and the upload back only after a real change.
#include "tests/client/quickview/QuickViewTesting.h"

#include "dialogs/transfers/TransferProgress.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/panes/ovLocalExplorer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

uint QuickViewTestMode(const QString &APath)
{
    struct stat info{};
    return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST_F(QuickViewTest, QuickViewNeverUploads)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    // The progress dialog of the download, seen while it runs.
    int maximum = -1;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&maximum] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = dynamic_cast<TfrmProgressDlg *>(widget); dialog && dialog->isVisible())
                maximum = dialog->ProgressBar1->maximum();
        }
    });
    probe.start();

    // The built-in viewer: the user's changes to the copy stay local.
    SelectListRows({Q("page.txt")});
    auto &viewer = Dialogs.Expect(Q("FileEditor"), mrOk, Q("page.txt"));
    QByteArray downloaded;
    viewer.Then = [&] {
        downloaded = ReadFile(LocalCopy());
        WriteFile(LocalCopy(), "changed in the viewer");
    };
    viewer.Modified = viewer.ModifiedAndSaved = true;
    aQuickViewExecute(*Window, TQuickViewAction::QuickView);
    probe.stop();
    EXPECT_EQ(maximum, 2500);
    EXPECT_EQ(downloaded, Page);
    EXPECT_EQ(Dialogs.EditorRemoteFile, Q("/docs/page.txt")) << "the viewer's title names the remote file";
    EXPECT_EQ(QuickViewTestMode(DefaultQuickViewFolder()), 0700u);
    EXPECT_EQ(OnServer(), Page);
    EXPECT_EQ(LinesStarting(Q("S Downloading /docs/page.txt for viewing/editing...")).size(), 1) << Log().toStdString();

    // The associated application, which changes the file: still nothing goes up.
    g_UseInternalViewer = false;
    SelectListRows({Q("page.txt")});
    aQuickViewExecute(*Window, TQuickViewAction::QuickView);
    EXPECT_EQ(ReadFile(LocalCopy()), Page + " edited");
    EXPECT_EQ(OnServer(), Page);
    EXPECT_TRUE(Dialogs.Asked.filter(Q("EditingDoneBox")).isEmpty());
}

TEST_F(QuickViewTest, ExternalEditorsUploadOnlyAChange)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    struct TCase
    {
        const char *Name;
        TQuickViewAction Action;
        QString Associated;   // the application for plain text
        const char *Picked;   // the program picked in "Edit with"; null: not asked
        bool DoneBox;         // the editor returns at once and the Done box is shown
        QByteArray DoneWrite; // what the user saves before Done
        QByteArray Expected;  // on the server afterwards
    };
    const TCase cases[] = {
        {"associated editor saves", TQuickViewAction::EditRemoteAssoc, Saver, nullptr, false, {}, Page + " edited"},
        {"associated editor closes unsaved", TQuickViewAction::EditRemoteAssoc, Closer, nullptr, false, {}, Page},
        {"edit with a program that saves", TQuickViewAction::EditRemoteWith, Closer, "saver", false, {}, Page + " edited"},
        {"edit, the program dialog cancelled", TQuickViewAction::EditRemote, Saver, "", false, {}, Page},
        {"editor hands off, saved before Done", TQuickViewAction::EditRemote, Closer, "handoff", true, "saved later",
         "saved later"},
        {"editor hands off, nothing saved", TQuickViewAction::EditRemoteAssoc, HandOff, nullptr, true, {}, Page},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Served->WriteFile(Q("docs/page.txt"), Page));
        SetPlainTextApplication(c.Associated);
        SelectListRows({Q("page.txt")});
        // However loaded the machine, the hand-off programs end far inside the hand-off time
        // and the closing one far beyond it.
        SetEditorHandOffForTests(c.DoneBox ? 3'600'000 : 100);
        if (c.Picked)
            Dialogs.Expect(Q("OpenProgramName"), mrOk, Q("Edit with")).Text =
                *c.Picked ? Xdg.filePath(Q("bin/") + Q(c.Picked)) : QString();
        if (c.DoneBox) {
            auto &done = Dialogs.Expect(Q("EditingDoneBox"), mrOk, LocalCopy());
            if (!c.DoneWrite.isEmpty())
                done.Then = [this, write = c.DoneWrite] { SaveLater(LocalCopy(), write); };
        }
        aQuickViewExecute(*Window, TQuickViewAction(c.Action));
        EXPECT_EQ(OnServer(), c.Expected);
        // An upload renews the row from the server.
        if (c.Expected != Page) {
            EXPECT_EQ(RowSize(Q("page.txt")), c.Expected.size());
        }
        EXPECT_TRUE(Window->isEnabled());
        EXPECT_FALSE(Window->AreActionsDisabled());
    }
}

// vim, nano: an editor that needs a terminal runs in one, or, where none is installed, counts as
// no application at all; nothing waits on a program nobody sees.
TEST_F(QuickViewTest, TerminalEditorsRunInATerminalOrFallBack)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    // Only the test's programs can be found: no terminal of the machine. The case's environment
    // comes back afterwards.
    qputenv("PATH", QFile::encodeName(Xdg.filePath(Q("bin"))));
    SetPlainTextApplication(Saver, true);

    const QString terminal = Program(Q("x-terminal-emulator"), "shift\nexec \"$@\"\n");
    ASSERT_TRUE(Served->WriteFile(Q("docs/page.txt"), Page));
    SelectListRows({Q("page.txt")});
    aQuickViewExecute(*Window, TQuickViewAction::EditRemoteAssoc);
    EXPECT_EQ(OnServer(), Page + " edited");
    EXPECT_EQ(Dialogs.Asked.filter(Q("WaitForProgram: ") + terminal).size(), 1) << Dialogs.Asked.join(u'\n').toStdString();

    // No terminal: the built-in editor, after the usual question.
    ASSERT_TRUE(QFile::remove(terminal));
    ASSERT_TRUE(Served->WriteFile(Q("docs/page.txt"), Page));
    SelectListRows({Q("page.txt")});
    Dialogs.Expect(Q("ExecuteQuickViewDialog"), 1, Q("System returned the following error while starting external viewer:"));
    auto &editor = Dialogs.Expect(Q("FileEditor"), mrOk, Q("page.txt"));
    editor.Then = [this] { SaveLater(LocalCopy(), "from the editor"); };
    editor.Modified = true;
    aQuickViewExecute(*Window, TQuickViewAction::EditRemoteAssoc);
    EXPECT_EQ(OnServer(), "from the editor");
}

TEST_F(QuickViewTest, FallbackWhenNoApplicationStarts)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    ASSERT_TRUE(QFile::remove(Xdg.filePath(Q("XDG_CONFIG_HOME/mimeapps.list"))));
    struct TCase
    {
        const char *Name;
        int Answer;
        bool Editor;         // answer 1: the built-in editor, which saves on close
        QByteArray Expected; // on the server afterwards
    };
    const TCase cases[] = {
        {"cancelled", 0, false, Page},
        {"the built-in editor", 1, true, "from the editor"},
        {"another program", 3, false, Page + " edited"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Served->WriteFile(Q("docs/page.txt"), Page));
        SelectListRows({Q("page.txt")});
        auto &fallback = Dialogs.Expect(Q("ExecuteQuickViewDialog"), c.Answer,
                                        Q("System returned the following error while starting external viewer:"));
        fallback.Text = Saver;
        if (c.Editor) {
            auto &editor = Dialogs.Expect(Q("FileEditor"), mrOk, Q("page.txt"));
            editor.Then = [this] { SaveLater(LocalCopy(), "from the editor"); };
            editor.Modified = true;
        }
        aQuickViewExecute(*Window, TQuickViewAction::EditRemoteAssoc);
        EXPECT_EQ(OnServer(), c.Expected);
    }

    // A file that is no document, picture, sound, video or text goes straight to the desktop's
    // application for plain text, without the question.
    SetPlainTextApplication(Saver);
    ASSERT_TRUE(Served->WriteFile(Q("docs/data.bin"), QByteArray("\x00\x01\x02\x03", 4)));
    RefreshSmart(*Window);
    SelectListRows({Q("data.bin")});
    aQuickViewExecute(*Window, TQuickViewAction::EditRemoteAssoc);
    EXPECT_EQ(ReadFile(Served->FilePath(Q("docs/data.bin"))), QByteArray("\x00\x01\x02\x03 edited", 11));
}

TEST_F(QuickViewTest, AFailedUploadKeepsTheRowAndTheEditedCopy)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    // The server may read the file but not write it.
    ASSERT_TRUE(QFile::setPermissions(Served->FilePath(Q("docs/page.txt")), QFile::ReadOwner | QFile::ReadGroup));
    SelectListRows({Q("page.txt")});
    aQuickViewExecute(*Window, TQuickViewAction::EditRemoteAssoc);
    EXPECT_EQ(OnServer(), Page);
    EXPECT_EQ(RowSize(Q("page.txt")), Page.size());
    EXPECT_EQ(ReadFile(LocalCopy()), Page + " edited");
    EXPECT_EQ(LinesStarting(Q("S Uploading /docs/page.txt failed; the edited copy stays in ") + LocalCopy()).size(), 1)
        << Log().toStdString();
    EXPECT_FALSE(Window->AreActionsDisabled());
}

TEST_F(QuickViewTest, EditorUploadRenewsTheRowWithoutASecondUpload)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    SelectListRows({Q("page.txt")});
    EditorUploadsAndCloses();
    EXPECT_EQ(OnServer(), "renewed");
    EXPECT_EQ(ReadFile(LocalCopy()), Page);
    EXPECT_EQ(RowSize(Q("page.txt")), 7);
}

// The Quick View folder the setting names is used only when the user owns it and nobody else can
// write to it: another's folder would show its owner every file viewed. Such a folder is passed
// over for the default private one, and the log says so once.
TEST_F(QuickViewTest, AFolderOthersControlIsNotUsed)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    const struct
    {
        const char *Name;
        uint Owner; // 0: the user's (the tests run as root)
        uint Mode;
        bool Used;
    } cases[] = {
        {"another user's folder", 65534, 0700, false},
        {"another user's folder open to all", 65534, 0777, false},
        {"the user's folder that others can write to", 0, 0777, false},
        {"the user's folder that the group can write to", 0, 0770, false},
        {"the user's private folder", 0, 0700, true},
        {"the user's folder that others can read", 0, 0755, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = Xdg.filePath(Q("chosen %1/").arg(&c - cases));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.Mode), 0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.Owner, c.Owner), 0);
        QFile::remove(LocalCopy());
        g_QuickViewFolder = folder;
        Lines.clear();
        for (int view = 0; view < 2; ++view) {
            SelectListRows({Q("page.txt")});
            Dialogs.Expect(Q("FileEditor"), mrOk, Q("page.txt"));
            aQuickViewExecute(*Window, TQuickViewAction::QuickView);
        }
        EXPECT_EQ(ReadFile(folder + Q("page.txt")), c.Used ? Page : QByteArray());
        EXPECT_EQ(ReadFile(LocalCopy()), c.Used ? QByteArray() : Page);
        EXPECT_EQ(Lines.filter(Q("Quick View folder ") + folder).size(), c.Used ? 0 : 1) << Log().toStdString();
        EXPECT_EQ(g_QuickViewFolder, folder) << "the setting stays as the user made it";
    }
}

// A LF text file from vsftpd (default settings: it stores what the client sends), edited in the
// built-in editor with a line added and saved: the server's copy changes by that line alone, not
// by a CR on every line of it.
TEST_F(QuickViewTest, AnEditedUnixTextFileChangesOnlyByItsEdit)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    const QByteArray lines = "first line\nsecond line\n";
    ASSERT_TRUE(Served->WriteFile(Q("docs/page.txt"), lines));
    SelectListRows({Q("page.txt")});
    auto &editor = Dialogs.Expect(Q("FileEditor"), mrOk, Q("page.txt"));
    QByteArray opened;
    editor.Then = [&] {
        opened = ReadFile(LocalCopy());
        WriteFile(LocalCopy(), lines + "added line\n");
    };
    // Saved in the editor, uploaded as it closes.
    editor.Modified = true;
    aQuickViewExecute(*Window, TQuickViewAction::EditRemoteInternal);
    EXPECT_EQ(opened, lines);
    EXPECT_EQ(OnServer(), lines + "added line\n") << Log().toStdString();
}

TEST_F(QuickViewTest, RefusedSelections)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    SelectListRows({Q("page.txt"), Q("other.txt")});
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Select only one file for viewing."));
    aQuickViewExecute(*Window, TQuickViewAction::EditRemoteAssoc);

    // A listed name that would name the folder above the Quick View folder.
    TCustomRemoteFileListItem dots;
    dots.SetFileName(Q(".."));
    dots.SetItemType(ditFile);
    TRemoteFileListModel *rows = Pane().ActivePage()->FileRows();
    rows->SetRows({TRemoteFileRow{&dots, Q("..")}});
    SelectListRows({Q("..")});
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Invalid file name."));
    aQuickViewExecute(*Window, TQuickViewAction::QuickView);
    rows->SetRows({});
    EXPECT_TRUE(LinesStarting(Q("S Downloading")).isEmpty()) << Log().toStdString();
    EXPECT_FALSE(Window->AreActionsDisabled());
}

TEST_F(QuickViewTest, DoubleClickOpensQuickViewWhenSetSo)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    const auto doubleClick = [this] {
        SelectListRows({Q("page.txt")});
        emit Pane().Files()->doubleClicked(Pane().Files()->selectionModel()->selectedRows().first());
    };
    g_DoubleClickAction = 2;
    doubleClick();
    g_DoubleClickAction = 1;
    Dialogs.Expect(Q("FileEditor"), mrOk, LocalCopy());
    doubleClick();
    EXPECT_EQ(ReadFile(LocalCopy()), Page);
}

TEST_F(QuickViewTest, SftpUploadsRenewTheRow)
{
    ASSERT_TRUE(StartAndConnect(true)) << Log().toStdString();
    SelectListRows({Q("page.txt")});
    aQuickViewExecute(*Window, TQuickViewAction::EditRemoteAssoc);
    EXPECT_EQ(OnServer(), Page + " edited");
    // The listing that renews the row went to the storage, not into the edited copy.
    EXPECT_EQ(ReadFile(LocalCopy()), Page + " edited");
    EXPECT_EQ(RowSize(Q("page.txt")), Page.size() + 7);

    // Also after the editor's own upload, which leaves the storage naming the copy.
    SelectListRows({Q("page.txt")});
    EditorUploadsAndCloses();
    EXPECT_EQ(ReadFile(LocalCopy()), Page + " edited");
    EXPECT_EQ(RowSize(Q("page.txt")), 7);
}

} // namespace

namespace {

// The names of a menu's items; a sub-menu by its item's name, followed by its own items.
QStringList QuickViewMenuNames(const QMenu *AMenu)
{
    QStringList names;
    for (const QAction *item : AMenu->actions()) {
        if (item->isSeparator())
            continue;
        names << item->objectName();
        if (item->menu())
            names << QuickViewMenuNames(item->menu());
    }
    return names;
}

TEST_F(QuickViewTest, CommandsSitInThePanesMenus)
{
    ASSERT_TRUE(StartAndConnect()) << Log().toStdString();
    SelectListRows({Q("page.txt")});
    Window->ActionStates().Refresh();
    const QStringList remote = QuickViewMenuNames(Window->findChild<QMenu *>(Q("pmRemoteFiles")));
    for (const char *name : {"aQuickView", "miEdit", "aEditRemoteInternal", "aEditRemoteAssoc", "aEditRemoteWith"}) {
        EXPECT_TRUE(remote.contains(Q(name))) << name;
        EXPECT_TRUE(Window->findChild<QAction *>(Q(name))->isEnabled()) << name;
    }
    const QStringList local = QuickViewMenuNames(Window->LocalExplorer()->FilesPopup());
    for (const char *name : {"aOpenLocFile", "Edit1", "aEditLocFileAssociated", "aEditInternalLoc", "aEditLocalWith"})
        EXPECT_TRUE(local.contains(Q(name))) << name;

    // The commands run on the selection.
    Dialogs.Expect(Q("FileEditor"), mrOk, LocalCopy());
    Window->findChild<QAction *>(Q("aEditRemoteInternal"))->trigger();
}

} // namespace
