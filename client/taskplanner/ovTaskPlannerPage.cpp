/*
 * Shows the task planner's state in a list and turns the page's commands into calls on it. Most
 * commands pass the selected rows to the planner and then bring the notice and the window's action
 * states up to date. Pipe messages, disconnects and the check timer take the same way: the planner
 * handles the event first, then the page refreshes from its fields. The planner works on the
 * page's pipe, and the list on the planner's model, so creation and teardown follow that order.
 */
#include "client/taskplanner/ovTaskPlannerPage.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovSortListView.h"
#include "client/taskplanner/ovServiceSocketWait.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsTaskService.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/tasks/ovTaskPlannerPipeClient.h"
#include "platform/core/Exception.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Zero-based, so the third tab of the window's transfer pages; it must follow the order in which
// those tabs are added.
constexpr int TaskPlannerPageIndex = 2;

class TServicePipe : public ITaskPlannerPipe
{
public:
    bool Connect(int AWaitMs) override { return FClient.Connect(AWaitMs); }
    bool Connected() const override { return FClient.Connected(); }
    bool Send(uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload) override
    {
        return FClient.Send(ACommand, AArgument, APayload);
    }
    uint32_t SendNewTask(uint32_t AProposedID, const QByteArray &ARecord) override
    {
        return FClient.SendNewTask(AProposedID, ARecord);
    }
    // The client is sender and context of both connections, so they end with it. Each call adds
    // another pair rather than replacing the last: a second Listen would deliver each message
    // twice.
    void Listen(std::function<void(uint32_t, uint32_t, const QByteArray &)> AOnMessage,
                std::function<void()> AOnDisconnect) override
    {
        QObject::connect(&FClient, &TTaskPlannerPipeClient::PipeMessage, &FClient, std::move(AOnMessage));
        QObject::connect(&FClient, &TTaskPlannerPipeClient::PipeDisconnect, &FClient, std::move(AOnDisconnect));
    }

private:
    TTaskPlannerPipeClient FClient;
};

// The service's own exception (no access to its manager) is shown as the program shows errors.
void ShowServiceError(const std::function<void()> &AStep)
{
    // Only this exception type is shown. Any other passes on to the SwallowExceptions that wraps
    // each command.
    try {
        AStep();
    } catch (const Exception &e) {
        Dialogs().MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK, 0);
    }
}

} // namespace

QString CurrentSitePath(TfrmFTPTrakonMain &AForm)
{
    const TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    // Without a storage, or with a storage that has no server info, the result is the empty path.
    const TRemoteServerInfo *site = storage ? storage->ServerInfo() : nullptr;
    return site ? TSiteStore::FullPathToProfile(site) : QString();
}

std::unique_ptr<ITaskPlannerPipe> CreateServicePipe()
{
    return std::make_unique<TServicePipe>();
}

TTaskServiceControl ServiceProgramControl()
{
    // The three functions stand in the order of the struct's fields: is it running, start, stop.
    return {[] { return IsTaskServiceRunning(); },
            [](QObject &AContext, std::function<void(bool)> ADone) {
                StartTaskServiceAsync(OpenTaskServiceBackend(), AContext,
                                      [&AContext, ADone = std::move(ADone)](bool ARuns) mutable {
                                          // A failed start is reported at once. After a good one
                                          // the answer waits for the service's socket, so that a
                                          // caller told "true" can go on to connect.
                                          if (!ARuns) {
                                              ADone(false);
                                              return;
                                          }
                                          // The callback is moved on into the second wait, which
                                          // is why the outer lambda is mutable; it can report only
                                          // once.
                                          AwaitServiceSocket(AContext, [ADone = std::move(ADone)] { ADone(true); });
                                      });
            },
            [](QObject &AContext, std::function<void(bool)> ADone) {
                StopTaskServiceAsync(OpenTaskServiceBackend(), AContext, std::move(ADone));
            }};
}

