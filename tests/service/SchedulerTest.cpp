// The scheduler's pass: every row of the state table with its broadcasts and saves, due times
// to the millisecond, the pause, one run per task, a start that fails, deletions and reloads.
#include "tests/service/ServiceTestSupport.h"
#include "tests/support/TestText.h"

namespace {

// TDateTime counts days as a floating-point number, so a millisecond is the 86,400,000th part of
// 1. In the same way 1.0 / 24 below is an hour.
constexpr TDateTime kMs = 1.0 / 86400000.0;

// One row of the state table: how the task stands before a single pass, and what that pass must
// leave behind. The counts cover that pass, not the loading before it, except that broadcasts
// count from the start.
struct TRowCase
{
    const char *Name;
    // Changes the loaded task, not its record in the file, and gets the fixture's clock as now. It
    // starts from a pending task, so a row sets just what differs.
    std::function<void(TOrvoFTPTask &, TDateTime ANow)> Setup;
    TTaskStatus Status; // afterwards
    int Starts;
    int Updates;
    int Saves;
    bool Stays = true; // still in the list
    // Left null, the row does not check NextTime. Otherwise it is called with the clock after the
    // pass and must match the task's value.
    std::function<TDateTime(TDateTime ANow)> NextTime = nullptr; // expected, when checked
};

// StartTime carries today's date as well as the hour. With hour 9 the start already lies behind
// the clock, so the following run falls on tomorrow at 09:00.
void daily(TOrvoFTPTask &ATask, TDateTime ANow, int AHour)
{
    ATask.ScheduleTask = stDaily;
    ATask.DaysInterval = 1;
    ATask.StartTime = DateOf(ANow) + EncodeTime(AHour, 0, 0, 0);
}

void status(TOrvoFTPTask &ATask, TTaskStatus AStatus) { ATask.SetStatus(AStatus); }

} // namespace

