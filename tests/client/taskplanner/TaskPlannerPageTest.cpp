// The Task Planner page in the main window, offscreen, on a scripted pipe and service.
#include "TaskPlannerPageTesting.h"

#include "client/panes/ovSortListView.h"
#include "client/transfers/ovTransferView.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

namespace {

// Drives the Task Planner page inside the main window and checks action states, rows and the
// messages written to the pipe. ShowPlannerWindow writes a task file, builds the window on a
// scripted pipe and service and shows the page. Trigger and Enabled refresh the action states
// before they use them, while Action reads the state as it was last worked out. Messages of the
// service come in through Service.Pipe.Deliver, and what the client wrote collects in
// Service.Pipe.Sent.
TEST_F(TaskPlannerPageTest, InstalledButNotRunningOffersStartOnly)
{
    // The task file holds two tasks, but without a connection the list stays empty.
    ShowPlannerWindow(true, false, {{1}, {2}});
    EXPECT_EQ(Page().Planner().Model().rowCount(), 0);
    EXPECT_TRUE(Action("aStartTaskService")->isEnabled());
    EXPECT_FALSE(Action("aStopTaskService")->isEnabled());
    EXPECT_TRUE(Action("aRefreshTasks")->isEnabled());
    EXPECT_FALSE(Enabled("aNewTask"));
    EXPECT_FALSE(Enabled("aPauseTaskPlanner"));

    // The scripted service answers at once, so the connection and the rows can be checked right
    // after the trigger.
    Trigger("aStartTaskService");
    EXPECT_TRUE(Window->TaskServiceStarted());
    EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2}));
    EXPECT_FALSE(Action("aStartTaskService")->isEnabled());
    EXPECT_TRUE(Action("aStopTaskService")->isEnabled());
    EXPECT_TRUE(Enabled("aNewTask"));
    EXPECT_TRUE(Enabled("aPauseTaskPlanner"));

    Trigger("aStopTaskService");
    EXPECT_FALSE(Window->TaskServiceStarted());
    // Stopping the service by command empties the list, unlike a connection that drops by itself.
    EXPECT_EQ(Page().Planner().Model().rowCount(), 0);
    EXPECT_FALSE(Enabled("aNewTask"));
}

