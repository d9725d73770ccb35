/*
 * Copies a site's settings into a transfer task and works out its speed limit in bytes per second.
 * The task keeps a pointer to the site itself, so the site must outlive that use.
 */
#include "engine/ovRemoteFileStorageTaskSite.h"

#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"

#include <QDeadlineTimer>

#include <limits>

namespace {

// Multiplies in 64 bits and caps the result: 3000000 KiB/s would exceed the int range.
int BytesPerSecond(qint64 AKiBPerSecond)
{
    return int(qMin<qint64>(AKiBPerSecond * 1024, std::numeric_limits<int>::max()));
}

int SpeedLimit(const TRemoteServerInfo &ASite, int AGlobalLimit, int ASiteLimit)
{
    int limit = -1;
    if (g_LimitTransferSpeed && AGlobalLimit > 0)
        limit = BytesPerSecond(AGlobalLimit);
    if (!ASite.UseGlobalLimits)
        limit = ASiteLimit >= 1 ? BytesPerSecond(ASiteLimit) : -1;
    return limit;
}

} // namespace

void ApplySiteToTask(TTaskInfo &ATask, TRemoteServerInfo &ASite, int AGlobalLimit, int ASiteLimit)
{
    ATask.ProfileName = ASite.ProfileName;
    ATask.ServerInfo = &ASite;
    ATask.MaxTransferSpeed = SpeedLimit(ASite, AGlobalLimit, ASiteLimit);
    ASite.SSLConnectionInfo().AssignTo(ATask.SSLConnectionInfo());
}

quint32 TaskTickCount()
{
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
    return quint32(QDeadlineTimer::current().deadline());
}
