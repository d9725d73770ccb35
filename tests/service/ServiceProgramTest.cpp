// The service program itself, run as the test account: due tasks against real servers, the end
// on SIGTERM, one instance (which writes no core file), no root, and the systemd user unit.
#include "engine/options/ovTaskPlannerSettings.h"
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/service/ServiceProgramSupport.h"
#include "tests/support/CoreLimit.h"
#include "tests/support/TestText.h"

#include <QFileInfo>

namespace {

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
        task->StartTime = Now() - 1.0 / 24;
    };
    add(ttPut, Service.Path(Q("local/up.txt")), Q("up.txt"), false);
    add(ttGet, Service.Path(Q("local/down.txt")), Q("down.txt"), false);
    add(ttGet, Service.Path(Q("local/tree")), Q("tree"), true);
    Service.SaveTasks(tasks);
    ASSERT_TRUE(Service.HandOver());

    const std::unique_ptr<QProcess> process = Service.Start();
    const bool ran = TServiceSandbox::WaitFor([&] { return Service.Log().count(Q("! Status: OK - ")) == 3; });
    const int code = TServiceSandbox::Terminate(*process);
    const QString log = Service.Log();
    ASSERT_TRUE(ran) << log.toStdString() << server.Diagnostics();
    EXPECT_EQ(code, 0);

    for (int i = 0; i < 3; ++i) {
        const TOrvoFTPTask *task = tasks.TaskList().Items(i);
        EXPECT_TRUE(log.contains(QStringLiteral("> Task #%1 started - [%2] - ").arg(task->TaskID).arg(task->LocalName)))
            << log.toStdString();
    }
    EXPECT_EQ(Service.Read(server.FilePath(Q("up.txt"))), "local file");
    EXPECT_EQ(Service.Read(Service.Path(Q("local/down.txt"))), "remote file");
    EXPECT_EQ(Service.Read(Service.Path(Q("local/tree/sub/b.txt"))), "b");

    TOrvoFTPTaskStorage saved;
    ASSERT_TRUE(saved.LoadFromFile(Service.Folder() + Q("tasklist.otl")));
    ASSERT_EQ(saved.TaskList().Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(saved.TaskList().Items(i)->Status(), TTaskStatus::tsCompleted) << i;

    // SIGTERM: the end line with its date and time, an empty line, the settings written.
    const QStringList lines = log.split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[lines.size() - 3].startsWith(Q("> Log Ended - "))) << log.toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].isEmpty());
    EXPECT_TRUE(QFile::exists(Service.Folder() + Q("taskplanner.ini")));
    EXPECT_EQ(QFileInfo(Service.Folder() + Q("taskplanner.ini")).ownerId(), TestAccount::Get().Uid());
}

INSTANTIATE_TEST_SUITE_P(Servers, ServiceRunsTasksTest, ::testing::Values(TServerKind::Pyftpdlib, TServerKind::Vsftpd),
                         [](const auto &AInfo) {
                             return std::string(AInfo.param == TServerKind::Vsftpd ? "vsftpd" : "pyftpdlib");
                         });

TEST_F(ServiceProgramTest, ASecondStartExits)
{
    ASSERT_TRUE(Service.HandOver());
    const std::unique_ptr<QProcess> first = Service.Start();
    ASSERT_TRUE(TServiceSandbox::WaitFor([&] { return Service.Log().contains(Q("> Log Started - ")); }));
    EXPECT_EQ(CoreFileSizeLimits(first->processId()), Q("0 0")) << "a crash leaves no core with secrets";
    const std::unique_ptr<QProcess> second = Service.Start();
    EXPECT_EQ(WaitExitCode(*second, 30000), 1);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(Service.Log().count(Q("> Log Started - ")), 1);
    EXPECT_EQ(TServiceSandbox::Terminate(*first), 0);
}

TEST_F(ServiceProgramTest, RootIsRefused)
{
    TServiceSandbox asRoot(ClientSandbox::Owner::Root);
    const std::unique_ptr<QProcess> process = asRoot.Start();
    EXPECT_EQ(WaitExitCode(*process, 30000), 1);
    EXPECT_FALSE(QFile::exists(asRoot.Folder()));
}

TEST_F(ServiceProgramTest, InstallAndUninstallTheUserUnit)
{
    // A systemctl that notes its arguments.
    const QString bin = Service.Path(Q("bin"));
    ASSERT_TRUE(Service.Write(bin + Q("/systemctl"), "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/calls\"\n"));
    QFile::setPermissions(bin + Q("/systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadOther | QFile::ExeOther);
    ASSERT_TRUE(Service.HandOver());
    QProcessEnvironment environment = Service.Sandbox.Environment();
    environment.insert(Q("PATH"), bin + u':' + environment.value(Q("PATH")));
    const QString unit = Service.Path(Q("config/systemd/user/OrvoFtp10Service.service"));

    for (const char *install : {"--install", "/install"}) {
        SCOPED_TRACE(install);
        QFile::remove(bin + Q("/calls"));
        EXPECT_EQ(WaitExitCode(*Service.Start({Q(install)}, environment), 30000), 0);
        const QString text = QString::fromUtf8(Service.Read(unit));
        EXPECT_TRUE(text.contains(Q("Description=ORVO-FTP 10 Task Service\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(Q("ExecStart=\"") + QStringLiteral(ORVO_SERVICE_PROGRAM) + Q("\"\n")));
        EXPECT_TRUE(text.contains(Q("[Install]\nWantedBy=default.target\n")));
        EXPECT_EQ(QString::fromUtf8(Service.Read(bin + Q("/calls"))),
                  Q("--user daemon-reload\n--user enable OrvoFtp10Service.service\n"));
    }
    QFile::remove(bin + Q("/calls"));
    EXPECT_EQ(WaitExitCode(*Service.Start({Q("--uninstall")}, environment), 30000), 0);
    EXPECT_FALSE(QFile::exists(unit));
    EXPECT_EQ(QString::fromUtf8(Service.Read(bin + Q("/calls"))),
              Q("--user disable OrvoFtp10Service.service\n--user daemon-reload\n"));
    EXPECT_FALSE(QFile::exists(Service.Folder())) << "installing runs no service";
}
