// The commands of the clients and the broadcasts of the real service.
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/tasks/ovTaskPlannerPipeClient.h"
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/fixtures/SilentPort.h"
#include "tests/fixtures/SmtpServer.h"
#include "tests/service/pipe/PipeTestSupport.h"
#include "tests/support/TestText.h"

#include <QFileInfo>
#include <QLocalSocket>

namespace {

class PipeProtocolTest : public TPipeServiceTest
{
protected:
    /// A task in the task file that runs only when told, against the site on APort.
    void AddSiteTask(quint32 ATaskID, quint16 APort, TTaskSendMail ASendMail = smNever)
    {
        const QString sites = Service.Path(Q("sites.bin"));
        TTaskServer::WriteTaskSite(sites, TRemoteConnectionProtocol::rcpFTP, APort, Q("user"), Q("secret"), QString());
        TOrvoFTPTask *task = Tasks.TaskList().AddItem();
        task->TaskID = ATaskID;
        task->ServerID = TTaskServer::ServerID();
        task->TaskFile = sites;
        task->TaskType = ttGet;
        task->LocalName = Service.Path(Q("local/file.txt"));
        task->RemoteName = Q("file.txt");
        task->SendEMail = ASendMail;
        task->StartDate = Now() + 30;
        task->StartTime = task->StartDate;
        Service.SaveTasks(Tasks);
    }

    TOrvoFTPTaskStorage Tasks;
};

} // namespace

TEST_F(PipeProtocolTest, NewTasksPauseAndDelete)
{
    StartService();
    TPipePeer first(Service);
    ASSERT_TRUE(first.Connected());
    ASSERT_TRUE(first.WaitMessage(State(true)));

    // A new task is added, saved and announced; a stop of a task that does not run and a record
    // under another id change nothing.
    first.Send(cmdTaskData, 700, Record(700));
    first.Send(cmdStopTask, 700);
    first.Send(cmdTaskData, 701, Record(702));
    first.Send(cmdPauseTaskPlanner, PipeMessageMagic);
    ASSERT_TRUE(first.WaitMessage(State(false))) << first.Lines().join(u'\n').toStdString() << Service.Log().toStdString();
    EXPECT_EQ(first.Messages(), QStringList({State(true), Q("1 700 0"), State(false)}));
    const std::shared_ptr<TOrvoFTPTask> saved = Saved(700);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Status(), TTaskStatus::tsPending);
    EXPECT_EQ(Saved(701), nullptr);
    EXPECT_EQ(Saved(702), nullptr);

    // A second client while paused: both hear that.
    TPipePeer second(Service);
    ASSERT_TRUE(second.Connected());
    EXPECT_TRUE(second.WaitMessage(State(false)));
    EXPECT_TRUE(first.WaitMessage(State(false), 2));

    // Deleted: the next pass frees the task and saves.
    second.Send(cmdContinueTaskPlanner, PipeMessageMagic);
    second.Send(cmdDeleteTask, 700);
    EXPECT_TRUE(WaitSaved(700, false));
    EXPECT_TRUE(first.WaitMessage(State(true), 2));
}

TEST_F(PipeProtocolTest, ANewTaskIsAnnouncedToTheOtherClients)
{
    StartService();
    TPipePeer maker(Service);
    ASSERT_TRUE(maker.Connected());
    ASSERT_TRUE(maker.WaitMessage(State(true)));
    TPipePeer other(Service);
    ASSERT_TRUE(other.Connected());
    ASSERT_TRUE(maker.WaitMessage(State(true), 2)) << "the service has the other client too";
    // A task that does not run for a month: nothing else makes the service tell of it.
    TOrvoFTPTask made;
    made.TaskID = 720;
    made.LocalName = Q("/nowhere/file.txt");
    made.StartTime = Now() + 30;
    maker.Send(cmdTaskData, 720, TaskToStream(made));
    maker.Send(cmdPauseTaskPlanner, PipeMessageMagic);
    ASSERT_TRUE(other.WaitMessage(State(false)));
    EXPECT_EQ(other.Messages().filter(Q("1 720 ")), QStringList{Q("1 720 0")});
    EXPECT_NE(Saved(720), nullptr);
}

TEST_F(PipeProtocolTest, ARunningTaskRunsOnceAndDisablingEndsIt)
{
    const TSilentPort silent;
    AddSiteTask(800, silent.Port());
    StartService();
    TPipePeer client(Service);
    ASSERT_TRUE(client.Connected());

    client.Send(cmdRunTask, 800);
    ASSERT_TRUE(client.WaitMessage(Q("1 800 3")));
    const int connection = silent.Accept();
    ASSERT_GE(connection, 0);
    // A second run while the thread lives does nothing; the pause is the fence.
    client.Send(cmdRunTask, 800);
    client.Send(cmdPauseTaskPlanner, PipeMessageMagic);
    ASSERT_TRUE(client.WaitMessage(State(false)));
    EXPECT_EQ(client.Messages().count(Q("1 800 3")), 1);

    client.Send(cmdTaskData, 800, Record(800, TTaskStatus::tsDisabled));
    EXPECT_TRUE(client.WaitMessage(Q("1 800 2")));
    // The thread ends (a connection under way still runs to its own time limit) and reports no
    // failure of the disabled task.
    EXPECT_TRUE(TSilentPort::Closed(connection)) << "the task's thread still holds its connection";
    client.Send(cmdContinueTaskPlanner, PipeMessageMagic);
    ASSERT_TRUE(client.WaitMessage(State(true), 2));
    EXPECT_EQ(client.Messages().filter(Q("1 800 ")), QStringList({Q("1 800 3"), Q("1 800 2")}));
    ::close(connection);
    EXPECT_TRUE(Running());
}

