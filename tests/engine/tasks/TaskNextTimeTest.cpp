// When a task runs next: one table of schedules, each with the time it is asked at. The zone is
// Europe/Berlin so that both daylight-saving changes lie inside the table; the calculation works
// on wall-clock values and must not move a run across them.
#include "engine/tasks/ovTask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>

namespace {

// Date and time can be added because a TDateTime counts days and keeps the time as a fraction: 5
// March 2024, 10:00 is 45356 + 10/24. No zone is involved, so the value is what a wall clock
// shows.
TDateTime At(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0, int ASecond = 0, int AMsec = 0)
{
    return EncodeDate(AYear, AMonth, ADay) + EncodeTime(AHour, AMinute, ASecond, AMsec);
}

// A bare time of day, as RepeatUntil holds it: 08:00 is 8/24 of a day, with no date part.
TDateTime Clock(int AHour, int AMinute) { return EncodeTime(AHour, AMinute, 0, 0); }

// Times are compared as text down to the millisecond. Fractions of a day reached by different sums
// may differ in their last bits, which must not count as a different time.
std::string Text(TDateTime AValue)
{
    // 0 means "no next run". Formatted like the others it would show as a date in 1899 and hide
    // that meaning in a failure message.
    if (AValue == 0)
        return "0";
    return DateTimeToQDateTime(AValue).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toStdString();
}

// Bit 0 is Monday, so the three together make 1 + 4 + 16 = 21. The mask has seven day bits; higher
// ones stand for no day.
constexpr quint32 Mon = 1 << 0, Wed = 1 << 2, Fri = 1 << 4;

// One row of the table. Set gets a new task whose repeat interval is already 30 minutes and
// changes just what the schedule needs; an Expected of 0 means that the task does not run again.
struct TNextCase
{
    const char *Name;
    TDateTime Now;
    std::function<void(TOrvoFTPTask &)> Set;
    TDateTime Expected;
};

class TaskNextTimeTest : public ::testing::Test
{
protected:
    // googletest calls this once before the first test of the suite, so the zone is in force
    // before a time is calculated or shown.
    static void SetUpTestSuite()
    {
        // The last argument replaces a TZ that is already set, and tzset makes the C library take
        // up the new value at once.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
};

TEST_F(TaskNextTimeTest, Table)
{
    // 5 March 2024 is a Tuesday. The weekly rows depend on that, and at 10:00 the 09:00 used in
    // many rows has already passed today.
    const TDateTime tue = At(2024, 3, 5, 10, 0);
    const TNextCase cases[] = {
        // Once.
        {"once ahead", tue, [](TOrvoFTPTask &t) { t.StartTime = At(2024, 3, 6, 9, 0); }, At(2024, 3, 6, 9, 0)},
        {"once overdue runs now", At(2024, 3, 5, 10, 0, 0, 500),
         [](TOrvoFTPTask &t) { t.StartTime = At(2024, 3, 5, 9, 0); }, At(2024, 3, 5, 10, 0)},
        {"once overdue completed", tue,
         [](TOrvoFTPTask &t) {
             // An overdue single run is made up for only while the task is pending: the row above
             // gives the current time with its 500 ms cut off. Completed here, and disabled,
             // stopped, failed and error below, give 0.
             t.StartTime = At(2024, 3, 5, 9, 0);
             t.SetStatus(TTaskStatus::tsCompleted);
         },
         0},
        // Run by hand before its time: the one run it had is done.
        {"once ahead completed", tue,
         [](TOrvoFTPTask &t) {
             t.StartTime = At(2024, 3, 6, 9, 0);
             t.SetStatus(TTaskStatus::tsCompleted);
         },
         0},
        {"once ahead failed keeps its run", tue,
         [](TOrvoFTPTask &t) {
             // Failing does not use up the run as completing does: the start time is still ahead,
             // so it stands.
             t.StartTime = At(2024, 3, 6, 9, 0);
             t.SetStatus(TTaskStatus::tsFailed);
         },
         At(2024, 3, 6, 9, 0)},
        {"once overdue disabled", tue,
         [](TOrvoFTPTask &t) {
             t.StartTime = At(2024, 3, 5, 9, 0);
             t.SetStatus(TTaskStatus::tsDisabled);
         },
         0},
        {"once overdue stopped", tue,
         [](TOrvoFTPTask &t) {
             t.StartTime = At(2024, 3, 5, 9, 0);
             t.SetStatus(TTaskStatus::tsStopped);
         },
         0},
        {"once overdue failed", tue,
         [](TOrvoFTPTask &t) {
             t.StartTime = At(2024, 3, 5, 9, 0);
             t.SetStatus(TTaskStatus::tsFailed);
         },
         0},
        {"once overdue with errors", tue,
         [](TOrvoFTPTask &t) {
             t.StartTime = At(2024, 3, 5, 9, 0);
             t.SetStatus(TTaskStatus::tsError);
         },
         0},
        // Once with repeats, 08:00 to 18:00 every 30 minutes.
        {"repeat next slot", At(2024, 3, 5, 10, 10), [](TOrvoFTPTask &t) { t.RepeatTask = true; t.StartTime = At(2024, 3, 5, 8, 0); },
         At(2024, 3, 5, 10, 30)},
        {"repeat slot on the end time", At(2024, 3, 5, 17, 45),
         [](TOrvoFTPTask &t) { t.RepeatTask = true; t.StartTime = At(2024, 3, 5, 8, 0); }, At(2024, 3, 5, 18, 0)},
        {"repeat after the window", At(2024, 3, 5, 18, 5), [](TOrvoFTPTask &t) { t.RepeatTask = true; t.StartTime = At(2024, 3, 5, 8, 0); },
         0},
        {"repeat started yesterday", tue, [](TOrvoFTPTask &t) { t.RepeatTask = true; t.StartTime = At(2024, 3, 4, 8, 0); }, 0},
        {"repeat window closes at the start", tue,
         [](TOrvoFTPTask &t) { t.RepeatTask = true;
             // Slots count from the start time: at 10:10 the next is 08:00 + 5 × 30 minutes =
             // 10:30, and 18:00 itself still belongs to the window. Here the window ends where it
             // starts, so no slot is left at 10:00.
             t.StartTime = At(2024, 3, 5, 8, 0);
             t.RepeatUntil = Clock(8, 0);
         },
         0},
        {"repeat starting later today", tue, [](TOrvoFTPTask &t) { t.RepeatTask = true; t.StartTime = At(2024, 3, 5, 14, 0); },
         At(2024, 3, 5, 14, 0)},
        {"repeat every 0 minutes", tue,
         [](TOrvoFTPTask &t) { t.RepeatTask = true;
             t.StartTime = At(2024, 3, 5, 8, 0);
             // With 0 there is no next slot to find. The calculation must give 0 and neither
             // divide by the interval nor step forward by it for ever.
             t.MinutesInterval = 0;
         },
         0},
        // Daily.
        {"daily never ran", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stDaily;
             t.DaysInterval = 1;
             // Without a LastTime there is no run to count from. Today's 09:00 has passed, so the
             // answer is tomorrow; the old start date gives just the time of day.
             t.StartTime = At(2024, 1, 1, 9, 0);
         },
         At(2024, 3, 6, 9, 0)},
        {"daily every 3 days after a run", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stDaily;
             t.DaysInterval = 3;
             t.StartTime = At(2024, 1, 1, 9, 0);
             // The run on 4 March plus 3 days gives 7 March, at the 09:00 of StartTime.
             t.LastTime = At(2024, 3, 4, 9, 0);
         },
         At(2024, 3, 7, 9, 0)},
        {"daily every 2 days right after a run", At(2024, 3, 5, 9, 0, 5),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stDaily;
             t.DaysInterval = 2;
             t.StartTime = At(2024, 1, 1, 9, 0);
             // Asked five seconds after the run began, the answer must not be the same day again:
             // 5 March plus 2 days is 7 March.
             t.LastTime = At(2024, 3, 5, 9, 0);
         },
         At(2024, 3, 7, 9, 0)},
        {"daily repeat slot", At(2024, 3, 5, 10, 20),
         [](TOrvoFTPTask &t) { t.RepeatTask = true;
             t.ScheduleTask = stDaily;
             t.DaysInterval = 1;
             t.StartTime = At(2024, 1, 1, 8, 0);
             // Hourly slots from 08:00 make 11:00 the next one after 10:20. Repeats within the day
             // come before the step to another day.
             t.MinutesInterval = 60;
         },
         At(2024, 3, 5, 11, 0)},
        {"daily repeat after the window", At(2024, 3, 5, 18, 30),
         [](TOrvoFTPTask &t) { t.RepeatTask = true;
             t.ScheduleTask = stDaily;
             t.DaysInterval = 1;
             t.StartTime = At(2024, 1, 1, 8, 0);
             // The last slot, 18:00, has passed by 18:30, so the next run is the first slot of the
             // following day and not one at 19:00.
             t.MinutesInterval = 60;
         },
         At(2024, 3, 6, 8, 0)},
        {"daily into summer time", At(2024, 3, 30, 9, 0, 10),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stDaily;
             t.DaysInterval = 1;
             t.StartTime = At(2024, 1, 1, 9, 0);
             // The clocks go forward on 31 March 2024, a day of 23 hours. Adding 24 real hours to
             // this run would give 10:00; a step of one calendar day keeps 09:00.
             t.LastTime = At(2024, 3, 30, 9, 0);
         },
         At(2024, 3, 31, 9, 0)},
        {"daily in the skipped hour", At(2024, 3, 30, 2, 30, 10),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stDaily;
             t.DaysInterval = 1;
             // 02:30 does not exist on 31 March, when the clocks jump from 02:00 to 03:00. The
             // schedule's own time is still the answer, not a shifted one.
             t.StartTime = At(2024, 1, 1, 2, 30);
             t.LastTime = At(2024, 3, 30, 2, 30);
         },
         At(2024, 3, 31, 2, 30)},
        {"daily into winter time", At(2024, 10, 26, 9, 0, 10),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stDaily;
             t.DaysInterval = 1;
             t.StartTime = At(2024, 1, 1, 9, 0);
             // The opposite change: 27 October 2024 has 25 hours, so 24 real hours after this run
             // would be 08:00.
             t.LastTime = At(2024, 10, 26, 9, 0);
         },
         At(2024, 10, 27, 9, 0)},
        {"daily with a huge negative interval", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stDaily;
             // The smallest qint32 has no positive counterpart, so turning its sign round would
             // overflow. The answer is that of a task that runs every day.
             t.DaysInterval = std::numeric_limits<qint32>::min();
             t.StartTime = At(2024, 1, 1, 9, 0);
             t.LastTime = At(2024, 3, 4, 9, 0);
         },
         At(2024, 3, 6, 9, 0)},
        {"daily beyond the calendar", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stDaily;
             // About 5.9 million years ahead, far past the last date a TDateTime can show. The sum
             // must end in 0 and neither wrap round nor give a broken date.
             t.DaysInterval = std::numeric_limits<qint32>::max();
             t.StartTime = At(2024, 1, 1, 9, 0);
             t.LastTime = At(2024, 3, 4, 9, 0);
         },
         0},
        // Weekly.
        {"weekly never ran", At(2024, 3, 6, 10, 0),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stWeekly;
             t.WeeksInterval = 1;
             // 6 March 2024 is a Wednesday, so the next Monday is the 11th.
             t.DaysOfTheWeek = Mon;
             t.StartTime = At(2024, 1, 1, 9, 0);
         },
         At(2024, 3, 11, 9, 0)},
        {"weekly next day of the week", At(2024, 3, 4, 9, 1),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stWeekly;
             // The interval does not apply inside a week: after Monday's run Wednesday, 6 March,
             // is still due in the same week.
             t.WeeksInterval = 2;
             t.DaysOfTheWeek = Mon | Wed | Fri;
             t.StartTime = At(2024, 1, 1, 9, 0);
             t.LastTime = At(2024, 3, 4, 9, 0);
         },
         At(2024, 3, 6, 9, 0)},
        {"weekly every 2 weeks after the week's last day", At(2024, 3, 8, 9, 1),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stWeekly;
             // Friday is the last day in the mask, so now the interval counts: from the week of 4
             // March to the week of 18 March, leaving out the 11th, and there to its first day in
             // the mask.
             t.WeeksInterval = 2;
             t.DaysOfTheWeek = Mon | Wed | Fri;
             t.StartTime = At(2024, 1, 1, 9, 0);
             t.LastTime = At(2024, 3, 8, 9, 0);
         },
         At(2024, 3, 18, 9, 0)},
        {"weekly across the autumn change", At(2024, 10, 21, 9, 1),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stWeekly;
             t.WeeksInterval = 1;
             t.DaysOfTheWeek = Mon;
             t.StartTime = At(2024, 1, 1, 9, 0);
             // The week that follows has an hour more, as the clocks go back on 27 October. Seven
             // times 24 real hours would give 08:00 on the 28th.
             t.LastTime = At(2024, 10, 21, 9, 0);
         },
         At(2024, 10, 28, 9, 0)},
        {"weekly empty mask", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stWeekly;
             // DaysOfTheWeek stays 0 as in a new task. A search for the next day in the mask has
             // to end without finding one.
             t.WeeksInterval = 1;
         },
         0},
        {"weekly mask without a weekday", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stWeekly;
             t.WeeksInterval = 1;
             // The lowest seven bits are clear and the others set. The mask is not 0 but names no
             // weekday, so a plain test for 0 would not catch it.
             t.DaysOfTheWeek = 0xFFFFFF80u;
         },
         0},
        // Monthly.
        {"monthly never ran", At(2024, 3, 20, 10, 0),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             t.Months = 0xFFF;
             // The 15th has passed by 20 March, so the run moves on to April.
             t.EveryDayOfMonth = 15;
             t.StartTime = At(2024, 1, 1, 9, 0);
         },
         At(2024, 4, 15, 9, 0)},
        {"monthly 31st in April", At(2024, 4, 10, 10, 0),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             t.Months = 0xFFF;
             // A day the month does not have becomes its last day: 31 gives 30 April. The month is
             // not left out.
             t.EveryDayOfMonth = 31;
             t.StartTime = At(2024, 1, 1, 9, 0);
         },
         At(2024, 4, 30, 9, 0)},
        {"monthly 31st after January: leap February", At(2024, 1, 31, 9, 1),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             t.Months = 0xFFF;
             t.EveryDayOfMonth = 31;
             t.StartTime = At(2024, 1, 1, 9, 0);
             // The month after this run is February, which has 29 days in 2024, so the limit has
             // to be looked up for the year as well as the month.
             t.LastTime = At(2024, 1, 31, 9, 0);
         },
         At(2024, 2, 29, 9, 0)},
        {"monthly 31st after February: March 31", At(2024, 2, 29, 9, 1),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             t.Months = 0xFFF;
             t.EveryDayOfMonth = 31;
             t.StartTime = At(2024, 1, 1, 9, 0);
             // The previous run fell on the 29th only because February was short. The next day has
             // to come from EveryDayOfMonth again, or the task would stay on the 29th.
             t.LastTime = At(2024, 2, 29, 9, 0);
         },
         At(2024, 3, 31, 9, 0)},
        {"monthly 29th of February in a common year", At(2024, 2, 29, 9, 1),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             // Bit 1 is February, as bit 0 is January. With a single month in the mask the search
             // goes on into 2025, where day 29 becomes 28.
             t.Months = 1 << 1;
             t.EveryDayOfMonth = 29;
             t.StartTime = At(2024, 1, 1, 9, 0);
             t.LastTime = At(2024, 2, 29, 9, 0);
         },
         At(2025, 2, 28, 9, 0)},
        {"monthly after December", At(2024, 1, 2, 10, 0),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             t.Months = 0xFFF;
             t.EveryDayOfMonth = 15;
             t.StartTime = At(2023, 1, 1, 9, 0);
             // After December the search goes on with January of the following year: month and
             // year have to move together.
             t.LastTime = At(2023, 12, 15, 9, 0);
         },
         At(2024, 1, 15, 9, 0)},
        {"monthly ran on its day, the clocks gone back since", At(2026, 10, 25, 2, 0),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             t.Months = 0xFFF;
             t.EveryDayOfMonth = 25;
             t.StartTime = At(2026, 1, 1, 2, 30);
             // The clocks went back from 03:00 to 02:00 that night, so the last run seems to lie
             // half an hour ahead. Its date shows that the 25th is done; going by the time alone
             // would run the task twice.
             t.LastTime = At(2026, 10, 25, 2, 30);
         },
         At(2026, 11, 25, 2, 30)},
        {"monthly ran earlier in the month", At(2026, 10, 25, 2, 0),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             t.Months = 0xFFF;
             t.EveryDayOfMonth = 25;
             t.StartTime = At(2026, 1, 1, 2, 30);
             // The counterpart of the row above: the last run was on the 10th, so it does not
             // stand for the 25th, and 02:30 today is still to come.
             t.LastTime = At(2026, 10, 10, 12, 0);
         },
         At(2026, 10, 25, 2, 30)},
        {"monthly into summer time", At(2024, 3, 20, 10, 0),
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             t.Months = 0xFFF;
             t.EveryDayOfMonth = 31;
             // The skipped hour of 31 March again, this time reached through the day of the month;
             // 02:30 stays as scheduled.
             t.StartTime = At(2024, 1, 1, 2, 30);
         },
         At(2024, 3, 31, 2, 30)},
        {"monthly empty mask", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             // Months is left at 0. As with the empty weekday mask, the search must stop and give
             // 0.
             t.EveryDayOfMonth = 15;
         },
         0},
        {"monthly mask without a month", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             // Bits 12 to 31 are set and the twelve month bits are clear, so this mask is not 0
             // and still names no month.
             t.Months = 0xFFFFF000u;
             t.EveryDayOfMonth = 15;
         },
         0},
        {"monthly day 0", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             // EveryDayOfMonth keeps its initial 0, which is no day and must not turn into the
             // last day of the month before.
             t.Months = 0xFFF;
         },
         0},
        {"monthly day 32", tue,
         [](TOrvoFTPTask &t) {
             t.ScheduleTask = stMonthly;
             t.Months = 0xFFF;
             // 31 is cut down to the length of the month, but 32 fits no month at all and gives no
             // run instead of the last day.
             t.EveryDayOfMonth = 32;
         },
         0},
        // End dates and other kinds.
        {"ended yesterday", tue,
         [](TOrvoFTPTask &t) {
             t.StartTime = At(2024, 3, 6, 9, 0);
             t.HasEndDate = true;
             // The start time is still ahead, but the end date has passed, so it takes the run
             // away.
             t.EndDate = At(2024, 3, 4);
         },
         0},
        {"ends today, next run tomorrow", tue,
         [](TOrvoFTPTask &t) {
             t.StartTime = At(2024, 3, 6, 9, 0);
             t.HasEndDate = true;
             // The end date is checked against the next run and not just against today: the task
             // has not ended yet, but its run on the 6th comes too late.
             t.EndDate = At(2024, 3, 5);
         },
         0},
        {"ends today, next run today", tue,
         [](TOrvoFTPTask &t) {
             t.StartTime = At(2024, 3, 5, 11, 0);
             t.HasEndDate = true;
             // The end date is the last day that counts. It is stored as midnight, so comparing it
             // directly with 11:00 would drop this run; only the dates may be compared.
             t.EndDate = At(2024, 3, 5);
         },
         At(2024, 3, 5, 11, 0)},
        {"custom", tue, [](TOrvoFTPTask &t) { t.ScheduleTask = stCustom; }, 0},
    };
    for (const TNextCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TOrvoFTPTask task;
        // Set before c.Set so that a row can replace it, as those with 0 and 60 minutes do. A new
        // task would have 10.
        task.MinutesInterval = 30;
        c.Set(task);
        // NextTime is read after the row's settings and compared after the call: the calculation
        // returns its result and leaves it to the caller to store it.
        const TDateTime before = task.NextTime;
        EXPECT_EQ(Text(task.CalculateNextTime(c.Now)), Text(c.Expected));
        EXPECT_EQ(task.NextTime, before) << "the task is not changed";
    }
}

} // namespace