TEST_F(ServiceModuleTest, EveryRowOfTheStateTable)
{
    // The returned function keeps its own copy of AHour, because it is called long after
    // tomorrowAt has returned.
    const auto tomorrowAt = [](int AHour) {
        return [AHour](TDateTime ANow) { return DateOf(ANow) + 1 + EncodeTime(AHour, 0, 0, 0); };
    };
    const std::vector<TRowCase> cases = {
        {"pending, due, valid", [](TOrvoFTPTask &t, TDateTime n) { t.NextTime = n; }, TTaskStatus::tsActive, 1, 1, 1},
        {"pending, due, invalid upload",
         [](TOrvoFTPTask &t, TDateTime n) {
             // An upload needs its local file. This path does not exist, so the due task fails its
             // check and ends as failed without a start, a broadcast or a save.
             t.TaskType = ttPut;
             t.LocalName = Q("/nonexistent/file.txt");
             t.NextTime = n;
         },
         TTaskStatus::tsFailed, 0, 0, 0},
        {"pending, not due", [](TOrvoFTPTask &t, TDateTime n) { t.NextTime = n + 1.0 / 24; }, TTaskStatus::tsPending, 0,
         0, 0},
        {"completed, daily",
         [](TOrvoFTPTask &t, TDateTime n) {
             // Today's 09:00 is over, so the task goes back to pending with tomorrow 09:00 as its
             // next time. Clients hear of it, but nothing is saved.
             daily(t, n, 9);
             status(t, TTaskStatus::tsCompleted);
         },
         TTaskStatus::tsPending, 0, 1, 0, true, tomorrowAt(9)},
        {"completed, once, repeating with a planned run",
         [](TOrvoFTPTask &t, TDateTime n) {
             // Started an hour ago, repeating every 10 minutes until 18:00, with the next run 5 *
             // 60 * 1000 ms, or five minutes, ahead. A planned run turns even a one-off task back
             // to pending.
             t.RepeatTask = true;
             t.MinutesInterval = 10;
             t.RepeatUntil = EncodeTime(18, 0, 0, 0);
             t.StartTime = n - 1.0 / 24;
             t.NextTime = n + 5 * 60 * 1000 * kMs;
             status(t, TTaskStatus::tsCompleted);
         },
         TTaskStatus::tsPending, 0, 1, 0},
        {"completed, once, delete after completion",
         [](TOrvoFTPTask &t, TDateTime) {
             // With no run planned, completion is final and the task leaves the list. Its status
             // can still be checked because the loop below holds a shared pointer to it.
             t.DeleteCompleted = true;
             t.NextTime = 0;
             status(t, TTaskStatus::tsCompleted);
         },
         TTaskStatus::tsCompleted, 0, 1, 1, false},
        {"completed, once, run by hand before its start",
         [](TOrvoFTPTask &t, TDateTime n) {
             // The hand-made run came a day before the planned one and takes its place: NextTime
             // drops to 0 and the task stays completed instead of becoming pending for tomorrow.
             t.StartTime = n + 1;
             t.NextTime = n + 1;
             status(t, TTaskStatus::tsCompleted);
         },
         TTaskStatus::tsCompleted, 0, 1, 1, true, [](TDateTime) { return 0.0; }},
        {"completed, once, run by hand before its start, delete after completion",
         [](TOrvoFTPTask &t, TDateTime n) {
             // The same early run, but here the planned time does not save the task: it is deleted
             // although its start still lies a day ahead.
             t.DeleteCompleted = true;
             t.StartTime = n + 1;
             t.NextTime = n + 1;
             status(t, TTaskStatus::tsCompleted);
         },
         TTaskStatus::tsCompleted, 0, 1, 1, false},
        {"completed, once, kept",
         [](TOrvoFTPTask &t, TDateTime) {
             // NextTime is 0 already, so unlike the row run by hand there is nothing to clear, and
             // the pass neither broadcasts nor saves.
             t.NextTime = 0;
             status(t, TTaskStatus::tsCompleted);
         },
         TTaskStatus::tsCompleted, 0, 0, 0},
        {"disabled", [](TOrvoFTPTask &t, TDateTime n) { t.NextTime = n; status(t, TTaskStatus::tsDisabled); },
         TTaskStatus::tsDisabled, 0, 0, 0},
        {"active without results", [](TOrvoFTPTask &t, TDateTime n) { t.NextTime = n; status(t, TTaskStatus::tsActive); },
         TTaskStatus::tsActive, 0, 0, 0},
        {"active with results",
         [](TOrvoFTPTask &t, TDateTime) {
             t.NextTime = 0;
             status(t, TTaskStatus::tsActive);
             // Results that are not empty mark the end of a run, even if their first line is
             // blank. The task becomes completed with a broadcast but without a save.
             t.SetLastResults({Q(" "), Q("Status: OK")});
         },
         TTaskStatus::tsCompleted, 0, 1, 0},
        {"stopped, no further run",
         [](TOrvoFTPTask &t, TDateTime n) {
             // The start was yesterday and nothing repeats, so NextTime becomes 0. The status does
             // not change, yet the pass broadcasts and saves.
             t.StartTime = n - 1;
             status(t, TTaskStatus::tsStopped);
         },
         TTaskStatus::tsStopped, 0, 1, 1, true, [](TDateTime) { return 0.0; }},
        {"stopped, daily, inside its repeat window",
         [](TOrvoFTPTask &t, TDateTime n) {
             // The window runs from 09:00 to 18:00 and the clock is inside it, so more runs are
             // possible today and the stopped task becomes pending.
             daily(t, n, 9);
             t.RepeatTask = true;
             t.RepeatUntil = EncodeTime(18, 0, 0, 0);
             status(t, TTaskStatus::tsStopped);
         },
         TTaskStatus::tsPending, 0, 1, 1},
        {"stopped, daily, outside its repeat window",
         [](TOrvoFTPTask &t, TDateTime n) {
             // Here the window closed at 11:00, before the clock's time. The task stays stopped
             // but already carries tomorrow's 09:00 as its next run.
             daily(t, n, 9);
             t.RepeatTask = true;
             t.RepeatUntil = EncodeTime(11, 0, 0, 0);
             status(t, TTaskStatus::tsStopped);
         },
         TTaskStatus::tsStopped, 0, 1, 1, true, tomorrowAt(9)},
        {"error, daily, due, valid",
         [](TOrvoFTPTask &t, TDateTime n) {
             // An earlier error does not block a daily task: once due again, and valid, it starts
             // just as a pending one does.
             daily(t, n, 9);
             t.NextTime = n;
             status(t, TTaskStatus::tsError);
         },
         TTaskStatus::tsActive, 1, 1, 1},
        {"failed, daily, due, invalid",
         [](TOrvoFTPTask &t, TDateTime n) {
             // The check fails again, so the task stays failed, but NextTime moves on to tomorrow.
             // It is not tried again at the next pass, and with the status unchanged there is no
             // broadcast or save.
             daily(t, n, 9);
             t.TaskType = ttPut;
             t.LocalName = Q("/nonexistent/file.txt");
             t.NextTime = n;
             status(t, TTaskStatus::tsFailed);
         },
         TTaskStatus::tsFailed, 0, 0, 0, true, tomorrowAt(9)},
        {"error, daily, not due",
         [](TOrvoFTPTask &t, TDateTime n) {
             daily(t, n, 9);
             t.NextTime = n + 1;
             status(t, TTaskStatus::tsError);
         },
         TTaskStatus::tsError, 0, 0, 0},
        {"failed, once, with a planned run",
         [](TOrvoFTPTask &t, TDateTime n) {
             // The run planned for tomorrow is still to come, so the earlier failure gives way to
             // pending, with one broadcast and one save.
             t.StartTime = n + 1;
             t.NextTime = n + 1;
             status(t, TTaskStatus::tsFailed);
         },
         TTaskStatus::tsPending, 0, 1, 1},
        {"failed, once, overdue, without repeats",
         [](TOrvoFTPTask &t, TDateTime n) {
             // NextTime equals now, and still there is no start: a failed one-off task without
             // repeats has had its run. Otherwise it would fail again at each pass.
             t.StartTime = n - 1.0 / 24;
             t.NextTime = n;
             status(t, TTaskStatus::tsFailed);
         },
         TTaskStatus::tsFailed, 0, 0, 0},
        {"error, once, overdue, without repeats",
         [](TOrvoFTPTask &t, TDateTime n) {
             t.StartTime = n - 1.0 / 24;
             t.NextTime = n;
             status(t, TTaskStatus::tsError);
         },
         TTaskStatus::tsError, 0, 0, 0},
        {"failed, once, no planned run",
         [](TOrvoFTPTask &t, TDateTime) {
             // A NextTime of 1 means no planned run, just as 0 does, so the task is left alone.
             t.NextTime = 1;
             status(t, TTaskStatus::tsFailed);
         },
         TTaskStatus::tsFailed, 0, 0, 0},
    };
    for (const TRowCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // GoogleTest calls SetUp once per test, not once per row. Calling it here, and emptying
        // the task list, the runner and the broadcasts below, keeps one row's results out of the
        // next.
        SetUp();
        FileTasks.TaskList().Clear();
        AddFileTask();
        Runner = std::make_shared<TRecordingRunner>();
        Updated.clear();
        Start();
        // The row's state is set after Start, because loading changes some states itself: an
        // active task in the file becomes pending. The shared pointer keeps the task alive if the
        // pass deletes it.
        const std::shared_ptr<TOrvoFTPTask> task = Task(0);
        c.Setup(*task, Clock);
        // Counted from here, since Start may save the file too.
        const int saves = Module->TaskFileSaves();
        Module->CheckPendingTasks();
        EXPECT_EQ(static_cast<int>(Runner->Started.size()), c.Starts);
        EXPECT_EQ(static_cast<int>(Updated.size()), c.Updates);
        EXPECT_EQ(Module->TaskFileSaves() - saves, c.Saves);
        EXPECT_EQ(List().Count() == 1, c.Stays);
        EXPECT_EQ(task->Status(), c.Status);
        if (c.NextTime) {
            // The pass has to arrive at the same floating-point value as the row does, so both
            // must add date and time alike.
            EXPECT_DOUBLE_EQ(task->NextTime, c.NextTime(Clock));
        }
        Stop();
    }
}

