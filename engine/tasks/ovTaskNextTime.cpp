// When a scheduled task runs next. All arithmetic is on local wall-clock values in whole
// milliseconds, so that a daily 09:00 task stays at 09:00 across daylight-saving changes and
// stepping by minutes lands exactly on the end of the repeat window.
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/tasks/ovTask.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Ms = qint64;

constexpr Ms kDay = MSecsPerDay;
// 9999-12-31: a value beyond it names no calendar date.
constexpr Ms kLastDay = 2958465LL * kDay;

Ms toMs(TDateTime AValue) { return std::llround(AValue * static_cast<double>(kDay)); }
TDateTime fromMs(Ms AValue) { return static_cast<double>(AValue) / static_cast<double>(kDay); }
Ms timeOf(Ms AValue) { return ((AValue % kDay) + kDay) % kDay; }
Ms dateOf(Ms AValue) { return AValue - timeOf(AValue); }
// ISO weekday, Monday 1: day 0 (1899-12-30) was a Saturday.
int weekdayOf(Ms AValue) { return static_cast<int>((((dateOf(AValue) / kDay) + 5) % 7 + 7) % 7) + 1; }
bool inMask(quint32 AMask, int ABit) { return (AMask >> (ABit - 1)) & 1; }

Ms encodeDate(int AYear, int AMonth, int ADay) { return toMs(EncodeDate(AYear, AMonth, ADay)); }

// The inputs of one calculation, in milliseconds.
struct TSchedule
{
    const TOrvoFTPTask &Task;
    Ms Now;
    Ms Today;
    Ms Start;
    Ms Until;
    Ms Interval;

    TSchedule(const TOrvoFTPTask &ATask, TDateTime ANow)
        : Task(ATask), Now(toMs(ANow)), Today(dateOf(Now)), Start(toMs(ATask.StartTime)),
          Until(toMs(ATask.RepeatUntil)), Interval(static_cast<Ms>(ATask.MinutesInterval) * 60000)
    {
    }

    // The next repeat of today after now within the window, else StartTime. Stepping stops when
    // it leaves the window or the day it started on.
    Ms RepeatSlot() const
    {
        if (!Task.RepeatTask || timeOf(Start) >= timeOf(Until) || timeOf(Start) >= timeOf(Now))
            return Start;
        for (Ms t = Start + Interval; timeOf(t) <= timeOf(Until) && dateOf(t) == dateOf(Start); t += Interval) {
            if (timeOf(t) > timeOf(Now))
                return t;
        }
        return Start;
    }

    // The time of day of a run on ADay: the repeat slot's on today, else StartTime's.
    Ms TimeFor(Ms ADay, bool ASlotAllowed) const
    {
        const Ms slot = RepeatSlot();
        if (ASlotAllowed && ADay == Today && slot > Start)
            return timeOf(slot);
        return timeOf(Start);
    }

    // AValue moved on by whole days until it lies after now (unchanged when it already does).
    Ms DaysAfterNow(Ms AValue) const
    {
        if (AValue >= Now)
            return AValue;
        Ms days = (Now - AValue) / kDay;
        AValue += days * kDay;
        while (AValue < Now)
            AValue += kDay;
        return AValue;
    }

    std::optional<Ms> Once() const
    {
        if (!Task.RepeatTask) {
            const TTaskStatus status = Task.Status();
            // Its one run is done, also when it ran by hand before its time.
            if (status == TTaskStatus::tsCompleted)
                return std::nullopt;
            if (Start >= Now)
                return Start;
            // A run that failed or ended with errors is not run again: that would repeat it (and
            // its report) at every pass.
            if (status == TTaskStatus::tsDisabled || status == TTaskStatus::tsStopped || status == TTaskStatus::tsFailed
                || status == TTaskStatus::tsError)
                return std::nullopt;
            return Now;
        }
        if (dateOf(Start) < Today)
            return std::nullopt;
        if (timeOf(Now) > timeOf(Until) && dateOf(Start) <= Today)
            return std::nullopt;
        if (timeOf(Until) <= timeOf(Start))
            return std::nullopt;
        if (Start > Now)
            return Start;
        Ms t = Start;
        do {
            t += Interval;
            if (timeOf(t) > timeOf(Now) && timeOf(t) <= timeOf(Until) && dateOf(t) == Today)
                return t;
        } while (timeOf(t) <= timeOf(Until) && dateOf(t) <= Today);
        // RepeatUntil holds a time of day only: no slot left today means no run.
        if (t < Until)
            return t;
        return std::nullopt;
    }

