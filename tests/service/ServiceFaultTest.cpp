// Faults: tasks deleted, reloaded, stopped and changed in the middle of a transfer, a one-off task
// that keeps failing, a server that talks of access violations, a full disk under the task file,
// and kills while it is written.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/threads/ovPartFile.h"
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/fixtures/RunCommand.h"
#include "tests/fixtures/SilentPort.h"
#include "tests/fixtures/SmtpServer.h"
#include "tests/service/ServiceProgramSupport.h"
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/TestText.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// The script is a dialogue in a fixed order: "send" is a line from the server, "expect" the
// command the client must give next. It ends after PWD, and each test adds its own transfer.
const char kLogin[] = "send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                      "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n"
                      "expect PWD\nsend 257 \"/\" is current\n";

/// The module with real task threads (and the real clock unless a test sets its own).
class ServiceFaultTest : public ServiceModuleTest
{
protected:
    // The order matters: the defaults are restored first, then a single attempt and a short
    // timeout are set over them, so that a failing run ends soon.
    void SetUp() override
    {
        ServiceModuleTest::SetUp();
        ResetSettingsToDefaults();
        g_RetryAmount = 1;
        g_TimeOut = 10;
    }
    // The module goes first, while the settings and the temporary folders its tasks use still
    // exist.
    void TearDown() override
    {
        Module.reset();
        ResetSettingsToDefaults();
    }
    // The task file has to be written before the module is built, as TDM loads its list from it.
    // AAdjust comes last, so a test can replace the clock or other seams set here.
    void StartReal(const std::function<void(TDMSeams &)> &AAdjust = {})
    {
        WriteTaskFile();
        TDMSeams seams = Seams();
        seams.Now = [] { return Now(); };
        seams.Runner = std::make_shared<TThreadTaskRunner>();
        if (AAdjust)
            AAdjust(seams);
        Module = std::make_unique<TDM>(std::move(seams));
    }
    /// Pumps the main thread's messages until ACondition holds.
    static bool PumpUntil(const std::function<bool()> &ACondition, int ABoundMs = 120000)
    {
        // The bound only keeps a hung test from waiting forever. Callers assert on the result.
        return TTransferRecorder::PumpUntil(ACondition, ABoundMs);
    }
    // Compares whole messages, so the text must match to the last character. Tests looking for a
    // part use filter instead.
    int Count(const QString &AMessage) { return LogMessages().count(AMessage); }
    /// A download of AName from the scripted server (user "u", password "p") into Local.
    TOrvoFTPTask *AddFakeSiteTask(const FakeFtpServer &AServer, const char *AName)
    {
        return AddSiteTask(AServer.Port(), AName);
    }
    /// The same against whatever listens on APort, or nothing.
    TOrvoFTPTask *AddSiteTask(quint16 APort, const char *AName)
    {
        // The path is the same at each call, so a later call overwrites the site. Use one port per
        // module.
        const QString sites = Sites.filePath(Q("sites.bin"));
        TTaskServer::WriteTaskSite(sites, TRemoteConnectionProtocol::rcpFTP, APort, Q("u"), Q("p"), QString());
        TOrvoFTPTask *task = AddFileTask();
        // The task does not hold the address itself. It finds the server through the site file
        // together with this ID.
        task->ServerID = TTaskServer::ServerID();
        task->TaskFile = sites;
        task->LocalName = Local.filePath(Q(AName));
        task->RemoteName = Q(AName);
        return task;
    }
    // QTemporaryDir removes its folder when it is destroyed, which happens after TearDown has
    // ended the module.
    QTemporaryDir Local;
    QTemporaryDir Sites;
};

} // namespace