TEST_F(ServiceModuleTest, AStoppedTaskIsBroadcastAndSavedEveryPass)
{
    // A start of yesterday leaves no further run, so the task stays stopped and each pass finds it
    // in the same state.
    AddFileTask()->StartTime = Clock - 1;
    Start();
    Task(0)->SetStatus(TTaskStatus::tsStopped);
    for (int pass = 1; pass <= 3; ++pass) {
        const int saves = Module->TaskFileSaves();
        Module->MainTimerTimer();
        // Updated is not cleared between the passes, so it grows by one each time: 1, 2, 3. The
        // saves are counted afresh per pass.
        EXPECT_EQ(static_cast<int>(Updated.size()), pass);
        EXPECT_EQ(Module->TaskFileSaves(), saves + 1);
    }
    EXPECT_EQ(Task(0)->LastStatus(), TTaskStatus::tsStopped);
}

TEST_F(ServiceModuleTest, DueToTheMillisecondAndNeverAtZeroOrOne)
{
    AddFileTask();
    Start();
    const std::shared_ptr<TOrvoFTPTask> task = Task(0);
    // Compared as plain numbers, 0 and 1 lie far in the past and would be due, but they stand for
    // no run. The third value is 1.5 ms ahead, too far to count as equal to now.
    for (const TDateTime next : {0.0, 1.0, Clock + 1.5 * kMs}) {
        task->NextTime = next;
        Module->CheckPendingTasks();
    }
    EXPECT_TRUE(Runner->Started.empty());
    // Milliseconds of now are cleared; half a millisecond apart counts as equal.
    Clock += 400 * kMs;
    // The clock reads 12:00:00.400, which the pass cuts to 12:00:00.000. The due time is then
    // still 0.5 ms ahead, and the task starts only because that gap counts as equal.
    task->NextTime = EncodeDate(2026, 3, 10) + EncodeTime(12, 0, 0, 0) + 0.5 * kMs;
    Module->CheckPendingTasks();
    EXPECT_EQ(Runner->Started, std::vector<quint32>{task->TaskID});
}