    std::optional<Ms> Daily() const
    {
        const bool ran = Task.LastTime >= 1 && !Task.RepeatTask;
        // After a run the next date counts from the run's date; before one from today.
        const Ms day = ran ? dateOf(toMs(Task.LastTime)) + static_cast<Ms>(Task.DaysInterval) * kDay
                           : Today + (static_cast<Ms>(Task.DaysInterval) - 1) * kDay;
        return DaysAfterNow(day + TimeFor(day, true));
    }

    std::optional<Ms> Weekly() const
    {
        const quint32 mask = Task.DaysOfTheWeek & 0x7F;
        if (!mask)
            return std::nullopt;
        Ms day;
        if (Task.LastTime >= 1) {
            const Ms last = dateOf(toMs(Task.LastTime));
            const int weekday = weekdayOf(last);
            int next = weekday + 1;
            while (next <= 7 && !inMask(mask, next))
                ++next;
            if (next <= 7) {
                day = last + (next - weekday) * kDay;
            } else {
                int first = 1;
                while (!inMask(mask, first))
                    ++first;
                const Ms monday = last - (weekday - 1) * kDay;
                day = monday + static_cast<Ms>(Task.WeeksInterval) * 7 * kDay + (first - 1) * kDay;
            }
            // Repeats still due today on the day of the last run.
            if (Task.RepeatTask && last == Today && inMask(mask, weekday)) {
                const Ms slot = RepeatSlot();
                if (slot > Start && slot > Now)
                    day = last;
            }
        } else {
            day = Today + (static_cast<Ms>(Task.WeeksInterval) - 1) * 7 * kDay;
        }
        Ms result = day + TimeFor(day, inMask(mask, weekdayOf(day)));
        if (!inMask(mask, weekdayOf(result)) || result < Now) {
            result = DaysAfterNow(result);
            while (!inMask(mask, weekdayOf(result)) || result <= Now)
                result += kDay;
        }
        return result;
    }

    std::optional<Ms> Monthly() const
    {
        const quint32 mask = Task.Months & 0xFFF;
        if (!mask || Task.EveryDayOfMonth < 1 || Task.EveryDayOfMonth > 31)
            return std::nullopt;
        int year, month, dayOfMonth;
        DecodeDate(fromMs(Task.LastTime >= 1 ? dateOf(toMs(Task.LastTime)) : Today), year, month, dayOfMonth);
        // Each month's day comes from EveryDayOfMonth anew, clamped to that month's length.
        const auto runDay = [&](int AYear, int AMonth) {
            return encodeDate(AYear, AMonth, std::min(Task.EveryDayOfMonth, DaysInAMonth(AYear, AMonth)));
        };
        const Ms day = runDay(year, month);
        Ms result = day + TimeFor(day, inMask(mask, month));
        // When the clocks go back, the wall clock reaches the run's time of day a second time:
        // a time not after the last run has had its run.
        const Ms last = Task.LastTime >= 1 ? toMs(Task.LastTime) : 0;
        while (!inMask(mask, month) || result <= Now || result <= last) {
            if (++month > 12) {
                month = 1;
                if (++year > 9999)
                    return std::nullopt;
            }
            result = runDay(year, month) + timeOf(Start);
        }
        return result;
    }
};

} // namespace

TDateTime TOrvoFTPTask::CalculateNextTime(TDateTime ANow) const
{
    const TSchedule schedule(*this, ANow);
    if (HasEndDate && fromMs(schedule.Today) > EndDate)
        return 0;
    // Stepping by zero minutes would never end.
    if (RepeatTask && MinutesInterval == 0)
        return 0;
    std::optional<Ms> result;
    switch (ScheduleTask) {
    case stOnce:
        result = schedule.Once();
        break;
    case stDaily:
        result = schedule.Daily();
        break;
    case stWeekly:
        result = schedule.Weekly();
        break;
    case stMonthly:
        result = schedule.Monthly();
        break;
    default:
        break;
    }
    if (!result || *result <= 0 || *result > kLastDay)
        return 0;
    const TDateTime next = fromMs(*result);
    if (HasEndDate && EndDate < DateOf(next))
        return 0;
    return ClearMilliseconds(next);
}
