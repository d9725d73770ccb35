/*
 * Fills the part of a transfer item that comes from its site and from the caller's download
 * options. A new item joins its container as pending and, when there is a site, takes over its
 * settings with the speed limit of its direction. The limits are worked out when the item is made,
 * so a later change of the settings does not reach it through this code.
 */
#include "engine/storage/ovRemoteFileStorageTaskSite.h"

#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <QDeadlineTimer>

#include <limits>

namespace {

int BytesPerSecond(qint64 AKiBPerSecond)
{
    // In 64 bits, because 2097152 KiB/s is already 2147483648 bytes, one more than an int holds;
    // such limits are capped.
    return int(qMin<qint64>(AKiBPerSecond * 1024, std::numeric_limits<int>::max()));
}

} // namespace

int SiteSpeedLimit(const TRemoteServerInfo &ASite, bool ALimitOn, int AGlobalLimit, int ASiteLimit)
{
    int limit = -1;
    if (ALimitOn && AGlobalLimit > 0)
        limit = BytesPerSecond(AGlobalLimit);
    // The site's own limit replaces the global one even when that is lower, and holds with
    // ALimitOn false: with 500 global and 0 at the site the result is -1, not 512000.
    if (!ASite.UseGlobalLimits)
        limit = ASiteLimit >= 1 ? BytesPerSecond(ASiteLimit) : -1;
    return limit;
}

void ApplySiteToTask(TTaskInfo &ATask, TRemoteServerInfo &ASite, int AGlobalLimit, int ASiteLimit)
{
    ATask.ProfileName = ASite.ProfileName;
    // The item points at the site itself, so the site must outlive that use.
    ATask.ServerInfo = &ASite;
    ATask.MaxTransferSpeed = SiteSpeedLimit(ASite, g_LimitTransferSpeed, AGlobalLimit, ASiteLimit);
    ASite.SSLConnectionInfo().AssignTo(ATask.SSLConnectionInfo());
}

TTaskInfo &NewTransferItem(TTaskInfoContainer &AContainer, TTaskType ADirection, TRemoteServerInfo *ASite)
{
    TTaskInfo &task = *AContainer.TaskInfoItems().Add();
    task.SetTaskState(TTaskInfo::tsPending);
    if (ASite) {
        if (ADirection == ttGet)
            ApplySiteToTask(task, *ASite, g_DownloadSpeedLimit, ASite->DownloadLimit);
        else
            ApplySiteToTask(task, *ASite, g_UploadSpeedLimit, ASite->UploadLimit);
    }
    task.TaskType = ADirection;
    return task;
}

quint32 TaskTickCount()
{
    // Cut to 32 bits, the count starts over after about 49.7 days; two calls within one
    // millisecond give the same number.
    return quint32(QDeadlineTimer::current().deadline());
}

QString DownloadTarget(const QString &ALocalFileName, bool AUnique, const TRemoteServerInfo *ASite)
{
    // "C:/in/a.txt" at tick 5123 becomes "C:/in/5123_a.txt".
    const QString target = AUnique ? ExtractUrlPath(ALocalFileName) + QString::number(TaskTickCount()) + u'_'
                                         + ExtractFileName(ALocalFileName)
                                   : ALocalFileName;
    return ASite ? ASite->GetCorrectFileName(target) : target;
}

void ApplyDownloadOptions(TTaskInfo &ATask, bool AResume, bool ADoDecrypt, bool AUnpack, bool ADoDeleteSource,
                          int AEncryptionMethod, const QString &AEncryptionPassword, quint32 ATaskID)
{
    if (ADoDecrypt && AEncryptionMethod > 0 && !AEncryptionPassword.isEmpty()) {
        ATask.DoDecrypt = true;
        ATask.EncryptionMethod = TEncryptionMethod(AEncryptionMethod);
        ATask.EncDecPassword = AEncryptionPassword;
    }
    ATask.ResumeTransfer = AResume;
    ATask.DoUnPack = AUnpack;
    ATask.DoDeleteSource = ADoDeleteSource;
    ATask.TaskID = ATaskID != 0 ? ATaskID : NewTaskID();
}