TEST_F(ServiceModuleTest, PausedOnlyRunTaskStarts)
{
    AddFileTask();
    Start();
    // The task is due after Start and would run at the first timer pass. Only the pause holds it
    // back.
    Module->Suspend();
    Module->MainTimerTimer();
    EXPECT_TRUE(Runner->Started.empty());
    EXPECT_EQ(Task(0)->Status(), TTaskStatus::tsPending);
    // A run asked for by hand ignores the pause and takes the same steps as a planned one: the
    // status becomes active and LastTime is set to now.
    Module->RunTask(Task(0));
    EXPECT_EQ(Runner->Started.size(), 1u);
    EXPECT_EQ(Task(0)->Status(), TTaskStatus::tsActive);
    EXPECT_DOUBLE_EQ(Task(0)->LastTime, Clock);
}

TEST_F(ServiceModuleTest, OneRunPerTask)
{
    AddFileTask();
    Start();
    const std::shared_ptr<TOrvoFTPTask> task = Task(0);
    // These are what an earlier run left behind. If they outlived the start, the pass would take
    // the active task for one that has ended.
    task->SetLastResults({Q("Status: OK")});
    task->SetCurrentLog({Q("+ Download a.txt - OK")});
    Module->RunTask(task);
    EXPECT_TRUE(task->LastResults().isEmpty()) << "cleared before the thread starts";
    EXPECT_TRUE(task->CurrentLog().isEmpty());
    // Results the running thread writes do not complete the task, nor start it again.
    task->SetLastResults({Q("Status: OK")});
    // A start by hand and a timer pass are both tried three times. As long as the runner reports
    // the thread as running, neither may start another or complete the task.
    for (int pass = 0; pass < 3; ++pass) {
        Module->RunTask(task);
        Module->MainTimerTimer();
    }
    EXPECT_EQ(Runner->Started.size(), 1u);
    EXPECT_EQ(task->Status(), TTaskStatus::tsActive);
    // Its end: the pass finds it active with results and completes it.
    Runner->Finish(*task);
    Module->CheckPendingTasks();
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted);
}

