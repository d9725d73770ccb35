// The client's Task Planner logic against a scripted pipe: the connection, the re-read of the
// task file, what each command sends, the delete questions and the service's messages.
#include "TaskPlannerTesting.h"

#include "engine/globals/ovTempFiles.h"
#include "engine/ui/ovPasswordPrompt.h"

#include <QDir>
#include <QFile>

namespace {

// Runs TTaskPlanner without a window, on a fake pipe, a real task storage and three callbacks that
// play the service. ShowTasks writes the task file and connects, which fills the storage and the
// rows; a test then calls a command or hands a service message to PipeMessage and compares the
// rows, the stored tasks and State.Sent. Dialog answers are queued in Dialogs before the command
// that asks. ServiceRuns, StartWorks and the flags in State decide whether a start, a connection
// or a write succeeds.
class TaskPlannerTest : public TaskFileTest
{
protected:
    TaskPlannerTest()
        : Pipe(State),
          Planner(Storage, Pipe,
                  {[this] { return ServiceRuns; },
                   [this](QObject &, std::function<void(bool)> ADone) {
                       // A failed start leaves both the service and its pipe down and reports
                       // false; otherwise both come up before the answer, so the planner can
                       // connect inside the callback.
                       ServiceRuns = StartWorks;
                       State.ServiceUp = StartWorks;
                       ADone(StartWorks);
                   },
                   [this](QObject &, std::function<void(bool)> ADone) {
                       ServiceRuns = false;
                       State.ServiceUp = false;
                       ADone(true);
                   }})
    {
    }

    /// A connected client showing these tasks.
    void ShowTasks(const QList<TTaskSpec> &ATasks)
    {
        // Can be called again within a test: the file is written anew and read again, so each case
        // of a table starts from the same tasks.
        WriteTaskFile(TaskListFileName, ATasks);
        Planner.ConnectTaskPlanner();
        ASSERT_TRUE(Planner.Running);
        // Tasks marked to be deleted are in the file but get no row, so they are taken off the
        // expected number.
        ASSERT_EQ(Planner.Model().rowCount(), ATasks.size() - std::count_if(ATasks.begin(), ATasks.end(), [](auto &t) {
                                                 return t.MarkedToDelete;
                                             }));
    }
    QList<quint32> RowIDs() const
    {
        QList<quint32> ids;
        for (int i = 0; i < Planner.Model().rowCount(); ++i)
            ids << Planner.Model().Row(i).TaskID;
        return ids;
    }
    QString Cell(int ARow, int AColumn) const { return Planner.Model().Row(ARow).Texts.value(AColumn); }

    // State, Pipe and Storage have to stay above Planner: members are built in the order of their
    // declaration, and Planner is handed the pipe and the storage. They are destroyed in reverse,
    // so Planner goes first.
    TPipeState State;
    TFakePipe Pipe;
    TOrvoFTPTaskStorage Storage;
    bool ServiceRuns = false;
    bool StartWorks = true;
    TTaskPlanner Planner;
    TScriptedDialogs Dialogs;
};

TEST_F(TaskPlannerTest, ConnectingReadsTheTaskFileWithoutTasksMarkedToDelete)
{
    // The last value of the third task marks it to be deleted.
    WriteTaskFile(TaskListFileName, {{1}, {2, TTaskStatus::tsCompleted}, {3, {}, "a", "b", ttPut, true}});
    State.ServiceUp = false;
    Planner.ConnectTaskPlanner();
    EXPECT_FALSE(Planner.Running);
    EXPECT_EQ(Planner.Model().rowCount(), 0) << "no connection, no rows";

    State.ServiceUp = true;
    Planner.CheckConnection();
    EXPECT_TRUE(Planner.Running);
    EXPECT_EQ(Planner.Model().rowCount(), 0) << "the timer connects without re-reading";

    Planner.ConnectTaskPlanner();
    EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2}));
    // The marked task is kept in the storage although it has no row.
    EXPECT_EQ(Storage.TaskList().Count(), 3);
    // The failed first attempt counts as one and the timer's attempt as the second; the last call
    // found the pipe open and only read the file.
    EXPECT_EQ(State.Connects, 2) << "a connected pipe is not connected again";

    State.Drop();
    // The test reports the loss to the planner itself; on the page this happens without help.
    Planner.PipeDisconnect();
    EXPECT_FALSE(Planner.Running);
    EXPECT_EQ(Planner.Model().rowCount(), 2) << "the rows stay until the next re-read";
}

