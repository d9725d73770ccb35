#pragma once
// The "Task Planner" page of the main window's transfer area: the task list lvTaskList, its
// popup menu, the page's commands as actions of the window, the connection timer and the
// service's start and stop. The logic is TTaskPlanner's; this class shows it.
#include "client/taskplanner/ovTaskPlanner.h"

#include <QList>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class TfrmFTPTrakonMain;
class TSortListView;

class TTaskPlannerPage : public QWidget
{
public:
    TTaskPlannerPage(TfrmFTPTrakonMain &AForm, std::unique_ptr<ITaskPlannerPipe> APipe, TTaskServiceControl AService,
                     QTimer &ACheckTimer);
    ~TTaskPlannerPage() override;

    TTaskPlanner &Planner() { return *FPlanner; }
    TSortListView *TaskList() const { return lvTaskList; }
    /// Shows what the service said of a task list from a backup; hidden without it.
    QLabel *Notice() const { return lblTaskListNotice; }
    QMenu *PopupMenu() const { return popTaskPlanner; }

    /// The first show: what the window found of the service, the connection and the list.
    void FirstShow(bool AInstalled, bool AStarted);
    /// Connects when not connected, re-reads the list and sets the service's actions.
    void ConnectTaskPlanner();
    /// The rows selected, in list order.
    QList<int> SelectedRows() const;
    void SelectRow(int ARow);
    /// One task through Task Properties, shown on the page when it was sent.
    void AddTask(const QString &ARemoteURL, const QString &ALocalName, const QString &ARemoteName, TTaskType AType);

private:
    QAction *Action(const char *AName) const;
    void CreateActions();
    void SetServiceActions();
    /// After a start or stop, and once it is done: the window's flag and the actions.
    void ServiceChanged();
    void ShowPage();
    void CheckTimer();
    void AfterChange();
    void ContextMenu(const QPoint &APos);

    TfrmFTPTrakonMain &FForm;
    std::unique_ptr<ITaskPlannerPipe> FPipe;
    std::unique_ptr<TTaskPlanner> FPlanner;
    QTimer &FCheckTimer;
    TSortListView *lvTaskList = nullptr;
    QLabel *lblTaskListNotice = nullptr;
    QMenu *popTaskPlanner = nullptr;
};

/// The first show of the window: the pane commands shown when the service is installed, then
/// the connection and the list.
void ShowTaskPlanner(TfrmFTPTrakonMain &AForm);
/// The site path of the remote pane's current site; empty without one.
QString CurrentSitePath(TfrmFTPTrakonMain &AForm);
/// The pipe of the real service.
std::unique_ptr<ITaskPlannerPipe> CreateServicePipe();
/// The service control of the real service program.
TTaskServiceControl ServiceProgramControl();
