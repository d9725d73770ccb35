// The local pane's open and edit commands, and the pruning of the Quick View folder.
#include "tests/client/quickview/QuickViewTesting.h"

#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include <functional>
#include <QElapsedTimer>

namespace {

// Runs the local pane's commands on real files, with a small script as the application for plain
// text. The script writes its arguments to the file Record, so a test learns from Recorded()
// whether a program was started and with which file. SelectLocal() picks the rows that a command
// then works on.
class QuickViewLocalTest : public QuickViewTest
{
protected:
    void SetUp() override
    {
        QuickViewTest::SetUp();
        MakeConnectWindow();
        Record = Xdg.filePath(Q("record"));
        // Written aside and renamed, so that the record never shows up half written.
        const QByteArray record = QFile::encodeName(Record);
        // Each argument goes on a line of its own. The blank in "a note.txt" matters here: a path
        // split at it would give two lines instead of one.
        Recorder = Program(Q("recorder"),
                           "printf '%s\\n' \"$@\" > '" + record + ".part' && mv '" + record + ".part' '" + record + "'\n");
        SetPlainTextApplication(Recorder);
        Files = Xdg.filePath(Q("files/"));
        WriteFile(Files + Q("a note.txt"), "note");
        WriteFile(Files + Q("b.txt"), "b");
        WriteFile(Files + Q("clip.ogg"), "OggS");
        QDir().mkpath(Files + Q("sub"));
        Local = Window->LocalExplorer();
        Local->SetStartupLocked(false);
        Local->SetSelectedFolder(Files);
    }