TEST_F(PipeProtocolTest, SettingsApplyToTheNextReportAndABrokenTextKeepsTheFile)
{
    SmtpServer smtp({SmtpServer::Plain, false});
    ASSERT_TRUE(smtp.Start()) << smtp.Diagnostics();
    quint16 closedPort;
    {
        const TSilentPort gone;
        closedPort = gone.Port();
    }
    AddSiteTask(900, closedPort, smOnFailure);
    StartService();
    TPipePeer client(Service);
    ASSERT_TRUE(client.Connected());

    const QByteArray settings = QStringLiteral("[Options]\r\ng_SMTPServer=127.0.0.1\r\ng_SMTPPort=%1\r\n"
                                               "g_AdminEMail=admin@example.org\r\ng_ProgramEMail=service@example.org\r\n"
                                               "g_AuthenticationType=0\r\nSaveLog=1\r\n")
                                    .arg(smtp.Port())
                                    .toUtf8();
    client.Send(cmdTaskPlannerSettings, PipeMessageMagic, settings);
    client.Send(cmdRunTask, 900);
    ASSERT_TRUE(TServiceSandbox::WaitFor([&] { return !smtp.Messages().isEmpty(); }))
        << Service.Log().toStdString() << smtp.Diagnostics();
    EXPECT_EQ(smtp.Messages().first().value(Q("from")).toString(), Q("service@example.org"));
    const QString ini = Service.Folder() + Q("taskplanner.ini");
    EXPECT_EQ(Service.Read(ini), settings);
    EXPECT_EQ(QFileInfo(ini).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);

    client.Send(cmdTaskPlannerSettings, PipeMessageMagic, "[Options]\r\ng_SMTPPassword=not*base64\r\n");
    client.Send(cmdTaskPlannerSettings, PipeMessageMagic, "[Options]\r\nbroken line\r\n");
    EXPECT_TRUE(TServiceSandbox::WaitFor(
        [&] { return Service.Log().count(Q("! The Task Planner settings received were not applied: ")) == 2; }))
        << Service.Log().toStdString();
    EXPECT_EQ(Service.Read(ini), settings);
}

TEST_F(PipeProtocolTest, OnlyTheServicesOwnUserTalksToIt)
{
    StartService();
    TPipePeer client(Service);
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.WaitMessage(State(true)));

    // The test program runs as root: its connection is closed before its message acts.
    QLocalSocket intruder;
    intruder.connectToServer(SocketPath());
    ASSERT_TRUE(intruder.waitForConnected(10000));
    intruder.write(Frame(Message(cmdPauseTaskPlanner, PipeMessageMagic)));
    intruder.flush();
    EXPECT_TRUE(intruder.state() == QLocalSocket::UnconnectedState || intruder.waitForDisconnected(30000));
    client.Send(cmdContinueTaskPlanner, PipeMessageMagic);
    ASSERT_TRUE(client.WaitMessage(State(true), 2));
    EXPECT_EQ(client.Messages(), QStringList({State(true), State(true)}));

    // And a client running as root does not send to the test account's service.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Service.Path(Q("run"))));
    TTaskPlannerPipeClient asRoot;
    EXPECT_FALSE(asRoot.Connect(2000));
    EXPECT_FALSE(asRoot.Send(cmdPauseTaskPlanner, PipeMessageMagic));
    qputenv("XDG_RUNTIME_DIR", runtime);
}

TEST_F(PipeProtocolTest, AClientThatStopsReadingIsDroppedAndTheOthersGetEveryBroadcast)
{
    StartService();
    TPipePeer stuck(Service, TPipePeer::Stuck);
    ASSERT_TRUE(stuck.Connected());
    TPipePeer reader(Service);
    ASSERT_TRUE(reader.Connected());
    TPipePeer sender(Service, TPipePeer::Raw);
    ASSERT_TRUE(sender.Connected());

    // 1,000 broadcasts of about 80 KiB each: more than the unsent limit.
    const QByteArray disabled = Frame(Message(cmdTaskData, 950, Record(950, TTaskStatus::tsDisabled, QString(80 * 1024, u'x'))));
    sender.Say(QStringLiteral("repeat 1000 ") + QString::fromLatin1(disabled.toHex()));
    // Each of them saves the task file too: that takes a while on a busy machine.
    ASSERT_TRUE(sender.WaitFor(
        [](const QStringList &ALines) { return !ALines.filter(QStringLiteral("repeated")).isEmpty(); }, 480000));
    EXPECT_TRUE(reader.WaitMessage(Q("1 950 2"), 1000)) << reader.Messages().size();
    EXPECT_EQ(reader.Messages().count(Q("1 950 2")), 1000);
    stuck.Say(Q("drain"));
    EXPECT_TRUE(stuck.WaitFor([](const QStringList &ALines) { return ALines.size() > 1; }));
    EXPECT_EQ(stuck.Lines().value(1), Q("eof"));
    EXPECT_TRUE(Running());
}

