// The service program itself, run as the test account: due tasks against real servers, the end
// on SIGTERM, one instance (which writes no core file), no root, and the systemd user unit.
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/threads/ovPartFile.h"
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/service/ServiceProgramSupport.h"
#include "tests/support/CoreLimit.h"
#include "tests/support/TestText.h"

#include <QFileInfo>

namespace {

// A failed assertion in SetUp keeps the test body from running, so the bodies rely on a ready
// account and a valid sandbox without checking again. Each test gets a fixture object, and so a
// Service, of its own.
class ServiceProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestAccount::Get().IsReady()) << TestAccount::Get().Error().toStdString();
        ASSERT_TRUE(Service.Sandbox.IsValid());
    }
    TServiceSandbox Service;
};

class ServiceRunsTasksTest : public ServiceProgramTest, public ::testing::WithParamInterface<TServerKind>
{
};

} // namespace

// Runs once for each server kind listed in the instantiation below. One upload, one file download
// and one folder download go through a real server; the results are then checked in the log, in
// the transferred files and in the task file the service saved.
TEST_P(ServiceRunsTasksTest, DueTasksRunAndTheEndIsLogged)
{
    TAnyServer server(TServerCase{GetParam() == TServerKind::Vsftpd ? "vsftpd" : "pyftpdlib", GetParam(), FtpTls::None});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(server.WriteFile(Q("down.txt"), "remote file"));
    ASSERT_TRUE(server.WriteFile(Q("tree/a.txt"), "a"));
    ASSERT_TRUE(server.WriteFile(Q("tree/sub/b.txt"), "b"));
    const QString sites = Service.Path(Q("sites.bin"));
    TTaskServer::WriteTaskSite(sites, TRemoteConnectionProtocol::rcpFTP, server.Port(), server.User(),
                               server.Password(), QString());
    ASSERT_TRUE(Service.Write(Service.Path(Q("local/up.txt")), "local file"));

    TTaskMaker maker;
    TOrvoFTPTaskStorage &tasks = maker.Storage;
    const auto add = [&](TTaskType AType, const QString &ALocal, const QString &ARemote, bool AFolder) {
        const std::shared_ptr<TOrvoFTPTask> task = maker.Make(sites, AType, ALocal, ARemote);
        task->IsFolder = AFolder;
        // A TDateTime counts days, so 1.0 / 24 is one hour: each task was due an hour ago and can
        // run as soon as the service starts.
        task->StartTime = Now() - 1.0 / 24;
    };
    add(ttPut, Service.Path(Q("local/up.txt")), Q("up.txt"), false);
    add(ttGet, Service.Path(Q("local/down.txt")), Q("down.txt"), false);
    add(ttGet, Service.Path(Q("local/tree")), Q("tree"), true);
    Service.SaveTasks(tasks);
    // Comes after the last write and before the start, so that the service can update the task
    // file and create the downloads next to up.txt.
    ASSERT_TRUE(Service.HandOver());

    const std::unique_ptr<QProcess> process = Service.Start();
    // The result is kept rather than asserted here, so that the service is stopped in either case
    // and the log read below is complete when it is printed for a failure.
    const bool ran = TServiceSandbox::WaitFor([&] { return Service.Log().count(Q("! Status: OK - ")) == 3; });
    const int code = TServiceSandbox::Terminate(*process);
    const QString log = Service.Log();
    ASSERT_TRUE(ran) << log.toStdString() << server.Diagnostics();
    EXPECT_EQ(code, 0);

    for (int i = 0; i < 3; ++i) {
        const TOrvoFTPTask *task = tasks.TaskList().Items(i);
        // The ids come from the list in this program's memory, so this also checks that they
        // survive saving and loading by the service.
        EXPECT_TRUE(log.contains(QStringLiteral("> Task #%1 started - [%2] - ").arg(task->TaskID).arg(task->LocalName)))
            << log.toStdString();
    }
    EXPECT_EQ(Service.Read(server.FilePath(Q("up.txt"))), "local file");
    EXPECT_EQ(Service.Read(Service.Path(Q("local/down.txt"))), "remote file");
    EXPECT_EQ(Service.Read(Service.Path(Q("local/tree/sub/b.txt"))), "b");

    TOrvoFTPTaskStorage saved;
    // Read only after the process has ended, when nothing writes to the file any more.
    ASSERT_TRUE(saved.LoadFromFile(Service.Folder() + Q("tasklist.otl")));
    ASSERT_EQ(saved.TaskList().Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(saved.TaskList().Items(i)->Status(), TTaskStatus::tsCompleted) << i;

    // SIGTERM: the end line with its date and time, an empty line, the settings written.
    const QStringList lines = log.split(u'\n');
    ASSERT_GE(lines.size(), 3);
    // The log ends with a line break, so the last piece of the split is empty. A log ending in ">
    // Log Ended - ...\n\n" splits into the end line, "" and "", which puts the end line at size -
    // 3 and the blank line at size - 2.
    EXPECT_TRUE(lines[lines.size() - 3].startsWith(Q("> Log Ended - "))) << log.toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].isEmpty());
    EXPECT_TRUE(QFile::exists(Service.Folder() + Q("taskplanner.ini")));
    // The owner shows that the service wrote the file under the test account, not as root.
    EXPECT_EQ(QFileInfo(Service.Folder() + Q("taskplanner.ini")).ownerId(), TestAccount::Get().Uid());
}