TEST_F(TaskPlannerPageTest, TheTimerConnectsAServiceStartedElsewhere)
{
    ShowPlannerWindow(true, false, {{1}});
    // Only the pipe comes up; the scripted service control still says that nothing runs. The
    // connection alone has to switch the actions.
    Service.Pipe.ServiceUp = true;
    QTimer *timer = nullptr;
    // The timer has no handle here and is found by its interval of 5000 ms, so a change of that
    // interval has to be made here too.
    for (QTimer *candidate : Window->findChildren<QTimer *>()) {
        if (candidate->interval() == 5000)
            timer = candidate;
    }
    ASSERT_NE(timer, nullptr);
    // Shortened so that the test does not wait five seconds for the first tick.
    timer->setInterval(1);
    // A connection that never comes ends the loop after ten seconds and fails the check below,
    // where an open loop would hang.
    const QDeadlineTimer deadline(10000);
    while (!Page().Planner().Running && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(Page().Planner().Running);
    EXPECT_TRUE(Enabled("aNewTask"));
    EXPECT_FALSE(Action("aStartTaskService")->isEnabled());
    EXPECT_EQ(Page().Planner().Model().rowCount(), 0) << "the list waits for Refresh";

    Trigger("aRefreshTasks");
    EXPECT_EQ(RowIDs(), (QList<quint32>{1}));

    Service.Pipe.Drop();
    EXPECT_FALSE(Page().Planner().Running);
    EXPECT_FALSE(Enabled("aNewTask"));
    EXPECT_EQ(RowIDs(), (QList<quint32>{1})) << "the rows of the last connection stay";
}

TEST_F(TaskPlannerPageTest, BroadcastsRefreshRowsAndActionStates)
{
    ShowPlannerWindow(true, true, {{1}, {2}});
    // Row index 1 is task 2, the task the next broadcasts are about.
    Page().SelectRow(1);
    EXPECT_FALSE(Enabled("aStopTask"));
    EXPECT_TRUE(Enabled("aDisableTask"));
    // The record changes the selected task in place, and the actions follow without a new
    // selection.
    Service.Pipe.Deliver(cmdTaskData, 2, TaskRecord({2, TTaskStatus::tsActive}));
    EXPECT_TRUE(Enabled("aStopTask"));
    Service.Pipe.Deliver(cmdTaskData, 2, TaskRecord({2, TTaskStatus::tsCompleted}));
    EXPECT_FALSE(Enabled("aDisableTask")) << "nothing to disable on a completed task";

    // Argument 0 says that the scheduler is paused, so Continue takes the place of Pause.
    Service.Pipe.Deliver(cmdTaskPlannerState, 0);
    EXPECT_TRUE(Enabled("aContinueTaskPlanner"));
    EXPECT_FALSE(Enabled("aPauseTaskPlanner"));

    // Completed and marked to be deleted after completion: the row goes instead of showing the new
    // status.
    Service.Pipe.Deliver(cmdTaskData, 1, TaskRecord({1, TTaskStatus::tsCompleted}, [](TOrvoFTPTask &ATask) {
                             ATask.DeleteCompleted = true;
                         }));
    EXPECT_EQ(RowIDs(), (QList<quint32>{2}));
}

TEST_F(TaskPlannerPageTest, ATaskListFromABackupIsShownAsTheServiceSaysIt)
{
    ShowPlannerWindow(true, true, {{1}});
    // isHidden asks about the notice itself. isVisible would also be false while a parent is not
    // shown, for instance on a page behind another tab.
    EXPECT_TRUE(Page().Notice()->isHidden());
    const QString notice = QStringLiteral("The task file could not be read (kept as /x/tasklist.otl.damaged-1); "
                                          "the tasks of its backup /x/tasklist.bck were loaded");
    // The text travels as UTF-8 in the payload and is shown word for word.
    Service.Pipe.Deliver(cmdTaskListRestored, 0, notice.toUtf8());
    EXPECT_FALSE(Page().Notice()->isHidden());
    EXPECT_EQ(Page().Notice()->text(), notice);
    // It holds for the service that said it.
    Service.Pipe.Drop();
    EXPECT_TRUE(Page().Notice()->isHidden());
}

TEST_F(TaskPlannerPageTest, HeaderClicksSortTheRows)
{
    // The ids and the names give different orders, and the capital in "/C" would bring it to the
    // front if letter case counted.
    ShowPlannerWindow(true, true, {{3, {}, "/b"}, {10, {}, "/a"}, {2, {}, "/C"}});
    QHeaderView *header = Page().TaskList()->horizontalHeader();
    // Emitting the signal stands in for a click. A click on the column already sorted by turns the
    // direction, so the first one gives descending order; a click on another column starts
    // ascending.
    emit header->sectionClicked(tlcTaskID);
    EXPECT_EQ(RowIDs(), (QList<quint32>{10, 3, 2})) << "the list counts as sorted by number from the start";
    emit header->sectionClicked(tlcTaskID);
    EXPECT_EQ(RowIDs(), (QList<quint32>{2, 3, 10}));
    emit header->sectionClicked(tlcLocalName);
    EXPECT_EQ(RowIDs(), (QList<quint32>{10, 3, 2}));
}

TEST_F(TaskPlannerPageTest, CommandsGoOverThePipe)
{
    // Only task 1 is active, so Stop sends a message for it alone although both rows are selected.
    ShowPlannerWindow(true, true, {{1, TTaskStatus::tsActive}, {2}});
    Page().TaskList()->selectAll();
    for (const char *name : {"aRunTask", "aStopTask", "aPauseTaskPlanner", "aContinueTaskPlanner"})
        Trigger(name);
    const QString magic = QString::number(PipeMessageMagic);
    // Each entry reads command:argument. Run goes from the last row up, and the argument is the
    // task id; pause and continue concern no single task and carry the fixed number
    // PipeMessageMagic.
    EXPECT_EQ(Service.Pipe.SentHeaders(),
              (QStringList{"2:2", "2:1", "3:1", QStringLiteral("16:") + magic, QStringLiteral("17:") + magic}));

    Service.Pipe.Sent.clear();
    // A dialog has to be announced before the command that opens it, because the scripted answer
    // is used during the call.
    Dialogs.Expect(QStringLiteral("ExecuteTaskWizard"), mrOk);
    Trigger("aNewTask");
    EXPECT_EQ(Window->TransferPages()->currentWidget(), &Page());
    EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2, 3}));
    EXPECT_EQ(Page().SelectedRows(), QList<int>{2}) << "the new task's row is selected";
    EXPECT_EQ(Service.Pipe.SentHeaders(), QStringList{"6:3"});

    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk);
    // Works on the row the new task left selected, and the copy is then selected in its turn.
    Trigger("aDuplicateTask");
    EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2, 3, 4}));
    EXPECT_EQ(Page().SelectedRows(), QList<int>{3});

    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk);
    // The double click is emitted directly and does not pass through Trigger, so the action states
    // are refreshed by hand first.
    Window->ActionStates().Refresh();
    emit Page().TaskList()->doubleClicked(Page().TaskList()->model()->index(3, 0));
    // The properties of row 3 were accepted, which sends task 4 to the service.
    EXPECT_EQ(Service.Pipe.SentHeaders().last(), QStringLiteral("1:4"));
}