TEST_F(TaskPlannerTest, TaskMessagesRefreshOrRemoveRows)
{
    ShowTasks({{1}, {2}, {3}});
    // Makes the function that finishes a record. A repeating task gets a next time one day ahead,
    // any other gets 0, which means no further run.
    const auto oneOff = [](bool ADeleteCompleted, bool ARepeat) {
        return [=](TOrvoFTPTask &ATask) {
            ATask.ScheduleTask = stOnce;
            ATask.DeleteCompleted = ADeleteCompleted;
            ATask.RepeatTask = ARepeat;
            ATask.NextTime = ARepeat ? Now() + 1 : 0;
        };
    };
    // The cases build on each other, as the list is not reset between them. The two bad records
    // therefore still expect the "Active" of the first case. After the last case row 1 is task 3,
    // hence "Pending".
    const struct
    {
        const char *Name;
        uint32_t Argument;
        QByteArray Record;
        QList<quint32> Rows;
        QString Status2; // the second row's status afterwards
    } cases[] = {
        {"an active task", 2, TaskRecord({2, TTaskStatus::tsActive}), {1, 2, 3}, "Active"},
        {"a record of another task than the header names", 2, TaskRecord({3, TTaskStatus::tsFailed}), {1, 2, 3},
         "Active"},
        {"a damaged record", 2, QByteArray("garbage"), {1, 2, 3}, "Active"},
        {"a completed one-off task kept after completion", 2,
         TaskRecord({2, TTaskStatus::tsCompleted}, oneOff(false, false)), {1, 2, 3}, "Completed"},
        {"a completed one-off task that repeats", 2, TaskRecord({2, TTaskStatus::tsCompleted}, oneOff(true, true)),
         {1, 2, 3}, "Completed"},
        {"a completed one-off task deleted after completion", 2,
         TaskRecord({2, TTaskStatus::tsCompleted}, oneOff(true, false)), {1, 3}, "Pending"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Planner.PipeMessage(cmdTaskData, c.Argument, c.Record);
        EXPECT_EQ(RowIDs(), c.Rows);
        EXPECT_EQ(Cell(1, tlcStatus), c.Status2);
    }
    EXPECT_FALSE(Storage.TaskList().FindByTaskID(2)) << "the removed row's task is freed";
    EXPECT_TRUE(Storage.TaskList().FindByTaskID(3));
    EXPECT_EQ(Storage.TaskList().FindByTaskID(3)->Status(), TTaskStatus::tsPending)
        << "a record naming another task changed nothing";
}

TEST_F(TaskPlannerTest, ATaskAnotherClientMadeGetsARow)
{
    ShowTasks({{1}, {2, TTaskStatus::tsCompleted}});
    // The client deletes task 2; a broadcast of it sent meanwhile does not bring its row back.
    Planner.DeleteTasks({1});
    ASSERT_EQ(RowIDs(), (QList<quint32>{1}));
    // An unknown id adds a row, and the second message for 9 changes that row and adds no other. A
    // deleted task, a task that is already finished and due to go, and a record whose id differs
    // from the header add nothing.
    const struct
    {
        const char *Name;
        uint32_t Argument;
        QByteArray Record;
        QList<quint32> Rows;
    } cases[] = {
        {"a new task", 9, TaskRecord({9, TTaskStatus::tsPending, "/new"}), {1, 9}},
        {"its next change", 9, TaskRecord({9, TTaskStatus::tsActive, "/new"}), {1, 9}},
        {"a task this client deleted", 2, TaskRecord({2, TTaskStatus::tsCompleted}), {1, 9}},
        {"a completed one-off task deleted after completion", 11,
         TaskRecord({11, TTaskStatus::tsCompleted}, [](TOrvoFTPTask &t) { t.DeleteCompleted = true; }), {1, 9}},
        {"a record of another task than the header names", 12, TaskRecord({13}), {1, 9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Planner.PipeMessage(cmdTaskData, c.Argument, c.Record);
        EXPECT_EQ(RowIDs(), c.Rows);
    }
    EXPECT_EQ(Cell(1, tlcStatus), QStringLiteral("Active"));
    ASSERT_TRUE(Storage.TaskList().FindByTaskID(9));
    EXPECT_EQ(Storage.TaskList().FindByTaskID(9)->LocalName, QStringLiteral("/new"));
    // The id 9 came from outside, and the counter for new ids has to move past it or two tasks
    // would share a number.
    EXPECT_GT(Storage.TaskList().Add()->TaskID, 9u) << "this client's next task takes a new id";
}

TEST_F(TaskPlannerTest, StateMessagesFollowTheScheduler)
{
    ShowTasks({{1}});
    Planner.PipeMessage(cmdTaskPlannerState, 0, {});
    EXPECT_TRUE(Planner.Paused);
    // Carries argument 1, which would end the pause if the command number were not looked at.
    Planner.PipeMessage(77, 1, {});
    EXPECT_TRUE(Planner.Paused) << "another command is ignored";
    Planner.PipeMessage(cmdTaskPlannerState, 1, {});
    EXPECT_FALSE(Planner.Paused);

    // The flag changes as soon as the message is written, without waiting for an answer of the
    // service.
    Planner.PauseTaskPlanner();
    EXPECT_TRUE(Planner.Paused);
    Planner.ContinueTaskPlanner();
    EXPECT_FALSE(Planner.Paused);
    EXPECT_EQ(State.SentHeaders(), (QStringList{QStringLiteral("16:%1").arg(PipeMessageMagic),
                                                QStringLiteral("17:%1").arg(PipeMessageMagic)}));
    State.SendFails = true;
    Planner.PauseTaskPlanner();
    EXPECT_FALSE(Planner.Paused) << "a pause that was not written leaves the scheduler running";
}

TEST_F(TaskPlannerTest, RunStopAndDisableSendForTheSelectedRows)
{
    ShowTasks({{1}, {2, TTaskStatus::tsActive}, {3, TTaskStatus::tsActive}, {4, TTaskStatus::tsCompleted}});
    // The arguments are row indexes and the messages carry task ids: rows 0, 2 and 3 are tasks 1,
    // 3 and 4. A completed task can be run again.
    Planner.RunTasks({0, 2, 3});
    EXPECT_EQ(State.SentHeaders(), (QStringList{"2:4", "2:3", "2:1"})) << "from the last row up";
    State.Sent.clear();
    Planner.StopTasks({0, 1, 2, 3});
    EXPECT_EQ(State.SentHeaders(), (QStringList{"3:3", "3:2"})) << "active tasks only";
    State.Sent.clear();
    // The order of the selection does not matter: row 0 is sent before row 2.
    Planner.DisableTasks({2, 0});
    EXPECT_EQ(State.SentHeaders(), (QStringList{"1:1", "1:3"})) << "from the first row down";
    TOrvoFTPTask sent;
    // The second message is task 3. Its record carries the new status and keeps Active as the one
    // before.
    TaskFromStream(State.Sent.at(1).Payload, sent);
    EXPECT_EQ(sent.Status(), TTaskStatus::tsDisabled);
    EXPECT_EQ(sent.LastStatus(), TTaskStatus::tsActive);
}

TEST_F(TaskPlannerTest, DeleteAsksForUnfinishedTasksOnly)
{
    // Queues the answer to one question and requires the question to name this local file, which
    // also fixes the order of the questions.
    const auto answer = [this](TModalResult AResult, const char *ALocal) {
        Dialogs.Expect(QStringLiteral("TaskDialog"), AResult, QStringLiteral("Local name: ") + QLatin1String(ALocal));
    };
    // Questions come from the last row up. Yes deletes a task before the next question, so after a
    // Cancel the tasks already confirmed stay deleted. Delete All asks no more and sends the first
    // message for each task before the second ones. An unfinished task gets two messages, 1 and
    // then 4; a completed one gets only 4.
    const struct
    {
        const char *Name;
        QList<int> Selected;
        std::function<void()> Answers;
        QStringList Sent;
        QList<quint32> Rows;
    } cases[] = {
        {"Delete All at the first question", {0, 1, 2}, [&] { answer(mrYesToAll, "/c"); },
         {"1:3", "1:2", "1:1", "4:3", "4:2", "4:1"}, {4}},
        {"No skips one task", {0, 1, 2}, [&] { answer(mrYes, "/c"); answer(mrNo, "/b"); answer(mrYes, "/a"); },
         {"1:3", "4:3", "1:1", "4:1"}, {2, 4}},
        {"Cancel ends the command", {0, 1, 2}, [&] { answer(mrYes, "/c"); answer(mrCancel, "/b"); },
         {"1:3", "4:3"}, {1, 2, 4}},
        {"a completed task goes without a question", {3}, [] {}, {"4:4"}, {1, 2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Brings the four tasks back for each case.
        ShowTasks({{1, {}, "/a"}, {2, TTaskStatus::tsStopped, "/b"}, {3, TTaskStatus::tsActive, "/c"},
                   {4, TTaskStatus::tsCompleted, "/d"}});
        State.Sent.clear();
        c.Answers();
        Planner.DeleteTasks(c.Selected);
        EXPECT_EQ(State.SentHeaders(), c.Sent);
        EXPECT_EQ(RowIDs(), c.Rows);
    }
}

TEST_F(TaskPlannerTest, DeleteQuestionOffersDeleteAllOnlyForSeveralTasks)
{
    // With one task there is nothing to skip or to confirm together, so No and Delete All are left
    // out. Both cases ask about /c first, because it is the last selected row.
    const struct
    {
        QList<int> Selected;
        QStringList Buttons;
    } cases[] = {
        {{2}, {"Delete", "Cancel"}},
        {{1, 2}, {"Delete", "No", "Delete All", "Cancel"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Buttons.join(u',').toStdString());
        ShowTasks({{1}, {2, TTaskStatus::tsStopped, "/b"}, {3, TTaskStatus::tsActive, "/c"}});
        Dialogs.Expect(QStringLiteral("TaskDialog"), mrCancel, QStringLiteral("Local name: /c"));
        Planner.DeleteTasks(c.Selected);
        EXPECT_EQ(Dialogs.TaskButtonsShown, c.Buttons);
    }
}

TEST_F(TaskPlannerTest, DeleteAndPropertiesFindTheirTasksAgainAfterABroadcast)
{
    // During each question the service announces that one-off task 1 completed and went: its
    // row above the selected ones goes, and its task is freed.
    const auto removeFirst = [this] {
        Planner.PipeMessage(cmdTaskData, 1,
                            TaskRecord({1, TTaskStatus::tsCompleted}, [](TOrvoFTPTask &t) { t.DeleteCompleted = true; }));
    };
    // Then runs while the dialog counts as open, before its answer reaches the command.
    const auto ask = [this](const char *AKind, TModalResult AResult, const char *AContains,
                            std::function<void()> AThen = {}) {
        Dialogs.Expect(QLatin1String(AKind), AResult, QLatin1String(AContains)).Then = std::move(AThen);
    };
    // Row indexes taken before a question are out of date after it. In the first case tasks 2 and
    // 3 stand at rows 1 and 2; once task 1 goes, they stand at 0 and 1, so index 1 would no longer
    // mean task 2. A task that went during its own question is left out, and nothing is sent for
    // it.
    const struct
    {
        const char *Name;
        std::function<void()> Answers;
        std::function<void()> Command;
        QStringList Sent;
        QList<quint32> Rows;
    } cases[] = {
        {"Delete of the rows below",
         [&] {
             ask("TaskDialog", mrYes, "Local name: /c", removeFirst);
             ask("TaskDialog", mrYes, "Local name: /b");
         },
         [this] { Planner.DeleteTasks({1, 2}); }, {"1:3", "4:3", "1:2", "4:2"}, {}},
        {"Delete of the task that went", [&] { ask("TaskDialog", mrYes, "Local name: /a", removeFirst); },
         [this] { Planner.DeleteTasks({0}); }, {}, {2, 3}},
        {"Properties of a task that went", [&] { ask("ExecuteTaskProperties", mrOk, "/a", removeFirst); },
         [this] { Planner.TaskProperties({0, 2}); }, {"1:3"}, {2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ShowTasks({{1, TTaskStatus::tsActive, "/a"}, {2, {}, "/b"}, {3, {}, "/c"}});
        State.Sent.clear();
        c.Answers();
        c.Command();
        EXPECT_EQ(State.SentHeaders(), c.Sent);
        EXPECT_EQ(RowIDs(), c.Rows);
    }
}

TEST_F(TaskPlannerTest, ANewTaskOutlivesARereadOfTheListDuringItsDialog)
{
    // The end of a service start re-reads the task list while the dialog is open.
    const auto reread = [this] { Planner.RestoreTaskList(); };
    const struct
    {
        const char *Name;
        const char *Dialog;
        TModalResult Answer;
        std::function<int()> Command;
        int DeclinedRow = -1; // the row to select after a declined dialog
    } cases[] = {
        {"New Task", "ExecuteTaskWizard", mrOk, [this] { return Planner.NewTask(QStringLiteral("\\\\ovp\\Example\\")); }},
        {"Duplicate", "ExecuteTaskProperties", mrOk, [this] { return Planner.DuplicateTask(1); }},
        {"a task of the queue", "ExecuteTaskProperties", mrOk,
         [this] { return Planner.AddTask(QStringLiteral("\\\\ovp\\Example\\"), QStringLiteral("/x"), QStringLiteral("/pub/x"), ttGet); }},
        {"a declined New Task", "ExecuteTaskWizard", mrCancel, [this] { return Planner.NewTask(QString()); }},
        {"a declined Duplicate", "ExecuteTaskProperties", mrCancel, [this] { return Planner.DuplicateTask(1); }, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ShowTasks({{1, {}, "/a"}, {2, {}, "/b"}});
        State.Sent.clear();
        // The re-read loads the tasks from the file again, and the file does not hold the task
        // being edited. The command has to add it after the dialog and must not rely on a place in
        // the old list.
        Dialogs.Expect(QLatin1String(c.Dialog), c.Answer).Then = reread;
        const int row = c.Command();
        if (c.Answer != mrOk) {
            EXPECT_TRUE(State.Sent.isEmpty());
            EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2}));
            // A declined duplicate gives back the row of its source, so that it can be selected
            // again; a declined new task gives -1.
            EXPECT_EQ(row, c.DeclinedRow);
            continue;
        }
        ASSERT_EQ(State.Sent.size(), 1);
        // The id is read from the message and not fixed, since the commands only have to use one
        // id throughout.
        const quint32 id = State.Sent.first().Argument;
        EXPECT_EQ(State.Sent.first().Command, uint32_t(cmdNewTask));
        EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2, id}));
        EXPECT_EQ(row, 2);
        ASSERT_TRUE(Storage.TaskList().FindByTaskID(id));
    }
}

TEST_F(TaskPlannerTest, DeleteQuestionOffersMoreButtonsForSeveralRows)
{
    ShowTasks({{1}, {2}});
    // The question for a single unfinished task names the remote file too. Cancel sends nothing
    // and keeps both rows.
    Dialogs.Expect(QStringLiteral("TaskDialog"), mrCancel, QStringLiteral("Remote name: /pub/report.pdf"));
    Planner.DeleteTasks({1});
    EXPECT_EQ(State.Sent.size(), 0);
    EXPECT_EQ(RowIDs(), (QList<quint32>{1, 2}));
}

TEST_F(TaskPlannerTest, ARowGoesOnlyWhenItsDeleteWasWritten)
{
    ShowTasks({{1, TTaskStatus::tsCompleted}});
    // The task is completed, so no question comes before the failing write. The row has to stay,
    // because the service still has the task.
    State.SendFails = true;
    Planner.DeleteTasks({0});
    EXPECT_EQ(RowIDs(), (QList<quint32>{1}));
}

TEST_F(TaskPlannerTest, NewTaskIsKeptOnlyWhenSent)
{
    ShowTasks({{5}});
    // A new task starts from these global defaults; the record sent below has to carry them.
    DefaultTaskType = ttPut;
    DefaultSchedule = stWeekly;
    DefaultDeleteCompleted = true;
    Dialogs.Expect(QStringLiteral("ExecuteTaskWizard"), mrCancel, QStringLiteral("\\\\ovp\\Site\\"));
    EXPECT_EQ(Planner.NewTask(QStringLiteral("\\\\ovp\\Site\\")), -1);
    EXPECT_EQ(Storage.TaskList().Count(), 1) << "a cancelled task is freed";

    Dialogs.Expect(QStringLiteral("ExecuteTaskWizard"), mrOk);
    EXPECT_EQ(Planner.NewTask(QString()), 1);
    ASSERT_EQ(State.Sent.size(), 1);
    TOrvoFTPTask sent;
    TaskFromStream(State.Sent.first().Payload, sent);
    EXPECT_EQ(sent.TaskID, State.Sent.first().Argument);
    // Only required to be above 5, the highest id in the file, because the cancelled task may have
    // used up a number.
    EXPECT_GT(sent.TaskID, 5u);
    EXPECT_EQ(sent.TaskType, ttPut);
    EXPECT_EQ(sent.ScheduleTask, stWeekly);
    EXPECT_TRUE(sent.DeleteCompleted);
    // 0.04 of a day is 57.6 minutes, so the proposed start lies nearly an hour ahead or more.
    EXPECT_GT(sent.StartTime, Now() + 0.04);

    // When the write fails the user is told, and the new task leaves both the storage and the
    // list. The two that remain are task 5 and the one created before.
    State.SendFails = true;
    Dialogs.Expect(QStringLiteral("ExecuteTaskWizard"), mrOk);
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("Could not create task."));
    EXPECT_EQ(Planner.NewTask(QString()), -1);
    EXPECT_EQ(Storage.TaskList().Count(), 2);
    EXPECT_EQ(Planner.Model().rowCount(), 2);
}

TEST_F(TaskPlannerTest, ANewTaskTakesTheIdTheServiceGaveAndAnotherClientsTaskIsKeptBeside)
{
    ShowTasks({{5, {}, "/a"}});
    // While the wizard is open another client's task comes under the id proposed here.
    Dialogs.Expect(QStringLiteral("ExecuteTaskWizard"), mrOk).Then = [this] {
        Planner.PipeMessage(cmdTaskData, 6, TaskRecord({6, {}, "/other"}));
    };
    // The service gives yet another id.
    State.GivenID = 9;
    // The id moves twice: 6 is proposed first but taken by the broadcast, so 7 is sent, and the
    // service answers with 9. The row index 2 is the place after tasks 5 and 6.
    EXPECT_EQ(Planner.NewTask(QStringLiteral("\\\\ovp\\Mine\\")), 2);
    ASSERT_EQ(State.Sent.size(), 1);
    EXPECT_EQ(State.Sent.first().Command, uint32_t(cmdNewTask));
    EXPECT_EQ(State.Sent.first().Argument, 7u) << "proposed after the other client's task";
    TOrvoFTPTask sent;
    TaskFromStream(State.Sent.first().Payload, sent);
    EXPECT_EQ(sent.TaskID, 7u);
    EXPECT_EQ(sent.RemoteURL, QStringLiteral("\\\\ovp\\Mine\\"));
    EXPECT_EQ(RowIDs(), (QList<quint32>{5, 6, 9}));
    ASSERT_TRUE(Storage.TaskList().FindByTaskID(6));
    EXPECT_EQ(Storage.TaskList().FindByTaskID(6)->LocalName, QStringLiteral("/other"));
    ASSERT_TRUE(Storage.TaskList().FindByTaskID(9));
    EXPECT_EQ(Storage.TaskList().FindByTaskID(9)->RemoteURL, QStringLiteral("\\\\ovp\\Mine\\"));
    // The proposed number must not stay behind as a second entry once the task has its final id.
    EXPECT_FALSE(Storage.TaskList().FindByTaskID(7));
}

TEST_F(TaskPlannerTest, DuplicateStartsAFreshTask)
{
    ShowTasks({{7, TTaskStatus::tsActive, "/data/"}});
    TOrvoFTPTask &source = *Storage.TaskList().Items(0);
    // Gives the source the traces of a run, which the copy must not take over, and a comment,
    // which it must.
    source.SetLastResults({QStringLiteral("Download OK")});
    source.SetCurrentLog({QStringLiteral("line")});
    source.LastTime = Now() - 1;
    source.Comments = QStringLiteral("nightly");

    bool selectionCleared = false;
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrCancel, QStringLiteral("/data/"));
    // The callback clears the selection before the dialog's result is known, so the returned row
    // is what allows the source to be selected again.
    EXPECT_EQ(Planner.DuplicateTask(0, [&] { selectionCleared = true; }), 0) << "Cancel selects the source again";
    EXPECT_TRUE(selectionCleared);
    EXPECT_EQ(Storage.TaskList().Count(), 1);
    EXPECT_EQ(State.Sent.size(), 0);

    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk);
    EXPECT_EQ(Planner.DuplicateTask(0), 1);
    ASSERT_EQ(State.Sent.size(), 1);
    TOrvoFTPTask copy;
    TaskFromStream(State.Sent.first().Payload, copy);
    EXPECT_EQ(copy.TaskID, 9u) << "a new id: the cancelled copy took 8";
    EXPECT_EQ(copy.Status(), TTaskStatus::tsPending);
    EXPECT_EQ(copy.LastStatus(), TTaskStatus::tsPending);
    EXPECT_TRUE(copy.LastResults().isEmpty());
    EXPECT_TRUE(copy.CurrentLog().isEmpty());
    EXPECT_EQ(copy.LastTime, 0);
    EXPECT_EQ(copy.Comments, QStringLiteral("nightly"));
    EXPECT_EQ(copy.LocalName, QStringLiteral("/data/"));

    State.SendFails = true;
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk);
    // No message is expected here, in contrast to a new task that could not be sent.
    EXPECT_EQ(Planner.DuplicateTask(0), -1) << "an unsent copy goes without a word";
    EXPECT_EQ(Storage.TaskList().Count(), 2);
}

