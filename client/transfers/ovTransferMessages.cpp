#include "client/transfers/ovTransferMessages.h"

#include "client/browsing/ovRemoteRefresh.h"
#include "client/browsing/ovRemoteWorkRunning.h"
#include "client/connect/ovConnect.h"
#include "client/events/ovSoundEvents.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "client/transfers/ovUnpackQuestion.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "engine/sites/ovRemoteFileStorageSitesStatistics.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/threads/ovTransferHandOver.h"
#include "engine/transfers/ovTransferItemKeeper.h"
#include "engine/transfers/ovTransferTexts.h"
#include "engine/transfers/ovTransferWorkers.h"
#include "platform/messaging/Message.h"

namespace {

// How soon a refresh held back by a running remote operation looks again.
constexpr int ChangedFolderRetryMs = 200;

} // namespace

TTransferMessages::TTransferMessages(TfrmFTPTrakonMain &AForm, TTransfers &ATransfers)
    : FForm(AForm), FTransfers(ATransfers)
{
    AddSitesReloadedHook(this, [this] { SwallowExceptions([this] { NoteSiteIDs(); }); });
    FRefreshLater.setSingleShot(true);
    FRefreshLater.setInterval(ChangedFolderRetryMs);
    QObject::connect(&FRefreshLater, &QTimer::timeout, &FRefreshLater, [this] { RefreshChangedFolder(); });
    FSweepLater.setSingleShot(true);
    FSweepLater.setInterval(TTransferViewModel::RepaintInterval);
    QObject::connect(&FSweepLater, &QTimer::timeout, &FSweepLater, [this] { SweepCompletedRows(); });
}

TTransferMessages::~TTransferMessages()
{
    RemoveSitesReloadedHook(this);
}

qint64 TTransferMessages::Handle(const TMessage &AMessage)
{
    TTransferViewModel &list = FTransfers.TransferView()->Model();
    if (AMessage.Number == WM_DIALUP_REQUEST)
        return FForm.Connector().DialupIfNeeded() ? 1 : 0;
    if (AMessage.Number == WM_UNPACK_NAME_TAKEN) {
        const auto *question = AMessage.PayloadAs<TUnpackNameMessage>();
        return question ? AskUnpackCollision(*question) : static_cast<qint64>(TUnpackCollision::KeepBoth);
    }
    if (AMessage.Number == WM_UNPACK_INTO_HIDDEN) {
        const auto *question = AMessage.PayloadAs<TUnpackHiddenMessage>();
        return question ? AskUnpackIntoHidden(*question) : 0;
    }
    if (AMessage.Number == WM_START_NEXT_TRANSFER) {
        const auto *leg = AMessage.PayloadAs<TSecondLegMessage>();
        TTaskInfo *item = leg ? list.Item(leg->Transfer.Node) : nullptr;
        if (item && item == leg->Transfer.Item) {
            ApplySecondLeg(*item, *leg);
            list.NotePathsChanged(leg->Transfer.Node);
        }
        StartNext();
        return 0;
    }
    const auto *transfer = AMessage.PayloadAs<TTransferMessage>();
    // The row the message names, if it still shows the message's item.
    TTaskInfo *item = transfer ? list.Item(transfer->Node) : nullptr;
    if (item && transfer->Item && item != transfer->Item)
        item = nullptr;
    switch (AMessage.Number) {
    case WM_TRANSFER_PROGRESS:
    case WM_TRANSFER_REPAINT:
    case WM_CRYPT_PROGRESS:
        if (item) {
            list.RepaintNode(transfer->Node);
            // The status bar's bytes so far follow the row's.
            FTransfers.Scheduler().UpdateTransferStatusPanelsSoon();
        }
        break;
    case WM_TRANSFER_DONE:
        if (item)
            SwallowExceptions([&] { FileDone(*item); });
        break;
    case WM_TRANSFER_FAILED:
        if (item)
            SwallowExceptions([&] { FileFailed(*item); });
        break;
    case WM_TRANSFER_COMPLETED:
        if (item && g_DelCompleted) {
            FCompletedRows.emplace_back(transfer->Node, item);
            if (!FSweepLater.isActive())
                FSweepLater.start();
        }
        // The shown folder follows once nothing waits to go: its worker may idle on for a while,
        // and a listing after every file of a long run would cost more than the files.
        if (PendingTaskCount() == 0)
            RefreshChangedFolder();
        break;
    case WM_TRANSFER_THREAD_FINISHED:
        ThreadFinished();
        break;
    case WM_TRANSFER_STATUS:
        FTransfers.Scheduler().UpdateTransferStatusPanelsSoon();
        break;
    case WM_PUMP_AND_START_NEXT:
        StartNext();
        break;
    case WM_TRANSFER_TOOK_NEXT:
        // A worker went on with an offered item: the row shows it running. A pass lays the offers
        // out afresh only once half of them are taken: one per file would cost the window more
        // than the file, and every withdrawal lets a worker that finishes meanwhile park.
        if (item)
            list.RepaintNode(transfer->Node);
        if (TransferHandOver().OfferCount(FTransfers.Workers().Receiver()) > TTransferScheduler::OffersAhead / 2)
            FTransfers.Scheduler().UpdateTransferStatusPanelsSoon();
        else
            StartNext();
        break;
    default:
        break;
    }
    return 0;
}