// The planner keeps working with the pipe it gets here, so FPipe must be declared before FPlanner:
// members are made in declaration order and destroyed in reverse.
TTaskPlannerPage::TTaskPlannerPage(TfrmFTPTrakonMain &AForm, std::unique_ptr<ITaskPlannerPipe> APipe,
                                   TTaskServiceControl AService, QTimer &ACheckTimer)
    : FForm(AForm),
      FPipe(std::move(APipe)),
      FPlanner(std::make_unique<TTaskPlanner>(GlobalTaskStorage(), *FPipe, std::move(AService))),
      FCheckTimer(ACheckTimer)
{
    setObjectName(QStringLiteral("tsTaskPlanner"));
    lvTaskList = new TSortListView(this);
    lvTaskList->setObjectName(QStringLiteral("lvTaskList"));
    lvTaskList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTaskList->setContextMenuPolicy(Qt::CustomContextMenu);
    FPlanner->Model().SetImages(&AForm);
    lvTaskList->setModel(&FPlanner->Model());
    // The list counts as sorted ascending by the task number from the start.
    lvTaskList->SortColumn = tlcTaskID;
    lvTaskList->SortOrder = 1;
    lvTaskList->DrawSort();
    // One width per column, in column order. The model is set before this because the header has
    // no sections without it. A column added without a width here would get 0.
    static constexpr int widths[TaskListColumnCount] = {70, 220, 150, 200, 100, 100, 170, 170, 90};
    for (int column = 0; column < TaskListColumnCount; ++column)
        lvTaskList->horizontalHeader()->resizeSection(column, widths[column]);
    lblTaskListNotice = new QLabel(this);
    lblTaskListNotice->setObjectName(QStringLiteral("lblTaskListNotice"));
    lblTaskListNotice->setWordWrap(true);
    // The notice is text from outside the page, so it is shown literally and never read as markup.
    lblTaskListNotice->setTextFormat(Qt::PlainText);
    lblTaskListNotice->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblTaskListNotice);
    layout->addWidget(lvTaskList);
    popTaskPlanner = new QMenu(this);
    popTaskPlanner->setObjectName(QStringLiteral("popTaskPlanner"));
    // Needs the popup menu and the planner, both in place by now; the double click below looks up
    // one of these actions by name.
    CreateActions();

    connect(lvTaskList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int AColumn) {
        lvTaskList->SortBy(AColumn);
    });
    // Goes through the action, so the double click and the menu entry share one path and its
    // exception handling.
    connect(lvTaskList, &QAbstractItemView::doubleClicked, this, [this] { Action("aTaskProperties")->trigger(); });
    connect(lvTaskList, &QWidget::customContextMenuRequested, this, &TTaskPlannerPage::ContextMenu);
    // Must come after setModel, which gives the view a new selection model; a connection made to
    // the earlier one would miss the selection.
    connect(lvTaskList->selectionModel(), &QItemSelectionModel::selectionChanged, &FForm.ActionStates(),
            &TActionStateRefresher::Schedule);
    // An exception must not leave a slot and run through Qt's event loop, so it ends here.
    connect(&FCheckTimer, &QTimer::timeout, this, [this] { SwallowExceptions([this] { CheckTimer(); }); });
    FPipe->Listen(
        [this](uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload) {
            FPlanner->PipeMessage(ACommand, AArgument, APayload);
            AfterChange();
        },
        [this] {
            FPlanner->PipeDisconnect();
            AfterChange();
        });
    // The source stays registered with the window and may be asked after the page has gone. The
    // guarded pointer is then null and the snapshot keeps its values.
    FForm.ActionStates().AddSource([page = QPointer<TTaskPlannerPage>(this)](TActionStateSnapshot &ASnapshot) {
        if (!page)
            return;
        ASnapshot.TaskPlannerConnected = page->FPlanner->Running;
        ASnapshot.TaskPlannerPaused = page->FPlanner->Paused;
        ASnapshot.SelectedTasks = page->FPlanner->Statuses(page->SelectedRows());
    });
}