TEST_F(ServiceFaultTest, DeleteReloadAndStopDuringALargeTransfer)
{
    // A download that trickles for far longer than the test takes.
    QString script = Q(kLogin) + Q("expect TYPE I\nsend 200 ok\nexpect SIZE large.bin\nsend 550 no size\n"
                                   "expect PASV\npasv-listen\n"
                                   "send 227 Entering Passive Mode ({pasv})\nexpect RETR large.bin\n"
                                   "data-accept\nsend 150 sending\n");
    // 600 blocks of 64 KiB with 100 ms after each take at least a minute, so every fault strikes
    // in the middle of the transfer. SIZE is refused above, so the client does not learn the
    // length.
    for (int i = 0; i < 600; ++i)
        script += Q("data-send-zeros 65536\nsleep 100\n");
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(script + Q("data-close\nsend 226 done\nclose\n")));
    TOrvoFTPTask *file = AddFakeSiteTask(server, "large.bin");
    file->StartTime = 0; // no run of its own: the test starts it
    file->NextTime = 0;
    file->ScheduleTask = stDaily;
    file->DaysInterval = 1;
    StartReal();

    // Deleting comes last: the task is gone afterwards.
    enum class TFault { Reload, Stop, Delete };
    for (const TFault fault : {TFault::Reload, TFault::Stop, TFault::Delete}) {
        SCOPED_TRACE(static_cast<int>(fault));
        ASSERT_EQ(List().Count(), 1);
        // Held for the whole round, because a reload or a deletion takes the task out of the list
        // while its thread is still ending.
        const std::shared_ptr<TOrvoFTPTask> task = Task(0);
        const QString started = QStringLiteral("> Task #%1 started - [%2]").arg(task->TaskID).arg(task->LocalName);
        // The log keeps growing over the rounds, so a start is recognised by the count rising
        // above this value.
        const int starts = Count(started);
        // The part file of the run before would otherwise look like this run's progress.
        QFile::remove(task->LocalName);
        QFile::remove(TPartFile::NameFor(task->LocalName));
        Module->RunTask(task);
        ASSERT_TRUE(task->Thread());
        // The data grows in the part file until the download is complete.
        ASSERT_TRUE(PumpUntil([&] {
            return (Count(started) > starts && QFileInfo(TPartFile::NameFor(task->LocalName)).size() > 0)
                || !task->Thread();
        }));
        switch (fault) {
        case TFault::Reload:
            Module->LoadTaskList();
            // The reloaded task is due, but its old thread still runs.
            Task(0)->NextTime = Now() - 1.0 / 24;
            Module->CheckPendingTasks();
            Module->RunTask(Task(0));
            break;
        case TFault::Delete:
            task->TaskServiceMarkedToDelete = true;
            Module->CheckPendingTasks();
            // The task leaves the list at once, without waiting for its thread. The thread's end
            // is awaited below.
            EXPECT_EQ(List().Count(), 0);
            break;
        case TFault::Stop:
            // Stop is called on the task itself. The timer pass then meets the stopped status
            // while the thread may still be ending.
            task->Stop();
            Module->MainTimerTimer();
            break;
        }
        ASSERT_TRUE(PumpUntil([&] { return !task->Thread(); }));
        EXPECT_EQ(Count(started), starts + 1) << "never two threads per task";
        // After a reload the new task may start once the old thread has gone. The next round needs
        // it idle, or its own start would be refused.
        ASSERT_TRUE(PumpUntil([&] { return List().Count() == 0 || !Task(0)->Thread(); }));
        if (fault == TFault::Stop) {
            // Exactly one message, although both the thread's end and the passes deal with the
            // stopped task.
            EXPECT_EQ(Count(QStringLiteral("> Task #%1 stopped - [%2]").arg(task->TaskID).arg(task->LocalName)), 1)
                << LogMessages().join(u'\n').toStdString();
        }
    }
}