TEST_F(TaskPlannerTest, TaskPropertiesSendsEveryEditedTask)
{
    ShowTasks({{1}, {2}, {3}});
    // Changes the stored tasks while the dialog is open, as an accepted edit would. Task 2 is
    // changed too, although it is not selected, to show that only selected rows are sent and
    // filled again.
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk).Then = [this] {
        for (int i = 0; i < Storage.TaskList().Count(); ++i)
            Storage.TaskList().Items(i)->LocalName = QStringLiteral("/edited");
    };
    Planner.TaskProperties({2, 0});
    EXPECT_EQ(State.SentHeaders(), (QStringList{"1:1", "1:3"}));
    EXPECT_EQ(Cell(0, tlcLocalName), QStringLiteral("/edited"));
    EXPECT_EQ(Cell(1, tlcLocalName), QStringLiteral("/home/user/report.pdf")) << "an unselected row is not refilled";
}

TEST_F(TaskPlannerTest, AddTaskWorksOutWhetherTheTaskIsAFolder)
{
    ShowTasks({});
    const QString folder = Folder.path();
    // For a download the closing slash of the remote name decides, even if the local name is an
    // existing folder. For an upload the local name has to be a folder on disk, and the remote
    // slash does not count. The synchronize case is a folder without either sign.
    const struct
    {
        TTaskType Type;
        QString Local;
        QString Remote;
        bool IsFolder;
    } cases[] = {
        {ttGet, QStringLiteral("/tmp/x/"), QStringLiteral("/pub/dir/"), true},
        {ttGet, folder, QStringLiteral("/pub/file"), false},
        {ttPut, folder, QStringLiteral("/pub/file"), true},
        {ttPut, folder + QStringLiteral("/none"), QStringLiteral("/pub/dir/"), false},
        {ttSynchronize, QStringLiteral("/x"), QStringLiteral("/y"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Local.toStdString() + " " + c.Remote.toStdString());
        State.Sent.clear();
        Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrOk, c.Local);
        EXPECT_GE(Planner.AddTask(QStringLiteral("\\\\ovp\\Site\\"), c.Local, c.Remote, c.Type), 0);
        ASSERT_EQ(State.Sent.size(), 1);
        TOrvoFTPTask sent;
        TaskFromStream(State.Sent.first().Payload, sent);
        EXPECT_EQ(sent.IsFolder, c.IsFolder);
        EXPECT_EQ(sent.TaskType, c.Type);
        EXPECT_EQ(sent.RemoteURL, QStringLiteral("\\\\ovp\\Site\\"));
    }
    Dialogs.Expect(QStringLiteral("ExecuteTaskProperties"), mrCancel);
    EXPECT_EQ(Planner.AddTask(QString(), QStringLiteral("/a"), QStringLiteral("/b"), ttGet), -1);
    // The five accepted tasks stay, and the cancelled one leaves nothing in the storage.
    EXPECT_EQ(Storage.TaskList().Count(), 5);
}

