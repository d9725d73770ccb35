/*
 * Copies schedule values between a task and TTaskSchedule, and merges edited values with the
 * loaded ones. A new field needs its line in FillFrom or FillStart, in StoreInto and in
 * KeptUnlessChanged, or it gets lost on the way.
 */
#include "dialogs/tasks/ovTaskSchedule.h"

void TTaskSchedule::FillStart(const TOrvoFTPTask &ATask)
{
    Schedule = ATask.ScheduleTask;
    RunTime = ATask.StartTime;
    DeleteCompleted = ATask.DeleteCompleted;
}

void TTaskSchedule::FillFrom(const TOrvoFTPTask &ATask)
{
    FillStart(ATask);
    DaysInterval = ATask.DaysInterval;
    WeeksInterval = ATask.WeeksInterval;
    EveryDayOfMonth = ATask.EveryDayOfMonth;
    DaysOfTheWeek = ATask.DaysOfTheWeek;
    Months = ATask.Months;
    RepeatTask = ATask.RepeatTask;
    MinutesInterval = ATask.MinutesInterval;
    RepeatUntil = ATask.RepeatUntil;
}

void TTaskSchedule::StoreInto(TOrvoFTPTask &ATask) const
{
    // Schedule is a plain int here, as it comes from a list index, and is cast without a range
    // check.
    ATask.ScheduleTask = static_cast<TScheduleTask>(Schedule);
    ATask.StartTime = RunTime;
    ATask.DeleteCompleted = DeleteCompleted;
    ATask.DaysInterval = DaysInterval;
    ATask.WeeksInterval = WeeksInterval;
    ATask.EveryDayOfMonth = EveryDayOfMonth;
    ATask.DaysOfTheWeek = DaysOfTheWeek;
    ATask.Months = Months;
    ATask.RepeatTask = RepeatTask;
    ATask.MinutesInterval = MinutesInterval;
    ATask.RepeatUntil = RepeatUntil;
}

TRepeatInterval TRepeatInterval::FromMinutes(quint32 AMinutes)
{
    // Only whole hours become hours: 120 gives 2 hours, 90 stays 90 minutes. Zero is divisible by
    // 60 too, but the first test keeps it as 0 minutes. Minutes() reverses each case exactly.
    if (AMinutes < 60 || AMinutes % 60 != 0)
        return {AMinutes, false};
    return {AMinutes / 60, true};
}

TTaskSchedule KeptUnlessChanged(const TTaskSchedule &ALoaded, const TTaskSchedule &AShown,
                                const TTaskSchedule &ARead)
{
    // The calls below pass single fields and so pick the template, not this overload. If 400 was
    // loaded, shown as 400 and read as 30, the result is 30; read as 400, it is the loaded value.
    TTaskSchedule result;
    result.Schedule = KeptUnlessChanged(ALoaded.Schedule, AShown.Schedule, ARead.Schedule);
    result.RunTime = KeptUnlessChanged(ALoaded.RunTime, AShown.RunTime, ARead.RunTime);
    result.DeleteCompleted = KeptUnlessChanged(ALoaded.DeleteCompleted, AShown.DeleteCompleted, ARead.DeleteCompleted);
    result.DaysInterval = KeptUnlessChanged(ALoaded.DaysInterval, AShown.DaysInterval, ARead.DaysInterval);
    result.WeeksInterval = KeptUnlessChanged(ALoaded.WeeksInterval, AShown.WeeksInterval, ARead.WeeksInterval);
    result.EveryDayOfMonth = KeptUnlessChanged(ALoaded.EveryDayOfMonth, AShown.EveryDayOfMonth, ARead.EveryDayOfMonth);
    result.DaysOfTheWeek = KeptUnlessChanged(ALoaded.DaysOfTheWeek, AShown.DaysOfTheWeek, ARead.DaysOfTheWeek);
    result.Months = KeptUnlessChanged(ALoaded.Months, AShown.Months, ARead.Months);
    result.RepeatTask = KeptUnlessChanged(ALoaded.RepeatTask, AShown.RepeatTask, ARead.RepeatTask);
    result.MinutesInterval = KeptUnlessChanged(ALoaded.MinutesInterval, AShown.MinutesInterval, ARead.MinutesInterval);
    result.RepeatUntil = KeptUnlessChanged(ALoaded.RepeatUntil, AShown.RepeatUntil, ARead.RepeatUntil);
    return result;
}