TEST_F(ServiceFaultTest, ARunningTaskChangedThroughThePipeKeepsItsValuesForThisRun)
{
    // The server holds the download open until the test has sent the change.
    const QString gate = Local.filePath(Q("go-on"));
    FakeFtpServer server;
    // The server sends the 5 bytes it announced, then waits for the gate file before closing the
    // data connection. The three reads afterwards leave room for a DELE, which would show up among
    // the commands.
    ASSERT_TRUE(server.Start(Q(kLogin) + Q("expect TYPE I\nsend 200 ok\nexpect SIZE a.bin\nsend 213 5\n"
                                           "expect PASV\npasv-listen\n"
                                           "send 227 Entering Passive Mode ({pasv})\nexpect RETR a.bin\n"
                                           "data-accept\nsend 150 sending\ndata-send hello\nwait-file ")
                             + gate
                             + Q("\ndata-close\nsend 226 done\nread\nsend 550 no\nread\nsend 550 no\n"
                                 "read\nsend 550 no\nclose\n")));
    AddFakeSiteTask(server, "a.bin");
    StartReal();
    const std::shared_ptr<TOrvoFTPTask> task = Task(0);
    Module->RunTask(task);
    // Once RETR has arrived the run is well under way, so the change below cannot slip in before
    // it started.
    ASSERT_TRUE(PumpUntil([&] { return server.Commands().contains(Q("RETR a.bin")) || !task->Thread(); }));
    ASSERT_TRUE(task->Thread()) << server.Transcript().join(u'\n').toStdString()
                                << task->CurrentLog().join(u'\n').toStdString();

    // A client's record: from now on, delete the remote file after the download.
    const std::shared_ptr<TOrvoFTPTask> changed = task->Copy();
    changed->DeleteFileAfter = true;
    Module->PipeServerPipeMessage({cmdTaskData, task->TaskID, TaskToStream(*changed)});
    EXPECT_TRUE(task->DeleteFileAfter) << "the next run takes the change";
    QFile release(gate);
    // Creating the file is the signal. It stays empty, since the server only waits for it to
    // exist.
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.close();

    ASSERT_TRUE(PumpUntil([&] { return !task->Thread(); }));
    // The thread keeps the values it started with, so no delete command may reach the server, even
    // though the task in the list already asks for one.
    EXPECT_EQ(server.Commands().filter(QRegularExpression(Q("^DELE"))), QStringList())
        << server.Transcript().join(u'\n').toStdString();
    QFile local(task->LocalName);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(local.readAll(), QByteArray("hello"));
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted) << task->LastResults().join(u'\n').toStdString();
}