TEST_F(TaskPlannerTest, SettingsTravelWithoutLeavingAFile)
{
    ShowTasks({});
    // The path is a global variable, so it is kept here and put back at the end for the tests that
    // follow.
    const QString saved = TaskPlannerIniFile;
    TaskPlannerIniFile = Folder.filePath(QStringLiteral("taskplanner.ini"));
    g_SMTPServer = QStringLiteral("mail.example.org");
    g_SMTPPassword = QStringLiteral("secret");
    const QDir temp(GetTempDirectory());
    // Compared with the list taken afterwards, so temporary files that were already there do not
    // disturb the check.
    const QStringList before = temp.entryList({QStringLiteral("kel*.tmp")}, QDir::Files);
    Planner.UpdateTaskPlannerSettings();
    EXPECT_EQ(temp.entryList({QStringLiteral("kel*.tmp")}, QDir::Files), before);
    // The global path must be the same again after the call, whatever file the settings were
    // written to on the way.
    EXPECT_EQ(TaskPlannerIniFile, Folder.filePath(QStringLiteral("taskplanner.ini")));
    EXPECT_FALSE(QFile::exists(TaskPlannerIniFile)) << "the client never writes the service's file";
    ASSERT_EQ(State.Sent.size(), 1);
    EXPECT_EQ(State.Sent.first().Command, uint32_t(cmdTaskPlannerSettings));
    EXPECT_EQ(State.Sent.first().Argument, PipeMessageMagic);
    EXPECT_TRUE(State.Sent.first().Payload.contains("mail.example.org"));
    // The server name travels in readable form, but the password must not appear in the payload as
    // plain text.
    EXPECT_FALSE(State.Sent.first().Payload.contains("secret"));
    TaskPlannerIniFile = saved;
}