TEST_F(ServiceModuleTest, ATaskThatCannotStartEndsFailed)
{
    TOrvoFTPTask *file = AddFileTask();
    // Set so that the second pass could delete the task, if a failed start counted as a completed
    // run.
    file->DeleteCompleted = true;
    // The runner refuses to start a thread and gives this text as the reason. It comes back in the
    // first line of the results.
    Runner->FailWith = Q("no thread");
    Start();
    const std::shared_ptr<TOrvoFTPTask> task = Task(0);
    const int saves = Module->TaskFileSaves();
    Module->MainTimerTimer();
    EXPECT_EQ(task->Status(), TTaskStatus::tsFailed);
    // The results take the form of a run's report with all counts at zero, so clients can show a
    // failed start like any other failure.
    EXPECT_EQ(task->LastResults(), (QStringList{Q("Status: Failed (no thread)"), Q("Directories created: 0"),
                                                Q("Files transferred: 0"), Q("Transfers failed: 0")}));
    EXPECT_EQ(Updated, std::vector<quint32>{task->TaskID});
    EXPECT_EQ(Module->TaskFileSaves(), saves + 1);
    // Deletion after completion asks for the completed status. The failed task stays, so its user
    // can see the reason.
    Module->MainTimerTimer();
    EXPECT_EQ(List().Count(), 1) << "a failed one-off task is not deleted unrun";
}

TEST_F(ServiceModuleTest, MarkedTasksAreFreedWithOneSave)
{
    AddFileTask();
    // The marks are set before the file is written, so they must survive loading and be acted on
    // by the first pass.
    AddFileTask()->TaskServiceMarkedToDelete = true;
    AddFileTask()->TaskServiceMarkedToDelete = true;
    Start();
    const quint32 kept = Task(0)->TaskID;
    // Keeps the remaining task from starting. A start saves the file as well and would spoil the
    // count of one save for both deletions.
    Task(0)->NextTime = 0;
    const int saves = Module->TaskFileSaves();
    Module->CheckPendingTasks();
    ASSERT_EQ(List().Count(), 1);
    EXPECT_EQ(Task(0)->TaskID, kept);
    EXPECT_EQ(Module->TaskFileSaves(), saves + 1);
}

TEST_F(ServiceModuleTest, AOneOffTaskIsDeletedAfterItsRunOnce)
{
    TOrvoFTPTask *file = AddFileTask();
    file->DeleteCompleted = true;
    // The start lies an hour back and nothing repeats, so no further run is left once this one
    // completes.
    file->StartTime = Clock - 1.0 / 24;
    Start();
    const std::shared_ptr<TOrvoFTPTask> task = Task(0);
    // Active with results and no thread is how a run looks just after its end, so the runner is
    // not needed here.
    task->SetStatus(TTaskStatus::tsActive);
    task->SetLastResults({Q("Status: OK")});
    Module->MainTimerTimer();
    EXPECT_EQ(task->Status(), TTaskStatus::tsCompleted);
    EXPECT_EQ(task->NextTime, 0);
    // Completion and deletion take one pass each. Clients thus get a broadcast of the completed
    // task before the one for its removal, two in all.
    Module->MainTimerTimer();
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(Updated.size(), 2u);
    EXPECT_EQ(LogMessages().count(QStringLiteral("> Task #%1 deleted as it marked as \"Delete task after completion\" - "
                                                 "[/tmp/a.txt]")
                                      .arg(task->TaskID)),
              1);
}

TEST_F(ServiceModuleTest, ActiveTasksInTheFileBecomePending)
{
    // A service that ended in the middle of a run leaves this status in its file. No thread
    // belongs to it any more, and left active the task would never start again.
    AddFileTask()->SetStatus(TTaskStatus::tsActive);
    AddFileTask()->SetStatus(TTaskStatus::tsCompleted);
    Start();
    EXPECT_EQ(Task(0)->Status(), TTaskStatus::tsPending);
    // Only the corrected task is broadcast. The completed one beside it is left as it is.
    EXPECT_EQ(Updated, std::vector<quint32>{Task(0)->TaskID});
    EXPECT_EQ(Module->TaskFileSaves(), 1);
    // Reading the file back shows that the correction reached the disk and not just the list in
    // memory.
    TOrvoFTPTaskStorage saved;
    ASSERT_TRUE(saved.LoadFromFile(FilePath("tasklist.otl")));
    EXPECT_EQ(saved.TaskList().Items(0)->Status(), TTaskStatus::tsPending);
}

