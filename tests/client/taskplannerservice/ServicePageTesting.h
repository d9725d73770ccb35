#pragma once
// The Task Planner page of the real window against the real service program, which lies beside
// this test program. The service refuses root and the socket speaks only to its own user, so each
// case runs twice: started by ctest (as root) it prepares a sandbox of the service and the servers
// it needs, then runs itself again, as the test account in that sandbox; the second run drives
// the window and checks on the service's side (its task file, its state on a fresh connection).
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/taskplanner/ovTaskPlannerPage.h"
#include "engine/globals/OrvoGlobalsTaskService.h"
#include "engine/globals/OrvoGlobalsTaskServiceProcess.h"
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/tasks/ovPipeMessage.h"
#include "engine/tasks/ovTaskPlannerPipeClient.h"
#include "engine/tasks/ovTaskTexts.h"
#include "tests/client/taskplanner/TaskPlannerTesting.h"
#include "tests/fixtures/PyftpdlibServer.h"
#include "tests/service/ServiceProgramSupport.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>

#include <csignal>

class ServicePageTest : public BrowsingTest
{
protected:
    void SetUp() override
    {
        BrowsingTest::SetUp();
        // Where the window and the service find the task file.
        if (AsTestAccount())
            TaskListFileName = GetTaskPlannerFolder() + QStringLiteral("tasklist.otl");
    }
    void TearDown() override
    {
        if (AsTestAccount()) {
            Window.reset();
            SwallowExceptions([] { StopTaskService(); });
            if (FOutside)
                FOutside->waitForFinished(10000);
        }
        BrowsingTest::TearDown();
    }

    static bool AsTestAccount() { return qEnvironmentVariableIsSet("ORVO_SERVICE_PAGE_SANDBOX"); }

