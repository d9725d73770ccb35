// The Task Planner page against the real service: start and stop, the timer's connection, every
// command of the page, the delete questions, a task run seen through broadcasts, and the three
// "Add to Task Planner" commands, each checked on the service's side.
#include "ServicePageTesting.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovSortListView.h"
#include "client/transfers/ovTransferView.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/ui/ovPasswordPrompt.h"
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/fixtures/SilentPort.h"

#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

namespace {

// Installed and started are checked apart: being installed is enough to show the planner menu and
// both schedule commands, while being started decides which of Start, Stop and New Task are
// enabled.
TEST_F(ServicePageTest, InstalledAndStoppedThenStartFillsThePageAndStopEmptiesIt)
{
    if (RanAsTestAccount())
        return;
    // The two rows expected after the start come from this file, so it is written before the
    // service is started.
    WriteIdleTasks({{1}, {2}});
    ShowPlannerWindow();
    EXPECT_TRUE(Window->TaskServiceInstalled());
    EXPECT_TRUE(Window->TaskPlannerMenu()->menuAction()->isVisible());
    EXPECT_TRUE(Action("aUploadSchedule")->isVisible());
    EXPECT_TRUE(Action("actRemoteExplorerDownloadSchedule")->isVisible());
    EXPECT_FALSE(Window->TaskServiceStarted());
    // The file already holds two tasks, yet the page stays empty: its rows come from the service,
    // not from the file.
    EXPECT_EQ(Page().Planner().Model().rowCount(), 0);
    EXPECT_TRUE(Action("aStartTaskService")->isEnabled());
    EXPECT_FALSE(Action("aStopTaskService")->isEnabled());
    EXPECT_FALSE(Enabled("aNewTask"));

    Trigger("aStartTaskService");
    // The service may report that it runs a moment before it listens: the timer connects then,
    // and the task list comes after the connection.
    ASSERT_TRUE(Wait([this] {
        return !Page().Planner().ServiceChanging && Page().Planner().Running && Page().Planner().Model().rowCount() == 2;
    }));
    EXPECT_TRUE(IsTaskServiceRunning());
    EXPECT_TRUE(Window->TaskServiceStarted());
    EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2}));
    EXPECT_FALSE(Action("aStartTaskService")->isEnabled());
    EXPECT_TRUE(Action("aStopTaskService")->isEnabled());
    EXPECT_TRUE(Enabled("aNewTask"));

    Trigger("aStopTaskService");
    // The checks after this have no wait of their own, so the rows must be gone and the commands
    // switched by the time ServiceChanging clears.
    ASSERT_TRUE(Wait([this] { return !Page().Planner().ServiceChanging; }));
    EXPECT_FALSE(IsTaskServiceRunning());
    EXPECT_FALSE(Window->TaskServiceStarted());
    EXPECT_EQ(Page().Planner().Model().rowCount(), 0);
    EXPECT_TRUE(Action("aStartTaskService")->isEnabled());
}

// Starting and stopping take a while: the window's events go on meanwhile, and neither command
// can be given again until the first is done.
TEST_F(ServicePageTest, TheWindowRunsOnWhileTheServiceStartsOrStops)
{
    if (RanAsTestAccount())
        return;
    WriteIdleTasks({{1}});
    ShowPlannerWindow();
    // The order matters: the stop round needs the service that the start round left running.
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "start" : "stop");
        const char *command = start ? "aStartTaskService" : "aStopTaskService";
        ASSERT_TRUE(Enabled(command));
        bool fired = false;
        bool underWay = false;
        // The timer is queued before the command is triggered and can fire only when events are
        // processed. If the command held the thread until the service had changed, the lambda
        // would run too late and underWay would stay false.
        QTimer::singleShot(0, Window.get(), [&] {
            fired = true;
            // Under way means that Running still has its old value, false in the start round and
            // true in the stop round, while both commands are disabled.
            underWay = Page().Planner().Running != start && !Action("aStartTaskService")->isEnabled() &&
                       !Action("aStopTaskService")->isEnabled();
        });
        Action(command)->trigger();
        // Waiting for fired as well makes sure that the lambda has written underWay before it is
        // checked, and that it runs while the locals it refers to still exist.
        ASSERT_TRUE(Wait([&] { return fired && !Page().Planner().ServiceChanging; }));
        EXPECT_TRUE(underWay) << "the window's timer fired only once the service was there";
        // A service may report that it runs a moment before it listens: the timer connects then.
        EXPECT_TRUE(Wait([&] { return Page().Planner().Running == start; }));
        EXPECT_EQ(IsTaskServiceRunning(), start);
    }
}