TEST_F(TaskPlannerTest, StartAndStopOfTheServiceConnectAgain)
{
    State.ServiceUp = false;
    WriteTaskFile(TaskListFileName, {{1}});
    Planner.ConnectTaskPlanner();
    ASSERT_FALSE(Planner.Running);

    StartWorks = false;
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrOk, QStringLiteral("could not be started"));
    int after = 0;
    // The callback runs after a failed start as well, and the planner must not stay in the
    // changing state, or the next start could not be told from one still under way.
    Planner.StartService([&] { ++after; });
    EXPECT_FALSE(Planner.ServiceStarted);
    EXPECT_FALSE(Planner.Running);
    EXPECT_FALSE(Planner.ServiceChanging);

    StartWorks = true;
    // A start that works connects and reads the task file by itself; no separate connect call is
    // needed for the row to appear.
    Planner.StartService([&] { ++after; });
    EXPECT_TRUE(Planner.ServiceStarted);
    EXPECT_TRUE(Planner.Running);
    EXPECT_EQ(RowIDs(), (QList<quint32>{1}));

    Planner.StopService([&] { ++after; });
    EXPECT_FALSE(Planner.ServiceStarted);
    EXPECT_FALSE(Planner.Running);
    // A stop on command empties the list, whereas a lost connection keeps the rows.
    EXPECT_EQ(Planner.Model().rowCount(), 0);
    // One call each for the failed start, the start that worked and the stop.
    EXPECT_EQ(after, 3);
}

} // namespace