TEST_F(PipeProtocolTest, ATaskListFromABackupIsToldToEveryClient)
{
    TOrvoFTPTask *task = Tasks.TaskList().AddItem();
    task->TaskID = 710;
    task->LocalName = Q("/nowhere/file.txt");
    // The backup is good, the task file is not.
    Tasks.SaveToFile(Service.Folder() + Q("tasklist.bck"));
    ASSERT_TRUE(Service.Write(Service.Folder() + Q("tasklist.otl"), "damaged"));
    StartService();
    TPipePeer client(Service);
    ASSERT_TRUE(client.Connected());
    EXPECT_TRUE(client.WaitMessage(Q("19 0 -"))) << client.Lines().join(u'\n').toStdString();
    EXPECT_NE(Saved(710), nullptr);
    EXPECT_TRUE(Service.Log().contains(Q("! The task file could not be read (kept as "))) << Service.Log().toStdString();
}

TEST_F(PipeProtocolTest, ATaskOnASilentServerFailsWithTheTimeOutAndWhatItWaitedFor)
{
    const TSilentPort silent;
    AddSiteTask(820, silent.Port());
    StartService();
    TPipePeer client(Service);
    ASSERT_TRUE(client.Connected());
    client.Send(cmdRunTask, 820);
    const int connection = silent.Accept();
    ASSERT_GE(connection, 0);
    // The service's time-out is the program's default of 30 s.
    EXPECT_TRUE(TServiceSandbox::WaitFor([&] { return Service.Log().contains(Q("! Status: Failed (")); }, 120000))
        << Service.Log().toStdString();
    EXPECT_TRUE(Service.Log().contains(Q("! Status: Failed (426 Timeout: waited 30 s for the server's greeting)")))
        << Service.Log().toStdString();
    ::close(connection);
}

TEST_F(PipeProtocolTest, ANewTaskNeverTakesAnIdGivenOutBefore)
{
    TOrvoFTPTask *held = Tasks.TaskList().AddItem();
    held->TaskID = 730;
    held->LocalName = Q("/held");
    Service.SaveTasks(Tasks);
    StartService();
    TPipePeer first(Service);
    ASSERT_TRUE(first.Connected());
    TPipePeer second(Service);
    ASSERT_TRUE(second.Connected());

    // Both propose the next id after their copy's highest: the second gets the one after; an id
    // below the highest one given out is given anew too.
    first.Send(cmdNewTask, 731, Record(731, TTaskStatus::tsPending, Q("first")));
    ASSERT_TRUE(first.WaitLine(Q("stored 731")));
    second.Send(cmdNewTask, 731, Record(731, TTaskStatus::tsPending, Q("second")));
    ASSERT_TRUE(second.WaitLine(Q("stored 732"))) << second.Lines().join(u'\n').toStdString();
    second.Send(cmdNewTask, 5, Record(5, TTaskStatus::tsPending, Q("third")));
    ASSERT_TRUE(second.WaitLine(Q("stored 733"))) << second.Lines().join(u'\n').toStdString();
    ASSERT_NE(Saved(731), nullptr);
    EXPECT_EQ(Saved(731)->Comments, Q("first"));
    EXPECT_EQ(Saved(732)->Comments, Q("second"));
    EXPECT_EQ(Saved(733)->Comments, Q("third"));
    EXPECT_EQ(Saved(730)->LocalName, Q("/held"));
    // Both hear of the other's task under the id it was stored under.
    EXPECT_TRUE(first.WaitMessage(Q("1 732 0")));
    EXPECT_TRUE(second.WaitMessage(Q("1 731 0")));

    // The id of a deleted task is not given again, also once the task was freed, and not after a
    // restart either.
    second.Send(cmdDeleteTask, 733);
    ASSERT_TRUE(WaitSaved(733, false));
    first.Send(cmdNewTask, 733, Record(733, TTaskStatus::tsPending, Q("fourth")));
    ASSERT_TRUE(first.WaitLine(Q("stored 734"))) << first.Lines().join(u'\n').toStdString();
    EXPECT_EQ(Saved(733), nullptr);
    EXPECT_EQ(Saved(734)->Comments, Q("fourth"));
    second.Send(cmdDeleteTask, 734);
    ASSERT_TRUE(WaitSaved(734, false));
    ASSERT_EQ(TServiceSandbox::Terminate(*Process), 0);
    StartService();
    TPipePeer third(Service);
    ASSERT_TRUE(third.Connected());
    third.Send(cmdNewTask, 734, Record(734, TTaskStatus::tsPending, Q("fifth")));
    EXPECT_TRUE(third.WaitLine(Q("stored 735"))) << third.Lines().join(u'\n').toStdString();
}