TEST_F(ServicePageTest, TheTimerConnectsAServiceStartedElsewhereAndRefreshShowsTheList)
{
    if (RanAsTestAccount())
        return;
    WriteIdleTasks({{1}});
    ShowPlannerWindow();
    ASSERT_FALSE(Page().Planner().Running);
    // The service is started without the page's command, so the page can learn of it only from its
    // periodic check. The 30 seconds allowed below leave room for several of these checks.
    StartServiceElsewhere();
    // The check runs every five seconds.
    ASSERT_TRUE(Wait([this] { return Page().Planner().Running; }, 30000));
    EXPECT_TRUE(Enabled("aNewTask"));
    EXPECT_EQ(Page().Planner().Model().rowCount(), 0) << "the list waits for Refresh";
    Trigger("aRefreshTasks");
    // There is no wait here: the refreshed list must be in the model when Trigger returns.
    EXPECT_EQ(RowIDs(), QList<quint32>{1});
}

// The steps build on one another: the new task takes number 3, so the duplicate gets 4, and task 2
// is left alone until it is run. Rows are compared at once, but the service's file is polled with
// WaitSaved, because the service saves in its own time.
TEST_F(ServicePageTest, EveryCommandReachesTheService)
{
    if (RanAsTestAccount())
        return;
    // Task 2 runs against a site that never answers, so it stays active until stopped.
    const TSilentPort silent;
    const QString sites = SandboxPath(QStringLiteral("sites.bin"));
    TTaskServer::WriteTaskSite(sites, TRemoteConnectionProtocol::rcpFTP, silent.Port(), QStringLiteral("user"),
                               QStringLiteral("secret"), QString());
    TOrvoFTPTaskStorage tasks;
    AddIdleTask(tasks, {1, {}, "/a"});
    // The reference points to the task inside the storage, so what is set through it before
    // SaveToFile ends up in the file.
    TOrvoFTPTask &hanging = AddIdleTask(tasks, {2, {}, "/b"});
    // ServerID and TaskFile tie task 2 to the site just written, whose port is the silent one.
    // Task 1 is not given a site here because this test never runs it.
    hanging.ServerID = TTaskServer::ServerID();
    hanging.TaskFile = sites;
    tasks.SaveToFile(TaskListFileName);
    // With the service running before the window is shown, the page has the list straight away,
    // and the row check below needs neither a wait nor a Refresh.
    StartServiceElsewhere();
    ShowPlannerWindow();
    ASSERT_EQ(RowIDs(), (QList<quint32>{1, 2}));

    // New task: the wizard's task under the next number.
    Dialogs.Expect(QStringLiteral("ExecuteTaskWizard"), mrOk);
    Trigger("aNewTask");
    EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2, 3}));
    EXPECT_TRUE(WaitSaved(3, [](const TOrvoFTPTask *ATask) { return ATask != nullptr; }));

    // Properties: what the dialog changed.
    SelectTasks({1});
    // The dialog is expected before the command is triggered, since it comes up while the command
    // runs. Then plays the user's part by editing the task behind row 1, and mrOk makes the
    // command pass the change on to the service.
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, QStringLiteral("/a")).Then = [this] {
        Page().Planner().TaskOfRow(Page().Planner().Model().FindRow(1))->Comments = QStringLiteral("changed");
    };
    Trigger("aTaskProperties");
    EXPECT_TRUE(WaitSaved(1, [](const TOrvoFTPTask *ATask) { return ATask && ATask->Comments == "changed"; }));

    // Duplicate: a fresh pending copy under a new number.
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, QStringLiteral("/a"));
    // Task 1 is still the selection from the Properties step, which is why both the dialog and the
    // copy show "/a".
    Trigger("aDuplicateTask");
    EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2, 3, 4}));
    EXPECT_TRUE(WaitSaved(4, [](const TOrvoFTPTask *ATask) {
        return ATask && ATask->LocalName == "/a" && ATask->Status() == TTaskStatus::tsPending;
    }));

    SelectTasks({1});
    Trigger("aDisableTask");
    EXPECT_TRUE(WaitSaved(1, [](const TOrvoFTPTask *ATask) { return ATask && ATask->Status() == TTaskStatus::tsDisabled; }));

    // Run: the service's task connects and the row turns active; Stop ends it.
    SelectTasks({2});
    Trigger("aRunTask");
    // The accepted connection proves that the service itself ran the task. It is kept open until
    // the stopped status has been seen; closing it earlier could end the task without the Stop
    // command.
    const int connection = silent.Accept();
    // A failure here does not end the test, so connection may be negative further down and is
    // checked before it is closed.
    EXPECT_GE(connection, 0) << "the task never connected";
    EXPECT_TRUE(Wait([this] { return Cell(2, tlcStatus) == TaskText(strsActive); }));
    SelectTasks({2});
    Trigger("aStopTask");
    // Stop is checked on both sides: first in the service's file, then on the row, which changes
    // without a Refresh.
    EXPECT_TRUE(WaitSaved(2, [](const TOrvoFTPTask *ATask) { return ATask && ATask->Status() == TTaskStatus::tsStopped; }));
    EXPECT_TRUE(Wait([this] { return Cell(2, tlcStatus) == TaskText(strsStopped); }));
    if (connection >= 0)
        ::close(connection);

    // Pause and Continue, as a new client hears the service.
    Trigger("aPauseTaskPlanner");
    EXPECT_TRUE(ServiceHeard(false));
    Trigger("aContinueTaskPlanner");
    EXPECT_TRUE(ServiceHeard(true));
}