TEST_F(TaskPlannerPageTest, ThePopupShowsEnabledCommandsOnly)
{
    ShowPlannerWindow(true, true, {{1}});
    // Changes which items the menu holds, so the checks below look at its list of actions and not
    // at their enabled state.
    Window->ActionStates().ShowOnlyEnabledItems(Page().PopupMenu());
    const QList<QAction *> items = Page().PopupMenu()->actions();
    EXPECT_TRUE(items.contains(Action("aNewTask")));
    EXPECT_FALSE(items.contains(Action("aTaskProperties"))) << "no row selected";
    EXPECT_FALSE(items.contains(Action("aStartTaskService")));
    EXPECT_TRUE(items.contains(Action("aStopTaskService")));
}

TEST_F(TaskPlannerPageTest, WithoutTheServiceTheEntriesStayHidden)
{
    ShowPlannerWindow(false, false, {});
    EXPECT_FALSE(Window->TaskServiceInstalled()) << "no service program lies beside this test program";
    EXPECT_FALSE(Window->TaskPlannerMenu()->menuAction()->isVisible());
    // The scheduling entries outside the planner's own menu have to be hidden as well.
    EXPECT_FALSE(Action("aUploadSchedule")->isVisible());
    EXPECT_FALSE(Action("actRemoteExplorerDownloadSchedule")->isVisible());
    EXPECT_FALSE(Action("aRefreshTasks")->isEnabled());
    EXPECT_FALSE(Action("aStartTaskService")->isEnabled());
}

TEST_F(TaskPlannerPageTest, TheWindowsHooksReachThePage)
{
    ShowPlannerWindow(true, true, {});
    // A plain TMainFormHooks, so the program's own steps run and not the recording ones of the
    // window.
    TMainFormHooks hooks;
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, QStringLiteral("/home/user/a.txt"));
    hooks.AddTask(*Window, QStringLiteral("\\\\ovp\\Site\\"), QStringLiteral("/home/user/a.txt"),
                  QStringLiteral("/pub/a.txt"), ttGet);
    EXPECT_EQ(Page().Planner().Model().rowCount(), 1) << "the close prompt's answer adds the task";

    hooks.Run(TMainFormStep::UpdateTaskPlannerSettings, *Window);
    // Stops the test here if nothing was sent, because last() must not be called on an empty list.
    ASSERT_FALSE(Service.Pipe.Sent.isEmpty());
    EXPECT_EQ(Service.Pipe.Sent.last().Command, uint32_t(cmdTaskPlannerSettings));
}

TEST_F(TaskPlannerPageTest, QueueItemsBecomeTasks)
{
    ShowPlannerWindow(true, true, {});
    TTaskInfo *item = Window->Transfers().QueueContainer()->TaskInfoItems().Add();
    item->LocalFile = QStringLiteral("/home/user/big.iso");
    item->RemoteURL = QStringLiteral("/pub/big.iso");
    // No saved site has this name. The profile still becomes the RemoteURL of the task, and the
    // item's own RemoteURL becomes its RemoteName.
    item->ProfileName = QStringLiteral("\\\\ovp\\Unknown\\");
    item->TaskType = ttGet;
    // The container owns the item list, but the view shows only what its model is given, and the
    // action needs a selected row.
    Window->Transfers().QueueView()->Model().AddNode(item);
    Window->Transfers().QueueView()->SelectRow(0, true);
    EXPECT_TRUE(Enabled("aQueueAddToTaskPlanner"));
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, QStringLiteral("/home/user/big.iso"));
    Trigger("aQueueAddToTaskPlanner");
    ASSERT_EQ(Service.Pipe.Sent.size(), 1);
    TOrvoFTPTask sent;
    TaskFromStream(Service.Pipe.Sent.first().Payload, sent);
    EXPECT_EQ(sent.RemoteName, QStringLiteral("/pub/big.iso"));
    EXPECT_EQ(sent.RemoteURL, QStringLiteral("\\\\ovp\\Unknown\\"));
    EXPECT_EQ(sent.TaskType, ttGet);
}

} // namespace