INSTANTIATE_TEST_SUITE_P(Servers, ServiceRunsTasksTest, ::testing::Values(TServerKind::Pyftpdlib, TServerKind::Vsftpd),
                         [](const auto &AInfo) {
                             return std::string(AInfo.param == TServerKind::Vsftpd ? "vsftpd" : "pyftpdlib");
                         });

TEST_F(ServiceProgramTest, AOneOffRunCutBySigtermRunsAgainAtTheNextStartFromItsPartFile)
{
    // The first run gets all but the last 4 bytes and then a silent server, which the stop must
    // still end; the second goes on where the part file ends. The size the server gives ties the
    // part file to its file.
    QString script = Q("send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                       "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n"
                       "expect PWD\nsend 257 \"/\" is current\nexpect TYPE I\nsend 200 ok\n"
                       "expect SIZE big.bin\nsend 213 40964\n"
                       "expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n");
    // SIZE announced 40964 bytes and 40960 zeros are sent here, which leaves 4 bytes, the length
    // of the "tail" that the second connection sends.
    script += Q("connection 1\nexpect RETR big.bin\ndata-accept\nsend 150 sending\ndata-send-zeros 40960\nsilence\n");
    script += Q("connection 2\nexpect REST 40960\nsend 350 go on\nexpect RETR big.bin\ndata-accept\n"
                "send 150 sending\ndata-send tail\ndata-close\nsend 226 done\n"
                "read\nsend 550 no\nread\nsend 550 no\nread\nsend 550 no\nclose\n");
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(script));
    const QString sites = Service.Path(Q("sites.bin"));
    TTaskServer::WriteTaskSite(sites, TRemoteConnectionProtocol::rcpFTP, server.Port(), Q("u"), Q("p"), QString());
    const QString local = Service.Path(Q("local/big.bin"));
    // The empty file is there for its folder: Write creates "local", and HandOver then gives it to
    // the account, so the service can create the part file in it.
    ASSERT_TRUE(Service.Write(Service.Path(Q("local/.keep")), QByteArray()));
    TTaskMaker maker;
    const std::shared_ptr<TOrvoFTPTask> task = maker.Make(sites, ttGet, local, Q("big.bin"));
    task->StartTime = Now() - 1.0 / 24;
    Service.SaveTasks(maker.Storage);
    ASSERT_TRUE(Service.HandOver());

    const std::unique_ptr<QProcess> first = Service.Start();
    const QString part = TPartFile::NameFor(local);
    // Once the part file has reached 40960 bytes the server sends no more, so SIGTERM meets a
    // transfer that is waiting for data and the size no longer changes.
    ASSERT_TRUE(TServiceSandbox::WaitFor([&] { return QFileInfo(part).size() == 40960; })) << Service.Log().toStdString();
    EXPECT_EQ(TServiceSandbox::Terminate(*first), 0);
    // Measured after the first process has ended, so this is the size the second run finds. Both
    // the expected REST offset and the final size are derived from it.
    const qint64 cut = QFileInfo(part).size();
    QString log = Service.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("> Task #%1 interrupted by the service's stop; it runs again at the next "
                                            "start - [%2] - ")
                                 .arg(task->TaskID)
                                 .arg(local)))
        << log.toStdString();
    EXPECT_FALSE(log.contains(Q("! Status: Failed"))) << log.toStdString();

    // Nothing is written or handed over between the two starts: the second run works from the task
    // file and the part file just as the first left them.
    const std::unique_ptr<QProcess> second = Service.Start();
    const bool ran = TServiceSandbox::WaitFor([&] { return Service.Log().contains(Q("! Status: OK - ")); });
    EXPECT_EQ(TServiceSandbox::Terminate(*second), 0);
    log = Service.Log();
    ASSERT_TRUE(ran) << log.toStdString() << server.Transcript().join(u'\n').toStdString();
    EXPECT_TRUE(server.Commands().contains(QStringLiteral("REST %1").arg(cut)))
        << server.Transcript().join(u'\n').toStdString();
    const QByteArray got = Service.Read(local);
    // 40960 + 4 gives 40964, the size the server announced; a download that began again from zero
    // and was appended would be longer.
    EXPECT_EQ(got.size(), cut + 4);
    EXPECT_TRUE(got.endsWith("tail"));
    EXPECT_FALSE(QFile::exists(part));
}