TEST_F(ServiceModuleTest, OnlyTheThreadsSignalReloads)
{
    AddFileTask()->SetCurrentLog({Q("550 Access violation")});
    Start();
    const std::shared_ptr<TOrvoFTPTask> first = Task(0);
    first->SetLastResults({Q("Status: Failed (550 Access violation)")});
    // Without a planned run the pass does not start the task. A start would clear the results and
    // the log that this test is about.
    first->NextTime = 0;
    Module->MainTimerTimer();
    EXPECT_FALSE(Module->ReinitializeTasks());
    EXPECT_EQ(Task(0), first) << "a server's words cause no reload";

    // The message only sets the flag. The reload waits for the next timer pass, which also clears
    // the flag.
    Deliver(WM_TASK_EXCEPTION, first);
    EXPECT_TRUE(Module->ReinitializeTasks());
    Module->MainTimerTimer();
    EXPECT_FALSE(Module->ReinitializeTasks());
    // A reload builds new task objects. Because first is still held, its address cannot be reused,
    // so the comparison is sound.
    EXPECT_NE(Task(0), first);
    EXPECT_TRUE(LogMessages().contains(Q("! Access violation happened. Task threads will be restarted.")));
}

TEST_F(ServiceModuleTest, AReloadDrainsTheOldThreads)
{
    AddFileTask();
    Start();
    const std::shared_ptr<TOrvoFTPTask> old = Task(0);
    Module->MainTimerTimer();
    ASSERT_EQ(Runner->Started.size(), 1u);
    // The list is replaced while the old task's thread still runs. The runner is told to end that
    // thread, but it is not gone yet.
    Module->LoadTaskList();
    EXPECT_EQ(Runner->Terminated, std::vector<quint32>{old->TaskID});
    const std::shared_ptr<TOrvoFTPTask> fresh = Task(0);
    ASSERT_NE(fresh, old);
    EXPECT_EQ(fresh->Status(), TTaskStatus::tsPending);
    // The new task waits for the old thread; the old thread's messages change nothing.
    fresh->NextTime = Clock;
    Module->CheckPendingTasks();
    Module->RunTask(fresh);
    EXPECT_EQ(Runner->Started.size(), 1u);
    const int saves = Module->TaskFileSaves();
    Updated.clear();
    // Results, an exception and the end of the thread arrive for a task no longer in the list.
    // They are logged, but cause no broadcast, save or reload.
    old->SetLastResults({Q("Status: OK")});
    Deliver(WM_TASK_SUCCEEDED, old);
    Deliver(WM_TASK_EXCEPTION, old);
    Runner->Finish(*old);
    Deliver(WM_TASK_THREAD_FINISHED, old);
    EXPECT_TRUE(Updated.empty());
    EXPECT_EQ(Module->TaskFileSaves(), saves);
    EXPECT_FALSE(Module->ReinitializeTasks());
    EXPECT_TRUE(LogMessages().contains(Q("! Status: OK")));
    // The old thread has gone and NextTime is still due, so the start held back until now takes
    // place.
    Module->CheckPendingTasks();
    EXPECT_EQ(Runner->Started.size(), 2u);
}

