// Checking, starting and stopping a task.
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/taskruns/ovTaskThread.h"
#include "engine/tasks/ovTask.h"
#include "engine/tasks/ovTaskTexts.h"

#include <QFileInfo>

namespace {

// Empty parts are kept: "a;;b" gives an empty middle name, which ValidateTask refuses unless
// DeleteFileAfter is set.
QStringList localNames(const QString &ALocalName)
{
    return ALocalName.contains(u';') ? ALocalName.split(u';') : QStringList{ALocalName};
}

} // namespace

bool TOrvoFTPTask::ValidateTask()
{
    // A download creates its local file, so nothing has to exist beforehand.
    if (TaskType == ttGet)
        return true;
    for (QString name : localNames(LocalName)) {
        // Trailing slashes go, but a lone "/" stays.
        while (name.size() > 1 && name.endsWith(u'/'))
            name.chop(1);
        if (DeleteFileAfter || (!name.isEmpty() && QFileInfo::exists(name)))
            continue;
        // Status and results change under one lock, so a reader holding it sees them together.
        std::lock_guard lock(FLock);
        SetStatus(TTaskStatus::tsFailed);
        FLastResults = QStringList{QStringLiteral("Local name is invalid")};
        return false;
    }
    return true;
}

void TOrvoFTPTask::Execute(TMessageReceiver *AParentWnd, void *AParentItem)
{
    try {
        // The thread posts to the receiver without testing it. A missing site is not refused here:
        // PrepareRun raises that error inside the run.
        if (!AParentWnd)
            throw Exception(QStringLiteral("A task needs a receiver for its messages"));
        std::unique_ptr<TRemoteServerInfo> site = FindServerByIDInFiles(ServerID, TaskFile);
        auto thread = std::make_shared<TOrvoFTPTaskThread>(AParentWnd, shared_from_this(), AParentItem, std::move(site));
        // Stored before the start: a short run could otherwise end and call ClearThreadIf first,
        // and the finished thread would then stay in FThread.
        SetThread(thread);
        thread->start();
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        AppendCurrentLog(message);
        throw Exception(message);
    }
}

void TOrvoFTPTask::Stop()
{
    try {
        std::lock_guard lock(FLock);
        // This only asks the thread to end; it may still be running when Stop returns, and its own
        // report later renews the counts.
        if (FThread)
            FThread->Interrupt();
        SetStatus(TTaskStatus::tsStopped);
        FLastResults = QStringList{TaskText(strsStatusStopped)} + CounterLinesLocked();
    } catch (...) {
    }
}

void TOrvoFTPTask::ClearThreadIf(const TOrvoFTPTaskThread *AThread)
{
    std::lock_guard lock(FLock);
    // A newer run's thread stays when an older one reports its end.
    if (FThread.get() == AThread)
        FThread.reset();
}
