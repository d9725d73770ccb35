#pragma once
// The schedule of a task as the schedule page of the task dialogs edits it: the values, how they
// come from and go into a task, and the rule that a control the user left alone gives back the
// value it was loaded with (so a stored value outside a control's range or precision survives).
#include "engine/tasks/ovTask.h"

#include <QtGlobal>

struct TTaskSchedule
{
    int Schedule = stOnce;       // index of the schedule list
    TDateTime RunTime = 0;       // date and time of the first run
    bool DeleteCompleted = false;
    qint32 DaysInterval = 1;
    qint32 WeeksInterval = 1;
    qint32 EveryDayOfMonth = 1;
    quint32 DaysOfTheWeek = 1;   // Monday
    quint32 Months = 0xFFF;      // every month
    bool RepeatTask = false;
    quint32 MinutesInterval = 10;
    TDateTime RepeatUntil = 0.75; // 18:00

    /// Schedule, first run and DeleteCompleted of ATask; the rest keeps its values.
    void FillStart(const TOrvoFTPTask &ATask);
    /// Every value from ATask.
    void FillFrom(const TOrvoFTPTask &ATask);
    /// Every value into ATask.
    void StoreInto(TOrvoFTPTask &ATask) const;

    bool operator==(const TTaskSchedule &) const = default;
};

/// The repeat interval as the page shows it: minutes, or whole hours from 60 minutes up.
struct TRepeatInterval
{
    quint32 Value = 10;
    bool Hours = false;

    static TRepeatInterval FromMinutes(quint32 AMinutes);
    quint32 Minutes() const { return Hours ? Value * 60 : Value; }
};

/// A group box of the page is shown for the schedule equal to its tag; tag -1 always.
constexpr bool ScheduleGroupVisible(int ATag, int ASchedule)
{
    return ATag < 0 || ATag == ASchedule;
}

/// ARead, unless it is what the control showed right after loading: then ALoaded.
template <class T>
T KeptUnlessChanged(const T &ALoaded, const T &AShown, const T &ARead)
{
    return ARead == AShown ? ALoaded : ARead;
}

/// Field by field, as KeptUnlessChanged.
TTaskSchedule KeptUnlessChanged(const TTaskSchedule &ALoaded, const TTaskSchedule &AShown,
                                const TTaskSchedule &ARead);