    // Selects exactly the rows with these names, folders included. A row's position in Rows() is
    // used as its row in the view's model, so both must keep the same order.
    void SelectLocal(const QStringList &ANames)
    {
        QItemSelectionModel *selection = Local->Files()->selectionModel();
        selection->clearSelection();
        const auto &rows = Local->FileRows()->Rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (ANames.contains(rows[i].Name))
                selection->select(Local->Files()->model()->index(int(i), 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // A misspelt or unlisted name fails here instead of passing as a smaller selection. The
        // assertion leaves only this helper; the calling test runs on.
        ASSERT_EQ(Local->GetSelectedFileNames().size(), ANames.size());
    }

    /// What the recorder was started with, once it has run; empty when it did not run.
    QByteArray Recorded(int AWaitMs = 20000)
    {
        // Returns as soon as the record appears, so the long default wait is used up only when no
        // program ran. Where none is expected, the whole wait passes, which is why those callers
        // give 300 ms.
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(Record) && waited.elapsed() < AWaitMs)
            QThread::msleep(20);
        const QByteArray result = ReadFile(Record);
        // Removed so that the next call can't take this start for its own.
        QFile::remove(Record);
        return result;
    }

    // Files ends with a slash, so names are appended to it directly.
    QString Record, Recorder, Files;
    // Belongs to Window; set anew in SetUp for each test.
    TLocalExplorer *Local = nullptr;
};

TEST_F(QuickViewLocalTest, OpenAndEditStartTheRightProgram)
{
    const QByteArray note = QFile::encodeName(Files + Q("a note.txt")) + '\n';
    // The action is captured by value because the returned function runs after this call has
    // ended.
    const auto Edit = [](TLocalEditAction AAction) {
        return [AAction](TfrmFTPTrakonMain &AForm) { aEditLocalExecute(AForm, AAction); };
    };
    struct TCase
    {
        const char *Name;
        QStringList Selected;
        std::function<void(TfrmFTPTrakonMain &)> Run;
        bool AskProgram;   // the "Edit with" dialog, answered with the recorder
        bool Editor;       // the built-in editor
        QByteArray Record; // the recorder's arguments; empty: it did not run
    };
    // The recorder is both the plain-text application and the answer to "Edit with", so the record
    // looks alike either way; AskProgram tells whether the dialog was part of it.
    const TCase cases[] = {
        {"open in the associated application", {"a note.txt"}, aOpenLocFileExecute, false, false, note},
        {"open without an association asks for the program", {"clip.ogg"}, aOpenLocFileExecute, true, false,
         QFile::encodeName(Files + Q("clip.ogg")) + '\n'},
        {"edit with the associated editor", {"a note.txt"}, Edit(TLocalEditAction::Associated), false, false, note},
        {"edit with a program", {"a note.txt"}, Edit(TLocalEditAction::With), true, false, note},
        {"edit in the built-in editor", {"a note.txt"}, Edit(TLocalEditAction::Internal), false, true, {}},
        {"edit needs exactly one file", {"a note.txt", "b.txt"}, Edit(TLocalEditAction::With), false, false, {}},
        {"edit needs a file", {"sub"}, Edit(TLocalEditAction::Associated), false, false, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SelectLocal(c.Selected);
        // The answers must be in place before Run, which opens the dialogs.
        if (c.AskProgram)
            Dialogs.Expect(Q("OpenProgramName"), mrOk, Q("Edit with")).Text = Recorder;
        if (c.Editor)
            Dialogs.Expect(Q("FileEditor"), mrOk, Files + Q("a note.txt"));
        c.Run(*Window);
        EXPECT_EQ(Recorded(c.Record.isEmpty() ? 300 : 20000), c.Record);
    }
}

// A double click on a local file opens it when the double-click action is "Quick View", and
// does nothing with "No Action".
TEST_F(QuickViewLocalTest, DoubleClickOpensTheFileWhenSetSo)
{
    // Emits the view's signal for the selected row directly, without mouse events.
    const auto doubleClick = [this] {
        SelectLocal({Q("a note.txt")});
        emit Local->Files()->doubleClicked(Local->Files()->selectionModel()->selectedRows().first());
    };
    g_DoubleClickAction = 2;
    doubleClick();
    EXPECT_EQ(Recorded(300), QByteArray());
    g_DoubleClickAction = 1;
    doubleClick();
    EXPECT_EQ(Recorded(), QFile::encodeName(Files + Q("a note.txt")) + '\n');
}

TEST_F(QuickViewLocalTest, ShrinkPrunesOnlyFoldersOfItsOwn)
{
    // The limit counts in MiB: of three files of 1 MiB, "0" and "1" must go before the total is
    // down to 1, and a total equal to the limit may stay.
    g_MaxQuickViewFolderSize = 1;
    const QByteArray mebibyte(1024 * 1024, 'x');
    // Three files of 1 MiB, the oldest first; the limit keeps the newest.
    const auto fill = [&](const QString &AFolder) {
        QDir().mkpath(AFolder);
        for (int i = 0; i < 3; ++i) {
            const QString name = AFolder + QString::number(i);
            WriteFile(name, mebibyte);
            QFile file(name);
            // ReadWrite keeps the contents, and setFileTime needs an open file.
            file.open(QIODevice::ReadWrite);
            // The times lie 100, 99 and 98 seconds back, so the order of age doesn't depend on how
            // fast the files were written.
            file.setFileTime(QDateTime::currentDateTime().addSecs(-100 + i), QFileDevice::FileModificationTime);
        }
    };
    // Hidden entries are listed too, or the .orvo-quickview file in a folder made by Quick View
    // would not show.
    const auto names = [](const QString &AFolder) {
        return QDir(AFolder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    struct TCase
    {
        const char *Name;
        QString Folder;
        bool Made; // made by Quick View
        QStringList Left;
    };
    const TCase cases[] = {
        {"the default folder", DefaultQuickViewFolder(), false, {"2"}},
        {"a folder Quick View made", Xdg.filePath(Q("made/")), true, {".orvo-quickview", "2"}},
        {"the user's own folder", Xdg.filePath(Q("own/")), false, {"0", "1", "2"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Must come before fill, which would otherwise create the folder plainly, without
        // .orvo-quickview, and so make it count as the user's own.
        if (c.Made) {
            ASSERT_TRUE(ForceQuickViewFolder(c.Folder));
        }
        fill(c.Folder);
        g_QuickViewFolder = c.Folder;
        Lines.clear();
        ShrinkQuickViewFolder(*Window);
        EXPECT_EQ(names(c.Folder), c.Left);
        // "0" is the oldest file and the first to go. Where it is still there nothing was pruned,
        // and the log must name the folder once; a pruned folder gets no line.
        EXPECT_EQ(Lines.filter(c.Folder).size(), c.Left.contains(Q("0")) ? 1 : 0) << Log().toStdString();
    }
}

} // namespace