TTaskPlannerPage::~TTaskPlannerPage()
{
    // The list is a child widget and is deleted by the base class, after FPlanner and its model
    // have gone. Detaching it first keeps it from reaching into a destroyed model.
    lvTaskList->setModel(nullptr);
}

QAction *TTaskPlannerPage::Action(const char *AName) const
{
    // Null when the window has no action of that name. SetServiceActions uses the result
    // unchecked, so its three actions must exist before it runs.
    return FForm.findChild<QAction *>(QLatin1String(AName));
}

void TTaskPlannerPage::CreateActions()
{
    // Each action belongs to the window and hangs in both the window's menu and the popup, in the
    // order of the calls below. The page is the connection's context, so an action that outlives
    // the page no longer runs its command, nor the planner reference captured in it.
    const auto command = [this](const char *AName, const char *ACaption, std::function<void()> ARun) {
        auto *action = new QAction(QString::fromUtf8(ACaption), &FForm);
        action->setObjectName(QLatin1String(AName));
        action->setProperty("Category", QStringLiteral("Task Planner"));
        connect(action, &QAction::triggered, this, [run = std::move(ARun)] { SwallowExceptions(run); });
        FForm.TaskPlannerMenu()->addAction(action);
        popTaskPlanner->addAction(action);
        return action;
    };
    TTaskPlanner &planner = *FPlanner;
    command("aNewTask", "New Task", [this, &planner] {
        ShowPage();
        // The returned row goes straight to SelectRow, which ignores one outside the list, so a
        // result such as -1 leaves the selection as it is.
        SelectRow(planner.NewTask(CurrentSitePath(FForm)));
    });
    command("aTaskProperties", "Task Properties", [this, &planner] {
        ShowPage();
        planner.TaskProperties(SelectedRows());
    });
    command("aDuplicateTask", "Duplicate Task", [this, &planner] {
        const QList<int> rows = SelectedRows();
        // Only the topmost selected row is duplicated: with rows 5 and 3 selected, the sorted list
        // starts with 3.
        if (!rows.isEmpty())
            SelectRow(planner.DuplicateTask(rows.first(), [this] { lvTaskList->clearSelection(); }));
    });
    command("aRunTask", "Run Task", [this, &planner] { planner.RunTasks(SelectedRows()); });
    command("aStopTask", "Stop Task", [this, &planner] { planner.StopTasks(SelectedRows()); });
    command("aDisableTask", "Disable Task", [this, &planner] {
        planner.DisableTasks(SelectedRows());
        AfterChange();
    });
    command("aDeleteTask", "Delete", [this, &planner] {
        planner.DeleteTasks(SelectedRows());
        AfterChange();
    });
    // Separators go into the popup only; the window's menu gets just the actions.
    popTaskPlanner->addSeparator();
    command("aRefreshTasks", "Refresh", [this] {
        ConnectTaskPlanner();
        FForm.ActionStates().Refresh();
    });
    command("aPauseTaskPlanner", "Pause", [this, &planner] {
        planner.PauseTaskPlanner();
        AfterChange();
    });
    command("aContinueTaskPlanner", "Continue", [this, &planner] {
        planner.ContinueTaskPlanner();
        AfterChange();
    });
    popTaskPlanner->addSeparator();
    // The window goes on while the service starts or stops; the page is told when it is done.
    command("aStartTaskService", "Start", [this, &planner] {
        ShowServiceError([this, &planner] { planner.StartService([this] { ServiceChanged(); }); });
        // Called here as well as from the callback: now the actions show that a change is under
        // way, later its outcome. It also runs after an error was shown, so the buttons follow the
        // planner's flags in that case too.
        ServiceChanged();
    });
    command("aStopTaskService", "Stop", [this, &planner] {
        ShowServiceError([this, &planner] { planner.StopService([this] { ServiceChanged(); }); });
        ServiceChanged();
    });
    // This action is not made here. It joins the popup only if the window already has it when the
    // page is built.
    if (QAction *log = Action("aViewTaskLog")) {
        popTaskPlanner->addSeparator();
        popTaskPlanner->addAction(log);
    }
    SetServiceActions();
}