TEST_F(ServiceFaultTest, AFailingOneOffTaskRunsOnlyAsItsRepeatsSayWithOneReportPerRun)
{
    SmtpServer smtp({SmtpServer::Plain, false});
    ASSERT_TRUE(smtp.Start()) << smtp.Diagnostics();
    quint16 closedPort;
    {
        // The port is taken and given up again at the end of the block, so nothing listens there
        // and each connection fails quickly.
        const TSilentPort gone;
        closedPort = gone.Port();
    }
    struct TCase
    {
        const char *Name;
        bool Repeat;
        int Runs;
    };
    // The repeats: every minute from 12:00 to 12:02.
    const TCase cases[] = {{"without repeats", false, 1}, {"with repeats", true, 3}};
    const TDateTime day = EncodeDate(2026, 3, 10);
    // Counts over both rounds, because the mail server lives through them: 1 message after the
    // first round, 4 after the second.
    qsizetype mails = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        FileTasks.TaskList().Clear();
        Clock = day + EncodeTime(11, 59, 30, 0);
        TOrvoFTPTask *file = AddSiteTask(closedPort, "x.txt");
        file->StartTime = day + EncodeTime(12, 0, 0, 0);
        file->SendEMail = smOnFailure;
        file->RepeatTask = c.Repeat;
        file->MinutesInterval = 1;
        file->RepeatUntil = EncodeTime(12, 2, 0, 0);
        // The test's clock decides when runs are due, while the threads are real. The mail server
        // speaks plain SMTP, so TLS may only be used when offered.
        StartReal([this](TDMSeams &ASeams) {
            ASeams.Now = [this] { return Clock; };
            ASeams.Mail.TlsForPort = [](int, bool) { return TSmtpTls::WhenOffered; };
        });
        // These are set inside the loop because SetUp puts the settings back to their defaults at
        // each round.
        g_SMTPServer = Q("127.0.0.1");
        g_SMTPPort = smtp.Port();
        g_ProgramEMail = Q("service@example.org");
        g_AdminEMail = Q("admin@example.org");
        const std::shared_ptr<TOrvoFTPTask> task = Task(0);
        const QString started = QStringLiteral("> Task #%1 started - [%2]").arg(task->TaskID).arg(task->LocalName);
        const auto failures = [this] {
            return LogMessages().filter(QRegularExpression(Q("^! Status: Failed \\("))).size();
        };
        // A pass every ten seconds until 12:05; each run and its report end before the next pass.
        int runs = 0;
        // From 11:59:30 to 12:04:50, 33 passes. They go on well past the last repeat, so an extra
        // run would be noticed.
        for (int second = 11 * 3600 + 59 * 60 + 30; second < 12 * 3600 + 5 * 60; second += 10) {
            Clock = day + EncodeTime(second / 3600, second / 60 % 60, second % 60, 0);
            const TDateTime lastRun = task->LastTime;
            Module->MainTimerTimer();
            // LastTime takes the clock's time at each start, and the clock moves on between
            // passes. A changed value therefore means a new run.
            if (task->LastTime != lastRun)
                ++runs;
            // The mails have to be waited for as well, or a report still on its way would be
            // missing from the count at the end.
            ASSERT_TRUE(PumpUntil([&] {
                return !task->Thread() && Count(started) == runs && failures() == runs && Module->MailsInFlight() == 0;
            })) << LogMessages().join(u'\n').toStdString();
        }
        EXPECT_EQ(runs, c.Runs);
        mails += runs;
        EXPECT_EQ(smtp.Messages().size(), mails) << smtp.Diagnostics();
        EXPECT_EQ(task->Status(), TTaskStatus::tsFailed);
        // Both 0 and 1 mean that no run is planned, so the task will not start again by itself.
        EXPECT_LE(task->NextTime, 1) << "no run planned";
        Module.reset();
    }
}

TEST_F(ServiceFaultTest, AServerTalkingOfAccessViolationsCausesNoReload)
{
    FakeFtpServer server;
    QString script = Q("send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n");
    // After the login the server answers the next 16 commands with the same refusal, whatever they
    // are, so its words end up in the task's results or log.
    for (int i = 0; i < 16; ++i)
        script += Q("read\nsend 550 Access violation\n");
    ASSERT_TRUE(server.Start(script + Q("close\n")));
    AddFakeSiteTask(server, "x.txt");
    StartReal();
    const std::shared_ptr<TOrvoFTPTask> task = Task(0);
    Module->MainTimerTimer();
    ASSERT_TRUE(PumpUntil([&] { return !task->Thread() && task->Status() != TTaskStatus::tsActive; }));
    // The status can change while messages are still queued. Handling them now gives a wrongly
    // sent exception message the chance to show.
    TWorkerThread::PumpMessages(0);
    const QString texts = (task->LastResults() + task->CurrentLog()).join(u'\n');
    // Without this the test could pass just because the words never reached the task.
    ASSERT_TRUE(texts.contains(Q("Access violation"))) << texts.toStdString();
    // A reload would take place at a timer pass, so one more is needed before the list is
    // compared.
    Module->MainTimerTimer();
    EXPECT_FALSE(Module->ReinitializeTasks());
    EXPECT_EQ(Task(0), task);
    EXPECT_EQ(Count(Q("! Access violation happened. Task threads will be restarted.")), 0);
}