// The cases share one service and one list, so their order counts: seven rows become 4 to 7, then
// 4 and 6, then only 6. Questions come from the last selected row upwards, so selecting 5, 6, 7
// asks for "/g", "/f", "/e".
TEST_F(ServicePageTest, DeleteAsksForUnfinishedTasksOnly)
{
    if (RanAsTestAccount())
        return;
    WriteIdleTasks({{1, {}, "/a"},
                    {2, TTaskStatus::tsStopped, "/b"},
                    {3, TTaskStatus::tsError, "/c"},
                    {4, TTaskStatus::tsCompleted, "/d"},
                    {5, {}, "/e"},
                    {6, {}, "/f"},
                    {7, {}, "/g"}});
    StartServiceElsewhere();
    ShowPlannerWindow();
    ASSERT_EQ(RowIDs(), (QList<quint32>{1, 2, 3, 4, 5, 6, 7}));
    // The local name in the expected text ties each answer to one task, so a question asked for
    // the wrong task or in the wrong order does not match.
    const auto answer = [this](TModalResult AResult, const char *ALocal) {
        Dialogs.Expect(QStringLiteral("TaskDialog"), AResult, QStringLiteral("Local name: ") + QLatin1String(ALocal));
    };
    const auto gone = [](const TOrvoFTPTask *ATask) { return ATask == nullptr; };
    const struct
    {
        const char *Name;
        QList<quint32> Selected;
        std::function<void()> Answers;
        // Deleted is checked in the service's file and Rows on the page, so a row that vanishes
        // only from the view is not enough.
        QList<quint32> Deleted;
        QList<quint32> Rows;
    } cases[] = {
        {"Delete All at the first of three", {1, 2, 3}, [&] { answer(mrYesToAll, "/c"); }, {1, 2, 3}, {4, 5, 6, 7}},
        {"No skips one", {5, 6, 7}, [&] { answer(mrYes, "/g"); answer(mrNo, "/f"); answer(mrYes, "/e"); }, {5, 7}, {4, 6}},
        {"a completed task goes without a question", {4}, [] {}, {4}, {6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        SelectTasks(c.Selected);
        c.Answers();
        Trigger("aDeleteTask");
        EXPECT_EQ(RowIDs(), c.Rows);
        for (const quint32 id : c.Deleted)
            EXPECT_TRUE(WaitSaved(id, gone)) << id;
    }
    // Task 6 was answered with No. By now the deletions of 5, 7 and 4 have been seen in the file,
    // so it was saved after that answer and still holds task 6.
    EXPECT_NE(Saved(6), nullptr);
}

TEST_F(ServicePageTest, ARunShowsOnTheRowThroughBroadcastsAlone)
{
    if (RanAsTestAccount(true, {QStringLiteral("kept.txt"), QStringLiteral("once.txt")}))
        return;
    const QString sites = SandboxPath(QStringLiteral("sites.bin"));
    TTaskServer::WriteTaskSite(sites, TRemoteConnectionProtocol::rcpFTP, Ftp()[0].toUShort(), Ftp()[1], Ftp()[2],
                               QString());
    TOrvoFTPTaskStorage tasks;
    // The two tasks are set up alike except for DeleteCompleted: 10 must stay on the page as
    // completed, 11 must leave it.
    for (const auto &[id, name, deleteAfter] : {std::tuple{10u, "kept.txt", false}, std::tuple{11u, "once.txt", true}}) {
        TOrvoFTPTask &task = AddIdleTask(tasks, {id});
        task.ServerID = TTaskServer::ServerID();
        task.TaskFile = sites;
        task.ScheduleTask = stOnce;
        task.LocalName = SandboxPath(QStringLiteral("local/")) + QLatin1String(name);
        task.RemoteName = QLatin1String(name);
        task.DeleteCompleted = deleteAfter;
    }
    // A one-off task done before: no next start.
    TOrvoFTPTask &done = AddIdleTask(tasks, {12, TTaskStatus::tsCompleted});
    done.ScheduleTask = stOnce;
    // The only start lies in the past and the task is completed, so its next time reads "Never".
    done.StartDate = Now() - 1;
    done.StartTime = done.StartDate;
    tasks.SaveToFile(TaskListFileName);
    ASSERT_TRUE(QDir().mkpath(SandboxPath(QStringLiteral("local"))));
    StartServiceElsewhere();
    ShowPlannerWindow();
    ASSERT_EQ(RowIDs(), (QList<quint32>{10, 11, 12}));
    EXPECT_EQ(Cell(12, tlcNextTime), QStringLiteral("Never"));
    QStringList statuses;
    // Connected before the run so that a short active phase is not missed, as it could be by
    // polling. Repeated signals with the same status are dropped, which leaves one entry for each
    // change of task 10's status.
    QObject::connect(&Page().Planner().Model(), &QAbstractItemModel::dataChanged, [&] {
        if (!statuses.isEmpty() && statuses.last() == Cell(10, tlcStatus))
            return;
        statuses << Cell(10, tlcStatus);
    });

    SelectTasks({10});
    Trigger("aRunTask");
    ASSERT_TRUE(Wait([this] { return Cell(10, tlcStatus) == TaskText(strsCompleted); }));
    EXPECT_EQ(statuses, (QStringList{TaskText(strsActive), TaskText(strsCompleted)}));
    QFile kept(SandboxPath(QStringLiteral("local/kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The expected content is the file's own name, so an empty file or the other task's file would
    // fail here.
    EXPECT_EQ(kept.readAll(), "kept.txt");

    // A one-off task that is deleted once completed leaves the page.
    SelectTasks({11});
    Trigger("aRunTask");
    // FindRow gives a negative row once the task is gone. No Refresh is triggered, so the removal
    // has to come from the service.
    EXPECT_TRUE(Wait([this] { return Page().Planner().Model().FindRow(11) < 0; }));
    EXPECT_EQ(RowIDs(), (QList<quint32>{10, 12}));
}

TEST_F(ServicePageTest, AddToTaskPlannerFromBothPanesAndTheQueue)
{
    if (RanAsTestAccount(true, {QStringLiteral("pub/a.txt"), QStringLiteral("pub/b.txt")}))
        return;
    const QString upload = SandboxPath(QStringLiteral("local/up"));
    ASSERT_TRUE(QDir().mkpath(upload));
    // The service starts with an empty list, so the tasks added below are numbered from 1 in the
    // order of the commands.
    WriteIdleTasks({});
    StartServiceElsewhere();
    ShowPlannerWindow();
    ASSERT_TRUE(Page().Planner().Running);
    TRemoteServerInfo *site = AddSite(QStringLiteral("pyftpdlib"), Ftp()[0].toUShort(), Ftp()[1], Ftp()[2]);
    // The site's path names it in the sites file.
    PersonalServers()->SaveToFile(GetServersFileName(true, false));
    ASSERT_TRUE(Connect(site)) << Log().toStdString();
    ASSERT_TRUE(GotoDirectory(*Window, QStringLiteral("/pub")));
    const auto saved = [](quint32 ATaskID) {
        EXPECT_TRUE(WaitSaved(ATaskID, [](const TOrvoFTPTask *ATask) { return ATask != nullptr; })) << ATaskID;
        const std::shared_ptr<TOrvoFTPTask> task = Saved(ATaskID);
        // A task that was never saved gives an empty list, so the comparison fails instead of a
        // null pointer being followed.
        return task ? QStringList{task->LocalName, task->RemoteName, QString::number(task->TaskType), task->RemoteURL}
                    : QStringList();
    };
    const QString sitePath = QStringLiteral("\\\\ovp\\pyftpdlib\\");

    // The local folder, from the folder tree after a right click beside its folders.
    TLocalExplorer *local = Window->LocalExplorer();
    local->SetSelectedFolder(upload);
    ASSERT_EQ(local->SelectedLocalFolder(), upload + u'/');
    // The stub keeps the request below from opening a menu that the test would have to close.
    local->ShowPopup = [](QMenu *, const QPoint &) {};
    // Collapsing the tree frees the bottom of the viewport, so the point chosen there hits no
    // folder; the check on indexAt confirms it.
    local->Dirs()->collapseAll();
    const QPoint besideTheFolders(1, local->Dirs()->viewport()->height() - 1);
    ASSERT_FALSE(local->Dirs()->indexAt(besideTheFolders).isValid());
    emit local->Dirs()->customContextMenuRequested(besideTheFolders);
    ASSERT_FALSE(local->RightClickFolder().isEmpty());
    local->Dirs()->setFocus();
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, upload);
    Trigger("aUploadSchedule");
    // The remote name is the open remote folder plus the local folder's own name: "/pub" and "up"
    // give "/pub/up/". Both paths end in a slash because the task is for a folder.
    EXPECT_EQ(saved(1), (QStringList{upload + u'/', QStringLiteral("/pub/up/"), QString::number(ttPut), sitePath}));
    EXPECT_TRUE(local->RightClickFolder().isEmpty()) << "the right-click folder is forgotten";

    // Two remote files: one task each.
    local->SetSelectedFolder(SandboxPath(QStringLiteral("local")));
    TSortListView *files = Pane().Files();
    const auto &rows = Pane().ActivePage()->FileRows()->Rows();
    // The index in Rows() is also used as the view's row, so both must be in the same order.
    // Select without Clear adds each row to the selection, so both files end up selected.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Caption.endsWith(QStringLiteral(".txt")))
            files->selectionModel()->select(files->model()->index(int(i), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    ASSERT_EQ(files->selectionModel()->selectedRows().size(), 2);
    files->setFocus();
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, QStringLiteral("a.txt"));
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, QStringLiteral("b.txt"));
    Trigger("actRemoteExplorerDownloadSchedule");
    const QString localFolder = SandboxPath(QStringLiteral("local/"));
    EXPECT_EQ(saved(2), (QStringList{localFolder + "a.txt", "/pub/a.txt", QString::number(ttGet), sitePath}));
    EXPECT_EQ(saved(3), (QStringList{localFolder + "b.txt", "/pub/b.txt", QString::number(ttGet), sitePath}));

    // A queue item.
    TTaskInfo *item = Window->Transfers().QueueContainer()->TaskInfoItems().Add();
    item->LocalFile = localFolder + "big.iso";
    // The file need not exist on the server, since the task is only planned and never run. Note
    // how the fields cross over: the item's RemoteURL becomes the task's RemoteName, and its
    // ProfileName becomes the task's RemoteURL.
    item->RemoteURL = QStringLiteral("/pub/big.iso");
    item->ProfileName = sitePath;
    item->TaskType = ttGet;
    Window->Transfers().QueueView()->Model().AddNode(item);
    Window->Transfers().QueueView()->SelectRow(0, true);
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, QStringLiteral("big.iso"));
    Trigger("aQueueAddToTaskPlanner");
    EXPECT_EQ(saved(4), (QStringList{localFolder + "big.iso", "/pub/big.iso", QString::number(ttGet), sitePath}));
    EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2, 3, 4}));
}

} // namespace