void TTaskPlannerPage::FirstShow(bool AInstalled, bool AStarted)
{
    // Both flags are set before connecting, because the service actions are set from them at the
    // end of that call.
    FPlanner->ServiceInstalled = AInstalled;
    FPlanner->ServiceStarted = AStarted;
    ConnectTaskPlanner();
}

void TTaskPlannerPage::ConnectTaskPlanner()
{
    FPlanner->ConnectTaskPlanner();
    SetServiceActions();
}

void TTaskPlannerPage::ServiceChanged()
{
    // The window's own flag is set from the planner's, which is the one the start and stop act on.
    FForm.SetTaskServiceStarted(FPlanner->ServiceStarted);
    SetServiceActions();
    AfterChange();
}

void TTaskPlannerPage::SetServiceActions()
{
    // While a start or stop is under way both are off, so a second cannot be asked for. Otherwise
    // exactly one is on: installed and not running enables Start, installed and running enables
    // Stop. Refresh needs only the installation.
    const bool installed = FPlanner->ServiceInstalled;
    const bool idle = !FPlanner->ServiceChanging;
    Action("aStartTaskService")->setEnabled(installed && idle && !FPlanner->Running);
    Action("aStopTaskService")->setEnabled(installed && idle && FPlanner->Running);
    Action("aRefreshTasks")->setEnabled(installed);
}

void TTaskPlannerPage::CheckTimer()
{
    // The timer rests during the check, so a slow check is not entered again by its own tick. The
    // interval counts anew from the end of the check.
    FCheckTimer.stop();
    FPlanner->CheckConnection();
    SetServiceActions();
    FCheckTimer.start();
    AfterChange();
}

void TTaskPlannerPage::AfterChange()
{
    lblTaskListNotice->setText(FPlanner->TaskListNotice);
    // An empty notice hides the label, so that it takes no room above the list.
    lblTaskListNotice->setVisible(!FPlanner->TaskListNotice.isEmpty());
    FForm.ActionStates().Schedule();
}

void TTaskPlannerPage::ShowPage()
{
    FForm.TransferPages()->setCurrentIndex(TaskPlannerPageIndex);
}

QList<int> TTaskPlannerPage::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : lvTaskList->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model gives the rows in no promised order; after picking row 5 and then row 2
    // the commands still get 2, 5.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TTaskPlannerPage::SelectRow(int ARow)
{
    // With three tasks, rows 0 to 2 are accepted. An empty list accepts none.
    if (ARow < 0 || ARow >= FPlanner->Model().rowCount())
        return;
    // Replaces the earlier selection with the whole row. The current index is moved as well, so
    // that keyboard steps start from this row.
    lvTaskList->selectionModel()->select(FPlanner->Model().index(ARow, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvTaskList->setCurrentIndex(FPlanner->Model().index(ARow, 0));
}

void TTaskPlannerPage::AddTask(const QString &ARemoteURL, const QString &ALocalName, const QString &ARemoteName,
                               TTaskType AType)
{
    FPlanner->AddTask(ARemoteURL, ALocalName, ARemoteName, AType);
    AfterChange();
}

void TTaskPlannerPage::ContextMenu(const QPoint &APos)
{
    // The items are chosen before the menu opens. The position comes in the viewport's
    // coordinates, so it is mapped from there; mapping from the list itself would be off by the
    // header's height.
    FForm.ActionStates().ShowOnlyEnabledItems(popTaskPlanner);
    popTaskPlanner->popup(lvTaskList->viewport()->mapToGlobal(APos));
}