TEST_F(ServiceModuleTest, AFaultInThePassIsLoggedWithItsTaskAndTheOtherTasksStillRun)
{
    // Raise throws one kind of exception, and Logged is the text expected in the log. A thrown
    // value that is no exception object has no text of its own.
    struct TCase
    {
        const char *Name;
        std::function<void()> Raise;
        const char *Logged;
    };
    const std::vector<TCase> cases = {
        {"the program's own exception", [] { throw Exception(Q("runner gone")); }, "runner gone"},
        {"a standard exception", [] { throw std::runtime_error("bad state"); }, "bad state"},
        {"anything else", [] { throw 42; }, "unknown error"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        FileTasks.TaskList().Clear();
        AddFileTask("/tmp/a.txt");
        AddFileTask("/tmp/b.txt");
        AddFileTask("/tmp/c.txt");
        Runner = std::make_shared<TRecordingRunner>();
        Start();
        // Asked whether the second task's thread runs, the runner raises.
        const quint32 broken = Task(1)->TaskID;
        // The fault strikes the middle one of three tasks, so the test sees both the task before
        // it and the task after it.
        Runner->BeforeRunning = [&](const TOrvoFTPTask &ATask) {
            if (ATask.TaskID == broken)
                c.Raise();
        };
        Module->MainTimerTimer();
        EXPECT_TRUE(LogMessages().contains(
            QStringLiteral("! Task #%1 [/tmp/b.txt]: the scheduler pass failed: %2").arg(broken).arg(Q(c.Logged))))
            << LogMessages().join(u'\n').toStdString();
        // The third task's start shows that the fault is caught per task and does not end the
        // pass.
        EXPECT_EQ(Runner->Started, (std::vector<quint32>{Task(0)->TaskID, Task(2)->TaskID}));
        // The hook refers to this round's variables and would raise again if the runner were asked
        // while the module stops.
        Runner->BeforeRunning = nullptr;
        Stop();
    }
}

TEST_F(ServiceModuleTest, EachScheduleRunsOnceWhenTheClocksGoBack)
{
    // 2026-10-25 in Berlin: at 03:00 CEST the clocks go back to 02:00 CET, so the wall clock
    // passes 02:30 twice.
    const ZoneScope berlin("Europe/Berlin");
    const TDateTime day = EncodeDate(2026, 10, 25);
    const TDateTime runTime = EncodeTime(2, 30, 0, 0);
    // LastRun is the date on which the schedule ran before, one period back. With it set, the run
    // due next is the one on the day of the change.
    struct TCase
    {
        const char *Name;
        std::function<void(TOrvoFTPTask &)> Set;
        TDateTime LastRun;
    };
    const std::vector<TCase> cases = {
        {"daily", [](TOrvoFTPTask &t) { t.ScheduleTask = stDaily; t.DaysInterval = 1; }, day - 1},
        {"weekly on Sundays",
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stWeekly;
             t.WeeksInterval = 1;
             // Bit 6 stands for Sunday, and 2026-10-25 is a Sunday. The run before was therefore
             // seven days earlier.
             t.DaysOfTheWeek = 1 << 6;
         },
         day - 7},
        {"monthly on the 25th",
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             // Twelve bits set, one for each month.
             t.Months = 0xFFF;
             t.EveryDayOfMonth = 25;
         },
         EncodeDate(2026, 9, 25)},
    };
    for (const TCase &c : cases) {
        TOrvoFTPTask *task = AddFileTask();
        c.Set(*task);
        task->StartDate = EncodeDate(2026, 1, 1);
        task->StartTime = task->StartDate + runTime;
        task->LastTime = c.LastRun + runTime;
    }
    // Before 02:30, so the tasks are loaded with the day's run still ahead and none is overdue.
    Clock = day + EncodeTime(1, 50, 0, 0);
    Start();
    // The wall clock minute by minute: 01:50 to 02:59 in summer time, then 02:00 to 03:10 again.
    std::vector<TDateTime> wallClock;
    // Minutes since midnight: 110 is 01:50 and 179 is 02:59. The second loop goes back to 120, or
    // 02:00, so 02:30 comes up in both.
    for (int minute = 110; minute < 180; ++minute)
        wallClock.push_back(day + EncodeTime(minute / 60, minute % 60, 0, 0));
    for (int minute = 120; minute <= 190; ++minute)
        wallClock.push_back(day + EncodeTime(minute / 60, minute % 60, 0, 0));
    for (const TDateTime time : wallClock) {
        Clock = time;
        Module->MainTimerTimer();
        // Each run ends before the next minute.
        for (int i = 0; i < List().Count(); ++i) {
            // Ending the run at once lets the next pass complete the task and plan again. A task
            // still running at the second 02:30 would hide a double start.
            if (Runner->Running(*Task(i))) {
                Task(i)->SetLastResults({Q("Status: OK")});
                Runner->Finish(*Task(i));
            }
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        // Exactly one: none would mean that the run was lost, two that the repeated hour ran it
        // again.
        EXPECT_EQ(std::count(Runner->Started.begin(), Runner->Started.end(), Task(int(i))->TaskID), 1);
    }
}