TEST_F(ServiceFaultTest, AFullDiskLeavesTheTaskFileAsItWas)
{
    // A small file system of its own for the Task Planner folder.
    QTemporaryDir mountPoint;
    // Mounting needs rights that the tests may not have, and then the test is skipped. 256 KiB is
    // small enough to fill quickly.
    if (!RunCommand(Q("mount"), {Q("-t"), Q("tmpfs"), Q("-o"), Q("size=256k"), Q("tmpfs"), mountPoint.path()}).Ok())
        GTEST_SKIP() << "this machine does not let the tests mount a file system";
    // Guards run in reverse order of their declaration: the module ends and the folder is restored
    // first, then the file system is unmounted, and last the empty folder is removed.
    const auto unmount = qScopeGuard([&] { RunCommand(Q("umount"), {Q("-l"), mountPoint.path()}); });
    const QByteArray savedDir = qgetenv("ORVO_USER_DATA_DIR");
    qputenv("ORVO_USER_DATA_DIR", QFile::encodeName(mountPoint.path()));
    const auto restore = qScopeGuard([&] {
        Module.reset();
        qputenv("ORVO_USER_DATA_DIR", savedDir);
        ForgetDataFolders();
    });
    // The folder must be looked up again after the variable has changed. SetUp is then repeated so
    // that the fixture works on the small file system.
    ForgetDataFolders();
    SetUp();
    for (int i = 0; i < 4; ++i)
        AddFileTask()->Comments = QString(100, u'c');
    Start();
    // The file as the four tasks left it, which is what a failed save has to preserve byte for
    // byte.
    const QByteArray before = Read("tasklist.otl");
    ASSERT_FALSE(before.isEmpty());
    // Fill the file system, then make the list far larger than what is left.
    {
        QFile filler(mountPoint.filePath(Q("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // Flushing after each block matters: QFile buffers its writes, so a full disk might
        // otherwise go unnoticed until the file is closed.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // A hundred comments of 300 characters need far more room than is left, so the save cannot
    // succeed.
    for (int i = 0; i < 100; ++i)
        List().Add()->Comments = QString(300, u'x');
    Module->SaveTaskFile();
    EXPECT_EQ(Read("tasklist.otl"), before);
    QFile::remove(mountPoint.filePath(Q("filler")));
    // With the space free again, the same list is saved in full: 4 tasks from the start and 100
    // added, so the failed save lost nothing in memory either.
    Module->SaveTaskFile();
    TOrvoFTPTaskStorage saved;
    ASSERT_TRUE(saved.LoadFromFile(FilePath("tasklist.otl")));
    EXPECT_EQ(saved.TaskList().Count(), 104);
}

TEST(ServiceKillTest, AKilledSaveAlwaysLeavesAReadableTaskFile)
{
    ASSERT_TRUE(TestAccount::Get().IsReady()) << TestAccount::Get().Error().toStdString();
    TServiceSandbox service;
    ASSERT_TRUE(service.Sandbox.IsValid());
    // Stopped tasks are saved at every pass: many of them make the service write all the time.
    TOrvoFTPTaskStorage tasks;
    for (int i = 0; i < 100; ++i) {
        TOrvoFTPTask *task = tasks.TaskList().Add();
        task->SetStatus(TTaskStatus::tsStopped);
        task->LocalName = QStringLiteral("/nowhere/%1").arg(i);
        // Long comments make each save larger and slower, which raises the chance that the kill
        // falls into the middle of one.
        task->Comments = QString(200, u'c');
    }
    service.SaveTasks(tasks);
    ASSERT_TRUE(service.HandOver());
    const QString taskFile = service.Folder() + Q("tasklist.otl");
    // Each round starts from the file that the last kill left, so a damaged file would also harm
    // the rounds after it.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const std::unique_ptr<QProcess> process = service.Start();
        // The log is kept over the rounds, so its number of start lines tells when this round's
        // service is up.
        ASSERT_TRUE(TServiceSandbox::WaitFor([&] { return service.Log().count(Q("> Log Started - ")) == round + 1; }));
        // Between 1 and 2.5 seconds, chosen at random, so that the kills strike at different
        // points of the passes.
        QThread::msleep(1000 + QRandomGenerator::global()->bounded(1500));
        ::kill(static_cast<pid_t>(process->processId()), SIGKILL);
        // The process must be gone before the file is read, so that nothing is still writing to
        // it.
        WaitExitCode(*process, 30000);
        TOrvoFTPTaskStorage saved;
        ASSERT_TRUE(saved.LoadFromFile(taskFile));
        // A readable file is not enough. All 100 tasks must be in it, so neither a cut-off nor a
        // half-filled list passes.
        EXPECT_EQ(saved.TaskList().Count(), 100);
    }
}

TEST_F(ServiceFaultTest, ARepeatingTaskRunsOncePerPlannedTimeWhenTheClockJumps)
{
    quint16 closedPort;
    {
        const TSilentPort gone;
        closedPort = gone.Port();
    }
    struct TCase
    {
        const char *Name;
        std::function<void(TOrvoFTPTask &)> Set;
    };
    // Repeats are planned for one-off and daily tasks alike, so both must give the same runs over
    // the clock's jumps.
    const TCase cases[] = {
        {"one-off with repeats", [](TOrvoFTPTask &) {}},
        {"daily with repeats", [](TOrvoFTPTask &ATask) { ATask.ScheduleTask = stDaily; ATask.DaysInterval = 1; }},
    };
    const TDateTime day = EncodeDate(2026, 3, 10);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        FileTasks.TaskList().Clear();
        // Every minute at 41 seconds past, made at 08:00:41; each run fails at once.
        TOrvoFTPTask *file = AddSiteTask(closedPort, "x.txt");
        c.Set(*file);
        file->StartDate = day;
        file->StartTime = day + EncodeTime(8, 0, 41, 0);
        file->RepeatTask = true;
        file->MinutesInterval = 1;
        file->RepeatUntil = EncodeTime(23, 0, 0, 0);
        // The same moment as Clock below, in seconds since midnight: 38710 is 10:45:10. The two
        // must be changed together.
        const int begin = 10 * 3600 + 45 * 60 + 10;
        Clock = day + EncodeTime(10, 45, 10, 0);
        StartReal([this](TDMSeams &ASeams) { ASeams.Now = [this] { return Clock; }; });
        const std::shared_ptr<TOrvoFTPTask> task = Task(0);
        const auto failures = [this] {
            return LogMessages().filter(QRegularExpression(Q("^! Status: Failed \\("))).size();
        };
        // A pass a second, each run ended before the next; two hours on after 10:47:39, back after
        // 12:49:19.
        QStringList runs;
        int offset = 0;
        for (int pass = 0; pass < 400; ++pass) {
            // Pass 149 is at 10:47:39. Pass 150 would be 10:47:40 and becomes 12:47:40, one second
            // before a planned time.
            if (pass == 150)
                offset += 7200;
            // Pass 249 is at 12:49:19, and pass 250 is back at 10:49:20. Runs planned for the
            // later hours must not keep the task waiting until then.
            if (pass == 250)
                offset -= 7200;
            const int second = begin + pass + offset;
            // The 300 ms put each pass a little after the full second, as a real timer would.
            Clock = day + EncodeTime(second / 3600, second / 60 % 60, second % 60, 300);
            const TDateTime lastRun = task->LastTime;
            Module->MainTimerTimer();
            if (task->LastTime != lastRun)
                runs << DateTimeToQDateTime(task->LastTime).toString(Q("hh:mm:ss"));
            ASSERT_TRUE(PumpUntil([&] { return !task->Thread() && failures() == runs.size(); }))
                << LogMessages().join(u'\n').toStdString();
        }
        // The time jumped over is run late, once, in the place of the planned time a second after
        // it; then one run a minute, on either side of the way back.
        EXPECT_EQ(runs.join(u' '), Q("10:45:41 10:46:41 12:47:40 12:48:41 10:49:41 10:50:41 10:51:41"));
        // The second between two passes counts too: 7200 + 1 gives +02:00:01, and -7200 + 1 gives
        // -01:59:59. Each jump is reported once.
        EXPECT_EQ(LogMessages().filter(Q("The clock jumped")).join(u'\n'),
                  Q("! The clock jumped by +02:00:01\n! The clock jumped by -01:59:59"));
        // The module has to end before the next round's SetUp, since its clock and threads belong
        // to this round.
        Module.reset();
    }
}
