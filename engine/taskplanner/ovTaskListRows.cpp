/*
 * Turns a task into the texts, picture and sort times of one list row, and orders two rows by a
 * column. FillTaskRow first refreshes the task's next start time, then lists the texts in the
 * order of TTaskListColumn. TaskListCaptions and CompareTaskRows rely on that same order, so a new
 * column has to be added at the same place in all of them.
 */
#include "engine/taskplanner/ovTaskListRows.h"

#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/tasks/ovTaskTexts.h"
#include "engine/transfers/ovTransferTexts.h"

namespace {

// The texts of types, schedules and states follow the order of their values.
QString TypeText(TTaskType AType)
{
    // A type inserted in the middle of TTaskType needs its text at the same place, or the types
    // after it show the wrong ones.
    return TaskText(TTaskStatusText(strsDownload + int(AType)));
}

QString ScheduleText(TScheduleTask ASchedule)
{
    return ASchedule == stCustom ? QString() : TaskText(TTaskStatusText(strsOnce + int(ASchedule)));
}

QString StatusText(TTaskStatus AStatus)
{
    return TaskText(TTaskStatusText(strsPending + int(AStatus)));
}

// A task of a saved site keeps the site manager's path ("\\ovp\Folder\Site\"), which the user
// knows by the site's name; an address, or a path no site answers to, shows as it is.
QString HostProfileText(const QString &ARemoteURL)
{
    const struct
    {
        const char *Prefix;
        TServers *(*List)();
    } lists[] = {{"\\\\ovp\\", PersonalServers}, {"\\\\ovc\\", SharedServers}};
    for (const auto &list : lists) {
        const QLatin1String prefix(list.Prefix);
        // The site list is fetched only when its prefix matches, so a plain address touches
        // neither list.
        const TServers *servers = ARemoteURL.startsWith(prefix) ? list.List() : nullptr;
        // "\\ovp\Folder\Site\" is looked up as "Folder\Site\". A missing list or site falls
        // through to the unchanged address.
        if (const TRemoteServerInfo *site =
                servers ? servers->FTPServers().GetItemFromPath(ARemoteURL.mid(prefix.size())) : nullptr)
            return site->ProfileName;
    }
    return ARemoteURL;
}

int Compare(double A, double B)
{
    // A difference cut to int would make times less than 1 apart equal.
    return A < B ? -1 : (A > B ? 1 : 0);
}

} // namespace

QStringList TaskListCaptions()
{
    return {QStringLiteral("Task #"),        QStringLiteral("Local Name"),      QStringLiteral("Host/Profile"),
            QStringLiteral("Name on Server"), QStringLiteral("Task Type"),       QStringLiteral("Schedule Task"),
            QStringLiteral("Last Start Time"), QStringLiteral("Start Time"),     QStringLiteral("Status")};
}

TTaskRow FillTaskRow(TOrvoFTPTask &ATask, TDateTime ANow)
{
    // This changes the task itself; the row's text and its sort time are both taken from the new
    // value.
    ATask.NextTime = ATask.CalculateNextTime(ANow);
    TTaskRow row;
    row.TaskID = ATask.TaskID;
    row.LastTime = ATask.LastTime;
    row.NextTime = ATask.NextTime;
    row.Texts = {QString::number(ATask.TaskID),
                 ATask.LocalName,
                 HostProfileText(ATask.RemoteURL),
                 ATask.RemoteName,
                 TypeText(ATask.TaskType),
                 ScheduleText(ATask.ScheduleTask),
                 ovDateTimeToStr(ATask.LastTime),
                 ovDateTimeToStr(ATask.NextTime),
                 StatusText(ATask.Status())};
    row.Image = TaskRowImage(ATask);
    return row;
}

int TaskRowImage(const TOrvoFTPTask &ATask)
{
    switch (ATask.Status()) {
    case TTaskStatus::tsPending:
        return 75;
    case TTaskStatus::tsCompleted:
        return 63;
    case TTaskStatus::tsDisabled:
        return 74;
    case TTaskStatus::tsError:
        return 77;
    case TTaskStatus::tsFailed:
        return 12;
    case TTaskStatus::tsStopped:
        return 64;
    case TTaskStatus::tsActive:
        // The last picture serves the types that are neither a download nor an upload, such as
        // ttSynchronize.
        return ATask.TaskType == ttGet ? 81 : (ATask.TaskType == ttPut ? 76 : 19);
    }
    return -1;
}

int CompareTaskRows(const TTaskRow &A, const TTaskRow &B, int AColumn)
{
    switch (AColumn) {
    // Compared as text, "10" would sort before "9".
    case tlcTaskID:
        // A text that is no number counts as 0.
        return Compare(A.Texts.value(tlcTaskID).toLongLong(), B.Texts.value(tlcTaskID).toLongLong());
    case tlcLastTime:
        return Compare(A.LastTime, B.LastTime);
    case tlcNextTime:
        return Compare(A.NextTime, B.NextTime);
    default:
        // value() gives an empty text for an index the list does not have, so a row not yet filled
        // can be compared too.
        return A.Texts.value(AColumn).compare(B.Texts.value(AColumn), Qt::CaseInsensitive);
    }
}
