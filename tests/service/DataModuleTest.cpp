// The data module's own parts: the log with its rotation, the language, the task threads'
// messages, and the task file's save and load.
#include "platform/ini/IniFile.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/FileAccessChecksScope.h"
#include "tests/support/FileDamages.h"
#include "tests/support/TestText.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Opening with WriteOnly truncates, so the file holds exactly AContent afterwards; a short write
// counts as failure. The file is closed on return, before the caller reads it back or starts a
// module on it.
bool writeFile(const QString &APath, const QByteArray &AContent)
{
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
}

// The mask drops the file type and keeps the permission bits. A failing stat gives -1, which
// equals no expected mode, so a missing file fails the comparison too.
int modeOf(const QString &APath)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

} // namespace

TEST_F(ServiceModuleTest, TheLogRotatesAboveMaxLogSize)
{
    struct TCase
    {
        const char *Name;
        qint64 Size;
        bool Rotated;
    };
    for (const TCase &c : {TCase{"MaxLogSize + 1", 101, true}, TCase{"MaxLogSize", 100, false}}) {
        SCOPED_TRACE(c.Name);
        QFile::remove(FilePath("taskplanner.bak"));
        ASSERT_TRUE(writeFile(FilePath("taskplanner.bak"), "older backup"));
        const QByteArray old(c.Size, 'x');
        ASSERT_TRUE(writeFile(FilePath("taskplanner.log"), old));
        // Has to reach the settings file before Start, which reads it.
        MaxLogSize = 100;
        WriteSettings();
        Start();
        Stop();
        const QByteArray log = Read("taskplanner.log");
        EXPECT_EQ(Read("taskplanner.bak"), c.Rotated ? old : QByteArray("older backup"));
        EXPECT_EQ(log.startsWith(old), !c.Rotated);
        // Skips the 100 old bytes when the log was only appended to, so that lines[0] is the first
        // line of this run in both cases.
        const QStringList lines = QString::fromUtf8(log.mid(c.Rotated ? 0 : c.Size)).split(u'\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith(Q("> Log Started - "))) << lines[0].toStdString();
        EXPECT_EQ(lines[0], TServiceLog::Line(Q("> Log Started"), Clock));
        // The end line is followed by an empty line. The text thus ends with two line feeds, which
        // split turns into two empty entries.
        EXPECT_EQ(lines.mid(lines.size() - 3),
                  (QStringList{TServiceLog::Line(Q("> Log Ended"), Clock), QString(), QString()}));
        EXPECT_EQ(modeOf(FilePath("taskplanner.log")), 0600);
    }
}

// Covers both ways to switch the log off: by the settings file before the start, where not even
// the file appears, and by the variable in a running service, which shows that the flag is looked
// at when a line is written and not just at the start.
TEST_F(ServiceModuleTest, SaveLogOffWritesNoLog)
{
    SaveLog = false;
    WriteSettings();
    Start();
    Module->LogWrite(Q("a line"));
    Stop();
    EXPECT_FALSE(QFile::exists(FilePath("taskplanner.log")));

    // Turned off while the service runs: nothing more is written, not even the end.
    SaveLog = true;
    WriteSettings();
    Start();
    SaveLog = false;
    Module->LogWrite(Q("a line"));
    Stop();
    // The start line was written while the flag was still on. The empty entry is what follows the
    // last line feed.
    EXPECT_EQ(LogMessages(), (QStringList{Q("> Log Started"), QString()}));
}

TEST_F(ServiceModuleTest, ARejectedLanguageRunsInEnglish)
{
    {
        TIniFile ini(FilePath("taskplanner.ini"), true);
        ini.WriteInteger(Q("Options"), Q("Language"), 9);
        ini.UpdateFile();
    }
    Start();
    // Language 9 is not accepted, so the start falls back to 1 instead of failing.
    EXPECT_EQ(ActiveLanguage, 1);
    EXPECT_EQ(TaskText(strsStatusOK), Q("Status: OK"));
    EXPECT_EQ(TaskText(strsTaskStopped), Q("> Task #%s stopped - [%s]"));
    Stop();
    // The default of 0 differs from the expected 1, so a missing key would fail here as well: the
    // corrected number must really be in the file.
    EXPECT_EQ(TIniFile(FilePath("taskplanner.ini"), true).ReadInteger(Q("Options"), Q("Language"), 0), 1);
}

TEST_F(ServiceModuleTest, TheEndRewritesTheSettingsAndTheTaskFile)
{
    AddFileTask();
    Start();
    // With the file gone after the start, its presence later proves that the end wrote it.
    QFile::remove(FilePath("taskplanner.ini"));
    // Changed in memory only; the end has to bring it to the disk.
    Task(0)->Comments = Q("changed");
    Stop();
    EXPECT_TRUE(QFile::exists(FilePath("taskplanner.ini")));
    EXPECT_EQ(modeOf(FilePath("taskplanner.ini")), 0600);
    TOrvoFTPTaskStorage saved;
    ASSERT_TRUE(saved.LoadFromFile(FilePath("tasklist.otl")));
    EXPECT_EQ(saved.TaskList().Items(0)->Comments, Q("changed"));
    EXPECT_EQ(modeOf(Folder()), 0700);
    EXPECT_EQ(modeOf(FilePath("tasklist.otl")), 0600);
}

// Each case sets the task's results and status first and then delivers the message, because the
// handling depends on both. An end message logs just the first result, behind "! ", and nothing
// when there are none. The two "finished" cases differ only in the status: tsStopped adds the stop
// line. Clients are updated by the end of a run, while the task file is saved once its thread has
// finished.
TEST_F(ServiceModuleTest, TheTaskThreadsMessages)
{
    AddFileTask();
    Start();
    const std::shared_ptr<TOrvoFTPTask> task = Task(0);
    const QString id = QString::number(task->TaskID);
    struct TCase
    {
        const char *Name;
        TMessageNumber Number;
        QStringList Results;
        TTaskStatus Status;
        QStringList Logged;
        int Updates;
        int Saves;
    };
    const std::vector<TCase> cases = {
        {"started", WM_TASK_STARTED, {}, TTaskStatus::tsActive, {Q("> Task #") + id + Q(" started - [/tmp/a.txt]")}, 0, 0},
        {"succeeded without results", WM_TASK_SUCCEEDED, {}, TTaskStatus::tsCompleted, {}, 1, 0},
        {"succeeded", WM_TASK_SUCCEEDED, {Q("Status: OK"), Q("Files transferred: 1")}, TTaskStatus::tsCompleted,
         {Q("! Status: OK")}, 1, 0},
        {"failed", WM_TASK_FAILED, {Q("Status: Failed (550 No such file)")}, TTaskStatus::tsFailed,
         {Q("! Status: Failed (550 No such file)")}, 1, 0},
        {"finished", WM_TASK_THREAD_FINISHED, {}, TTaskStatus::tsCompleted, {}, 0, 1},
        {"finished, stopped", WM_TASK_THREAD_FINISHED, {}, TTaskStatus::tsStopped,
         {Q("> Task #") + id + Q(" stopped - [/tmp/a.txt]")}, 0, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Log and save counter run on through the cases, so each case compares against its own
        // starting values.
        const qsizetype lines = LogMessages().size();
        const int saves = Module->TaskFileSaves();
        Updated.clear();
        task->SetLastResults(c.Results);
        task->SetStatus(c.Status);
        Deliver(c.Number, task);
        // The list ends with an empty entry, whose place the next line takes. With 3 entries
        // before and 4 after, mid(2, 1) is exactly the one new line.
        EXPECT_EQ(LogMessages().mid(lines - 1, LogMessages().size() - lines), c.Logged);
        EXPECT_EQ(static_cast<int>(Updated.size()), c.Updates);
        EXPECT_EQ(Module->TaskFileSaves() - saves, c.Saves);
    }
    // Of the two kinds of line only the simple one reaches the log, so one new entry is expected
    // from two deliveries.
    const qsizetype lines = LogMessages().size();
    DeliverLine(WM_LOG_LINE, Q("227 Entering Passive Mode"));
    DeliverLine(WM_SIMPLE_LOG_LINE, Q("+ Download a.txt - OK"));
    EXPECT_EQ(LogMessages().mid(lines - 1, LogMessages().size() - lines), QStringList{Q("+ Download a.txt - OK")});
}

TEST_F(ServiceModuleTest, ASaveKeepsThePreviousFile)
{
    AddFileTask()->Comments = Q("first");
    Start();
    const QByteArray first = Read("tasklist.otl");
    Task(0)->Comments = Q("second");
    // The save must leave the former file as the backup, byte for byte, and no temporary file
    // behind.
    Module->SaveTaskFile();
    EXPECT_EQ(Read("tasklist.bck"), first);
    EXPECT_NE(Read("tasklist.otl"), first);
    EXPECT_FALSE(QFile::exists(FilePath("tasklist.tmp")));
    EXPECT_EQ(modeOf(FilePath("tasklist.otl")), 0600);
}

TEST_F(ServiceModuleTest, ADamagedTaskFileIsKeptAsideAndItsBackupsTasksLoadedForGood)
{
    AddFileTask()->Comments = Q("the user's task");
    Start();
    // The first save turns the file from the start into the backup, the second does so with the
    // file just saved. As the list did not change in between, file and backup are then equal,
    // which the loop relies on.
    Module->SaveTaskFile();
    Module->SaveTaskFile();
    const QByteArray good = Read("tasklist.otl");
    ASSERT_EQ(Read("tasklist.bck"), good);
    // Compares by content, not by bytes: the data must load and hold exactly the one task.
    const auto holdsTheTask = [](const QByteArray &AData) {
        TOrvoFTPTaskStorage stored;
        return stored.LoadFromBytes(AData) && stored.TaskList().Count() == 1
               && stored.TaskList().Items(0)->Comments == Q("the user's task");
    };
    for (const TFileDamageCase &c : FileDamageCases) {
        SCOPED_TRACE(c.Name);
        // Destroyed explicitly, since an assignment alone would construct the new module, and let
        // it load the files, while the old one still exists.
        Module.reset();
        // Every case starts from the same good file. Rewriting an existing file keeps its mode,
        // hence the chmod after it.
        ASSERT_TRUE(writeFile(FilePath("tasklist.otl"), good));
        ::chmod(QFile::encodeName(FilePath("tasklist.otl")).constData(), 0600);
        const QByteArray damaged = DamageFile(FilePath("tasklist.otl"), c.Damage);
        const QStringList keptBefore = KeptCopies(FilePath("tasklist.otl"));
        {
            // Covers the construction only, as that is where the task file is loaded.
            FileAccessChecksScope asAUser;
            Module = std::make_unique<TDM>(Seams());
        }
        const QStringList kept = KeptCopies(FilePath("tasklist.otl"));
        // The copies of earlier cases stay in the folder, so the number must grow by one each
        // time.
        ASSERT_EQ(kept.size(), keptBefore.size() + 1) << "an earlier damaged file is never replaced";
        EXPECT_EQ(BytesOf(kept.last()), damaged);
        EXPECT_TRUE(LogMessages().contains(Q("! The task file could not be read; it was kept as ") + kept.last()));
        // The tasks of the last good backup, said in the log and to the clients.
        ASSERT_EQ(List().Count(), 1);
        EXPECT_EQ(Task(0)->Comments, Q("the user's task"));
        EXPECT_TRUE(Module->TaskListNotice().startsWith(Q("The task file could not be read (kept as ") + kept.last()))
            << Module->TaskListNotice().toStdString();
        EXPECT_TRUE(LogMessages().contains(Q("! ") + Module->TaskListNotice()));
        EXPECT_TRUE(holdsTheTask(Read("tasklist.otl")));
        // The damaged file must not have pushed the good backup out when the list was saved again.
        EXPECT_EQ(Read("tasklist.bck"), good);
        // Two more starts (each with its saves) keep them, in the file and in its backup.
        for (int start = 0; start < 2; ++start) {
            Module.reset();
            Module = std::make_unique<TDM>(Seams());
            // Two saves carry the list through the file and on into the backup, so tasks lost at
            // the start would by now be missing from both.
            Module->SaveTaskFile();
            Module->SaveTaskFile();
            ASSERT_EQ(List().Count(), 1) << start;
            EXPECT_TRUE(Module->TaskListNotice().isEmpty());
            EXPECT_TRUE(holdsTheTask(Read("tasklist.otl")));
            EXPECT_TRUE(holdsTheTask(Read("tasklist.bck")));
        }
    }
}

TEST_F(ServiceModuleTest, AListHoldingLessThanWasLoadedBecomesTheBackupOnlyByAClient)
{
    AddFileTask()->Comments = Q("first");
    AddFileTask()->Comments = Q("second");
    Start();
    // Gives -1 for a backup that cannot be loaded, to tell it from a readable one with no tasks.
    const auto backupCount = [] {
        TOrvoFTPTaskStorage stored;
        return stored.LoadFromBytes(Read("tasklist.bck")) ? stored.TaskList().Count() : -1;
    };
    // A task leaves without a client's word (a one-off task deleted after its run, say).
    List().Delete(0);
    // One save would prove little, as the file it replaces still holds two tasks. From the second
    // on the replaced file holds one, and the backup must keep its two nevertheless.
    for (int save = 0; save < 3; ++save)
        Module->SaveTaskFile();
    EXPECT_EQ(backupCount(), 2);
    // A client deletes the other one: from then on the backup follows the list.
    Module->PipeServerPipeMessage({cmdDeleteTask, Task(0)->TaskID, {}});
    Module->CheckPendingTasks();
    Module->SaveTaskFile();
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(backupCount(), 0);
}