    /// As root: runs this case as the test account in a fresh sandbox (AFtp: with pyftpdlib serving
    /// AFiles) and checks that it passed; true then, and the case ends. As the test account: false.
    bool RanAsTestAccount(bool AFtp = false, const QStringList &AFiles = {})
    {
        if (AsTestAccount())
            return false;
        [&] {
            ASSERT_TRUE(TestAccount::Get().IsReady()) << TestAccount::Get().Error().toStdString();
            TServiceSandbox service;
            ASSERT_TRUE(service.Sandbox.IsValid());
            QProcessEnvironment environment = service.Sandbox.Environment();
            environment.insert(QStringLiteral("ORVO_SERVICE_PAGE_SANDBOX"), service.Sandbox.Path());
            std::unique_ptr<PyftpdlibServer> ftp;
            if (AFtp) {
                ftp = std::make_unique<PyftpdlibServer>();
                ASSERT_TRUE(ftp->Start()) << ftp->Diagnostics();
                for (const QString &file : AFiles)
                    ASSERT_TRUE(service.Write(ftp->Root() + u'/' + file, file.toUtf8()));
                environment.insert(QStringLiteral("ORVO_SERVICE_PAGE_FTP"),
                                   QStringLiteral("%1 %2 %3").arg(ftp->Port()).arg(ftp->User(), ftp->Password()));
            }
            ASSERT_TRUE(service.HandOver());
            const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::unique_ptr<QProcess> run = service.Sandbox.StartProgram(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                           QLatin1String(test->name()))},
                environment);
            const int code = WaitExitCode(*run, 540000);
            EndLeftService(service);
            EXPECT_EQ(code, 0) << "the run as the test account failed (its output is above)";
        }();
        return true;
    }

    // Inside the run as the test account.

    QString SandboxPath(const QString &AName) const
    {
        return qEnvironmentVariable("ORVO_SERVICE_PAGE_SANDBOX") + u'/' + AName;
    }
    /// pyftpdlib's port, user and password.
    static QStringList Ftp() { return qEnvironmentVariable("ORVO_SERVICE_PAGE_FTP").split(u' '); }

    /// Tasks that never run by themselves.
    static void WriteIdleTasks(const QList<TTaskSpec> &ATasks)
    {
        TOrvoFTPTaskStorage storage;
        for (const TTaskSpec &spec : ATasks)
            AddIdleTask(storage, spec);
        storage.SaveToFile(TaskListFileName);
    }
    static TOrvoFTPTask &AddIdleTask(TOrvoFTPTaskStorage &AStorage, const TTaskSpec &ASpec)
    {
        TOrvoFTPTask &task = *AStorage.TaskList().AddItem();
        FillTask(task, ASpec);
        task.StartDate = Now() + 30;
        task.StartTime = task.StartDate;
        return task;
    }

    /// Starts the service program the way a user would without the client.
    void StartServiceElsewhere()
    {
        FOutside = std::make_unique<QProcess>();
        FOutside->start(GetProgramFolder() + TaskServiceProgramName, QStringList());
        ASSERT_TRUE(FOutside->waitForStarted(10000));
        ASSERT_TRUE(Wait([] { return QFile::exists(TaskPlannerSocketPath()); }));
    }

    /// The window as the user starts it, shown.
    void ShowPlannerWindow()
    {
        MakeConnectWindow(true);
        QApplication::setActiveWindow(Window.get());
    }
    TTaskPlannerPage &Page() const { return *Window->TaskPlannerPage(); }
    QAction *Action(const char *AName) const { return Window->findChild<QAction *>(QLatin1String(AName)); }
    bool Enabled(const char *AName) const
    {
        QCoreApplication::processEvents();
        Window->ActionStates().Refresh();
        return Action(AName)->isEnabled();
    }
    /// The command as the user reaches it: with the states of this moment.
    void Trigger(const char *AName) const
    {
        ASSERT_TRUE(Enabled(AName)) << AName;
        Action(AName)->trigger();
    }
    QList<quint32> RowIDs() const
    {
        QList<quint32> ids;
        for (int i = 0; i < Page().Planner().Model().rowCount(); ++i)
            ids << Page().Planner().Model().Row(i).TaskID;
        return ids;
    }
    void SelectTasks(const QList<quint32> &AIDs)
    {
        Page().TaskList()->clearSelection();
        for (const quint32 id : AIDs) {
            const int row = Page().Planner().Model().FindRow(id);
            ASSERT_GE(row, 0) << id;
            Page().TaskList()->selectionModel()->select(Page().TaskList()->model()->index(row, 0),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QString Cell(quint32 ATaskID, int AColumn) const
    {
        const int row = Page().Planner().Model().FindRow(ATaskID);
        return row < 0 ? QString() : Page().Planner().Model().Row(row).Texts.value(AColumn);
    }

    /// Pumps the window's events until ACondition holds; false after ABoundMs.
    static bool Wait(const std::function<bool()> &ACondition, int ABoundMs = 60000)
    {
        const QDeadlineTimer deadline(ABoundMs);
        while (!ACondition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    /// The task as the service saved it; null when it is not in the file.
    static std::shared_ptr<TOrvoFTPTask> Saved(quint32 ATaskID)
    {
        TOrvoFTPTaskStorage saved;
        saved.LoadFromFile(TaskListFileName);
        return saved.TaskList().FindByTaskID(ATaskID);
    }
    static bool WaitSaved(quint32 ATaskID, const std::function<bool(const TOrvoFTPTask *)> &ACondition)
    {
        return Wait([&] { return ACondition(Saved(ATaskID).get()); });
    }
    /// A new client hears the scheduler running (or paused): at once, or once the commands
    /// still on their way reach the service.
    static bool ServiceHeard(bool ARunning)
    {
        TTaskPlannerPipeClient pipe;
        bool heard = false;
        QObject::connect(&pipe, &TTaskPlannerPipeClient::PipeMessage, [&](uint32_t ACommand, uint32_t AArgument) {
            heard = heard || (ACommand == cmdTaskPlannerState && (AArgument != 0) == ARunning);
        });
        return pipe.Connect(2000) && Wait([&] { return heard; }, 30000);
    }

private:
    /// A service the run as the test account left behind (it failed half way) ends.
    static void EndLeftService(const TServiceSandbox &AService)
    {
        QFile pidFile(AService.Folder() + TaskServicePidFileName);
        if (!pidFile.open(QIODevice::ReadOnly))
            return;
        const pid_t pid = pidFile.readAll().trimmed().toInt();
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (pid > 0 && QFileInfo(exe).fileName() == TaskServiceProgramName)
            ::kill(pid, SIGKILL);
    }

    std::unique_ptr<QProcess> FOutside;
};