void TTransferMessages::FileDone(TTaskInfo &AItem)
{
    const qint64 bytes = AItem.TransferProgress.load();
    if (TDailyServerLogItem *today = TodayStatistics(AItem)) {
        if (AItem.TaskType == ttGet) {
            today->SetFilesDown(today->FilesDown() + 1);
            today->SetBytesDown(today->BytesDown() + bytes);
        } else {
            today->SetFilesUp(today->FilesUp() + 1);
            today->SetBytesUp(today->BytesUp() + bytes);
        }
    }
    TransferTotals().TransferDoneBytes += bytes;
    FTransfers.Scheduler().UpdateTransferStatusPanelsSoon();
    RaiseTaskDoneCounter(AItem.TaskID);
    TTransferViewModel &list = FTransfers.TransferView()->Model();
    list.RepaintNode(list.NodeOf(&AItem));
}

void TTransferMessages::FileFailed(TTaskInfo &AItem)
{
    AItem.SetTaskState(TTaskInfo::tsFailed);
    if (TDailyServerLogItem *today = TodayStatistics(AItem))
        today->SetFailedTransfers(today->FailedTransfers() + 1);
    // A failed file counts as finished for the waits, which tell which ones failed.
    RaiseTaskFailedCounter(AItem.TaskID, TransferSourceName(AItem));
    TTransferViewModel &list = FTransfers.TransferView()->Model();
    list.RepaintNode(list.NodeOf(&AItem));
}

void TTransferMessages::SweepCompletedRows()
{
    FSweepLater.stop();
    TTransferViewModel &list = FTransfers.TransferView()->Model();
    QList<PVirtualNode> nodes;
    QList<TTaskInfo *> items;
    for (const auto &[node, item] : std::exchange(FCompletedRows, {})) {
        // A row removed meanwhile (the list cleared) went with its item.
        if (list.Item(node) != item)
            continue;
        nodes.append(node);
        items.append(item);
    }
    SwallowExceptions([&] { list.DeleteNodes(nodes); });
    for (TTaskInfo *item : std::as_const(items)) {
        FSiteIDs.remove(item);
        SwallowExceptions([&] { FTransfers.Items().FreeItem(item); });
    }
}

void TTransferMessages::ThreadFinished()
{
    SweepCompletedRows();
    StartNext();
    RefreshChangedFolder();
    // A part file that a download left without its rename (cancelled, failed) grew without a
    // change of its folder that the local list would notice.
    if (TLocalExplorer *local = FForm.LocalExplorer())
        SwallowExceptions([local] { local->RefreshFiles(); });
    if (FTransfers.TransferView()->Model().NodeCount() == 0)
        ResetPendingTaskCount();
    if (FTransfers.TransferStarted() && RunningThreadCount() + PendingTaskCount() == 0)
        CompleteRun();
}

void TTransferMessages::RefreshChangedFolder()
{
    // A worker can end while the window waits on a request of its own (a listing under the action
    // lock, a folder walk, a plain command): refreshing then would send a second request on the
    // busy connection and drop the tree nodes that operation is working through.
    if (RemoteWorkRunning(FForm)) {
        FRefreshLater.start();
        return;
    }
    SwallowExceptions([this] {
        if (TRemoteDirTree *tree = FForm.RemoteExplorer().Dirs())
            RefreshMarkedFolder(FForm, tree->currentItem());
    });
}

void TTransferMessages::CompleteRun()
{
    TTransferScheduler::ResetTransferSemaphores();
    TransferTotals() = {};
    FTransfers.Scheduler().UpdateTransferStatusPanels();
    FTransfers.SetTransferStarted(false);
    FTransfers.Scheduler().PaceRunPaints();
    const bool generatingList = GeneratingListWindow && GeneratingListWindow->isVisible();
    if (!generatingList)
        PlaySoundEvent(&FForm, QStringLiteral("Orvo-FTP_QueueCompleted"));
}

void TTransferMessages::StartNext()
{
    SwallowExceptions([this] { FTransfers.Scheduler().StartQueuedTransfers(TTransferScheduler::TPanels::Soon); });
}

TDailyServerLogItem *TTransferMessages::TodayStatistics(const TTaskInfo &AItem) const
{
    const QString id = ServerIDOf(AItem);
    TRemoteServerInfo *site = id.isEmpty() ? nullptr : TSiteStore::FindProfileByID(id);
    return site && site->StatisticsActive ? site->ServerStatistics().TodayStats() : nullptr;
}

QString TTransferMessages::ServerIDOf(const TTaskInfo &AItem) const
{
    const auto noted = FSiteIDs.constFind(&AItem);
    if (noted != FSiteIDs.cend() && noted->first == AItem.TaskID)
        return noted->second;
    // Made after the last reload (an earlier item at the same address had another task id): its
    // entry is a live one.
    return AItem.ServerInfo ? AItem.ServerInfo->ServerID : QString();
}

void TTransferMessages::NoteSiteIDs()
{
    QHash<const TTaskInfo *, std::pair<quint32, QString>> noted;
    for (TTaskInfoContainer *container : {FTransfers.TaskContainer(), FTransfers.QueueContainer()}) {
        const TTaskInfoItems &items = container->TaskInfoItems();
        for (int i = 0; i < items.Count(); ++i) {
            const TTaskInfo *item = items.Items(i);
            noted.insert(item, {item->TaskID, ServerIDOf(*item)});
        }
    }
    FSiteIDs = std::move(noted);
}
