#pragma once
// The main window with its Task Planner page on a scripted pipe and a scripted service.
#include "TaskPlannerTesting.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/taskplanner/ovTaskPlannerAdd.h"
#include "client/taskplanner/ovTaskPlannerPage.h"
#include "tests/client/MainFormTesting.h"

#include <QAction>

/// The service as the page's tests see it.
struct TServiceState
{
    TPipeState Pipe;
    bool Runs = false;
};

class TTaskPlannerHooks : public TRecordingHooks
{
public:
    TTaskPlannerHooks(THookLog &ALog, TServiceState &AService) : TRecordingHooks(ALog), S(AService) {}

    void Run(TMainFormStep AStep, TfrmFTPTrakonMain &AForm) override
    {
        TRecordingHooks::Run(AStep, AForm);
        if (AStep == TMainFormStep::ConnectPipe || AStep == TMainFormStep::UpdateTaskPlannerSettings)
            TMainFormHooks::Run(AStep, AForm);
    }
    std::unique_ptr<ITaskPlannerPipe> CreateTaskPlannerPipe(TfrmFTPTrakonMain &) override
    {
        return std::make_unique<TFakePipe>(S.Pipe);
    }
    TTaskServiceControl TaskServiceControl(TfrmFTPTrakonMain &) override
    {
        const auto set = [this](bool ARuns, const std::function<void(bool)> &ADone) {
            S.Runs = ARuns;
            S.Pipe.ServiceUp = ARuns;
            ADone(true);
        };
        return {[this] { return S.Runs; }, [set](QObject &, std::function<void(bool)> ADone) { set(true, ADone); },
                [set](QObject &, std::function<void(bool)> ADone) { set(false, ADone); }};
    }

private:
    TServiceState &S;
};

class TaskPlannerPageTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        FSavedTaskList = TaskListFileName;
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        TaskListFileName = FSavedTaskList;
    }
    /// A shown window whose page found the service installed (or not) and running (or not).
    TfrmFTPTrakonMain &ShowPlannerWindow(bool AInstalled, bool ARunning, const QList<TTaskSpec> &ATasks)
    {
        Service.Runs = ARunning;
        Service.Pipe.ServiceUp = ARunning;
        Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TTaskPlannerHooks>(Log, Service));
        Window->Parameters.clear();
        Window->ProgramFolder = Folder.path() + u'/';
        ShowWindow();
        // The window's own look for the program beside it finds none in the test's folder.
        TaskListFileName = Folder.filePath(QStringLiteral("tasklist.otl"));
        WriteTaskFile(TaskListFileName, ATasks);
        ShowAddToTaskPlannerCommands(*Window, AInstalled);
        Page().FirstShow(AInstalled, ARunning);
        Window->ActionStates().Refresh();
        return *Window;
    }
    TTaskPlannerPage &Page() const { return *Window->TaskPlannerPage(); }
    QAction *Action(const char *AName) const { return Window->findChild<QAction *>(QLatin1String(AName)); }
    /// The command as the user reaches it: with the states of this moment.
    void Trigger(const char *AName) const
    {
        Window->ActionStates().Refresh();
        ASSERT_TRUE(Action(AName)->isEnabled()) << AName;
        Action(AName)->trigger();
    }
    bool Enabled(const char *AName) const
    {
        Window->ActionStates().Refresh();
        return Action(AName)->isEnabled();
    }
    QList<quint32> RowIDs() const
    {
        QList<quint32> ids;
        for (int i = 0; i < Page().Planner().Model().rowCount(); ++i)
            ids << Page().Planner().Model().Row(i).TaskID;
        return ids;
    }

    TServiceState Service;

private:
    QString FSavedTaskList;
};