TEST_F(ServiceProgramTest, ASecondStartExits)
{
    ASSERT_TRUE(Service.HandOver());
    const std::unique_ptr<QProcess> first = Service.Start();
    // The first process must be up before the second starts. Otherwise the two could race, and the
    // one expected to stay might be the one that exits.
    ASSERT_TRUE(TServiceSandbox::WaitFor([&] { return Service.Log().contains(Q("> Log Started - ")); }));
    EXPECT_EQ(CoreFileSizeLimits(first->processId()), Q("0 0")) << "a crash leaves no core with secrets";
    const std::unique_ptr<QProcess> second = Service.Start();
    EXPECT_EQ(WaitExitCode(*second, 30000), 1);
    EXPECT_EQ(first->state(), QProcess::Running);
    // Both processes share the sandbox and its log, so a count of 1 shows that the second left
    // before writing a start line.
    EXPECT_EQ(Service.Log().count(Q("> Log Started - ")), 1);
    EXPECT_EQ(TServiceSandbox::Terminate(*first), 0);
}

TEST_F(ServiceProgramTest, RootIsRefused)
{
    // A sandbox of its own, owned by root, is used in place of the fixture's. The missing data
    // folder at the end shows that the program gave up before creating anything there.
    TServiceSandbox asRoot(ClientSandbox::Owner::Root);
    const std::unique_ptr<QProcess> process = asRoot.Start();
    EXPECT_EQ(WaitExitCode(*process, 30000), 1);
    EXPECT_FALSE(QFile::exists(asRoot.Folder()));
}

TEST_F(ServiceProgramTest, InstallAndUninstallTheUserUnit)
{
    // A systemctl that notes its arguments.
    const QString bin = Service.Path(Q("bin"));
    // The script appends its arguments as one line to "calls" in its own folder, wherever it is
    // run from. "systemctl --user daemon-reload" adds the line "--user daemon-reload".
    ASSERT_TRUE(Service.Write(bin + Q("/systemctl"), "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/calls\"\n"));
    // A newly written file isn't executable. The owner's rights pass to the test account with
    // HandOver, which lets the service run the script.
    QFile::setPermissions(bin + Q("/systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::ExeOther);
    ASSERT_TRUE(Service.HandOver());
    QProcessEnvironment environment = Service.Sandbox.Environment();
    // The folder goes in front, so a lookup of systemctl by name finds the script before the
    // system's own.
    environment.insert(Q("PATH"), bin + u':' + environment.value(Q("PATH")));
    const QString unit = Service.Path(Q("config/systemd/user/OrvoFtp10Service.service"));

    for (const char *install : {"--install", "/install"}) {
        SCOPED_TRACE(install);
        // The script only appends, so without this the second spelling would find the lines of the
        // first and the exact comparison would fail.
        QFile::remove(bin + Q("/calls"));
        EXPECT_EQ(WaitExitCode(*Service.Start({Q(install)}, environment), 30000), 0);
        const QString text = QString::fromUtf8(Service.Read(unit));
        EXPECT_TRUE(text.contains(Q("Description=ORVO-FTP 10 Task Service\n"))) << text.toStdString();
        // The quotes keep a program path with spaces together as one word in the unit file.
        EXPECT_TRUE(text.contains(Q("ExecStart=\"") + QStringLiteral(ORVO_SERVICE_PROGRAM) + Q("\"\n")));
        EXPECT_TRUE(text.contains(Q("[Install]\nWantedBy=default.target\n")));
        EXPECT_EQ(QString::fromUtf8(Service.Read(bin + Q("/calls"))),
                  Q("--user daemon-reload\n--user enable OrvoFtp10Service.service\n"));
    }
    QFile::remove(bin + Q("/calls"));
    EXPECT_EQ(WaitExitCode(*Service.Start({Q("--uninstall")}, environment), 30000), 0);
    EXPECT_FALSE(QFile::exists(unit));
    // The order is part of the check: on installing, the reload comes before enable, and on
    // uninstalling it follows disable.
    EXPECT_EQ(QString::fromUtf8(Service.Read(bin + Q("/calls"))),
              Q("--user disable OrvoFtp10Service.service\n--user daemon-reload\n"));
    EXPECT_FALSE(QFile::exists(Service.Folder())) << "installing runs no service";
}
