/*
 * Carries settings between tasks and the plain TTaskProperties struct the dialog works on. Of
 * reads them, taking the first task for all but the listed names, and StoreInto writes them back
 * into each task. StoreInto goes through StorePreview for the type, schedule and dates, so the
 * preview is calculated from the same fields that OK saves.
 */
#include "dialogs/fileops/ovPropertiesModel.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// Only the first three states are in the status list.
int statusIndex(TTaskStatus AStatus)
{
    // Relies on the three listed states coming first in the enum. A later state gives -1, and
    // StoreInto then leaves the status of the tasks alone instead of resetting it.
    return AStatus <= TTaskStatus::tsDisabled ? static_cast<int>(AStatus) : -1;
}

// "name"; in front of what is listed already, so the last task comes first.
QString listedName(const QString &AName, const QString &AListed)
{
    // Tasks a.txt and b.txt give "a.txt"; after the first call and "b.txt";"a.txt"; after the
    // second.
    return u'"' + AName + QStringLiteral("\";") + AListed;
}

} // namespace

TTaskProperties TTaskProperties::Of(const QList<TOrvoFTPTask *> &ATasks)
{
    TTaskProperties values;
    // The list must not be empty; the caller checks that.
    const TOrvoFTPTask &first = *ATasks.first();
    if (ATasks.size() > 1) {
        values.NamesReadOnly = true;
        for (const TOrvoFTPTask *task : ATasks) {
            values.LocalName = listedName(task->LocalName, values.LocalName);
            values.RemoteName = listedName(task->RemoteName, values.RemoteName);
        }
    } else {
        values.LocalName = first.LocalName;
        values.RemoteName = first.RemoteName;
        // A mask of blanks counts as none and hides the mask row.
        values.MaskVisible = !first.FileMask.trimmed().isEmpty();
        values.FileMask = values.MaskVisible ? first.FileMask : QString();
    }
    values.Profile = first.RemoteURL;
    values.ServerID = first.ServerID;
    values.LastRun = QLocale().toString(DateTimeToQDateTime(first.LastTime), QLocale::ShortFormat);
    values.Comments = first.Comments;
    values.LastResults = first.LastResults();
    values.Log = first.CurrentLog();
    values.TaskType = first.TaskType;
    values.Status = statusIndex(first.Status());
    values.Notification = first.SendEMail;
    // The interval controls of the other schedules keep their defaults.
    TTaskSchedule &schedule = values.Schedule;
    schedule.FillStart(first);
    switch (first.ScheduleTask) {
    case stDaily:
        schedule.DaysInterval = first.DaysInterval;
        break;
    case stWeekly:
        schedule.WeeksInterval = first.WeeksInterval;
        schedule.DaysOfTheWeek = first.DaysOfTheWeek;
        break;
    case stMonthly:
        schedule.EveryDayOfMonth = first.EveryDayOfMonth;
        schedule.Months = first.Months;
        break;
    default:
        break;
    }
    // Repeating is independent of the kind of schedule, so these are copied outside the switch.
    schedule.RepeatTask = first.RepeatTask;
    schedule.MinutesInterval = first.MinutesInterval;
    schedule.RepeatUntil = first.RepeatUntil;
    values.StartDate = first.StartDate;
    values.HasEndDate = first.HasEndDate;
    values.EndDate = first.EndDate;
    values.Advanced.FillFrom(first);
    return values;
}

void TTaskProperties::StorePreview(TOrvoFTPTask &APreview) const
{
    APreview.TaskType = static_cast<TTaskType>(TaskType);
    Schedule.StoreInto(APreview);
    APreview.StartDate = StartDate;
    APreview.HasEndDate = HasEndDate;
    APreview.EndDate = EndDate;
}

void TTaskProperties::StoreInto(const QList<TOrvoFTPTask *> &ATasks) const
{
    const auto type = static_cast<TTaskType>(TaskType);
    for (TOrvoFTPTask *task : ATasks) {
        // With several tasks the name fields hold the joined list of all names, which must not end
        // up as the name of one task.
        if (ATasks.size() == 1) {
            task->LocalName = LocalName;
            task->RemoteName = RemoteName;
        }
        task->RemoteURL = Profile;
        task->ServerID = ServerID;
        task->Comments = Comments;
        // Writes type, schedule and dates.
        StorePreview(*task);
        if (Status >= 0)
            task->SetStatus(static_cast<TTaskStatus>(Status));
        task->SendEMail = static_cast<TTaskSendMail>(Notification);
        // Looks at the task's own local name, so it has to follow the name assignment above. The
        // flag is only raised here: a task that already is a folder stays one.
        if (type == ttSynchronize || QFileInfo(task->LocalName).isDir())
            task->IsFolder = true;
        Advanced.StoreInto(*task, type);
    }
}

QString NextStartText(TDateTime ANextTime)
{
    // Values up to 1 stand for no start, so the unset date 0 is caught before it could be shown as
    // a real day.
    if (ANextTime <= 1)
        return MainText(QStringLiteral("PropertiesForm.IDS_6"), QStringLiteral("The task will never start"));
    const QDateTime next = DateTimeToQDateTime(ANextTime);
    // The date follows the user's locale, while the time is 24-hour without a leading zero: five
    // past nine gives 9:05.
    return FormatText(MainText(QStringLiteral("PropertiesForm.IDS_3"),
                               QStringLiteral("The task will start the next time on %s at %s")),
                      {QLocale().toString(next.date(), QLocale::LongFormat), next.toString(QStringLiteral("H:mm"))});
}
