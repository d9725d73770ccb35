#include "client/transfers/ovTransferScheduler.h"

#include "client/layout/ovPaintThrottle.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/threads/ovTransferHandOver.h"
#include "engine/transfers/ovTransferItemKeeper.h"
#include "engine/transfers/ovTransferTexts.h"
#include "engine/transfers/ovTransferWorkers.h"

#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace {

// The counters change with every file. A panel of fixed width takes a new text without laying the
// status bar out again: its width grows when a longer text needs more, and goes with the run's
// counters. Only a text with more characters is measured, as digits share one width in UI fonts.
void ShowCounter(QLabel &APanel, const QString &AText)
{
    if (AText.isEmpty()) {
        APanel.clear();
        APanel.setMinimumSize(0, 0);
        APanel.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    if (AText.size() > APanel.text().size()) {
        const QFontMetrics metrics = APanel.fontMetrics();
        const int needed = metrics.horizontalAdvance(AText) + metrics.averageCharWidth() * 2;
        if (APanel.minimumSize() != APanel.maximumSize() || needed > APanel.maximumWidth())
            APanel.setFixedSize(qMax(needed, APanel.minimumWidth()), metrics.height());
    }
    APanel.setText(AText);
}

} // namespace

TTransferTotals &TransferTotals()
{
    static TTransferTotals totals;
    return totals;
}

TTransferScheduler::TTransferScheduler(TfrmFTPTrakonMain &AForm, TTransfers &ATransfers)
    : FForm(AForm), FTransfers(ATransfers), FPanelsLater(std::make_unique<QTimer>())
{
    FPanelsLater->setSingleShot(true);
    FPanelsLater->setInterval(TTransferViewModel::RepaintInterval);
    QObject::connect(FPanelsLater.get(), &QTimer::timeout, FPanelsLater.get(),
                     [this] { SwallowExceptions([this] { UpdateTransferStatusPanels(); }); });
    // Offers follow the order of the rows: rows that move take them back.
    TTransferViewModel *list = &FTransfers.TransferView()->Model();
    const auto withdraw = [this] { WithdrawOffers(); };
    QObject::connect(list, &QAbstractItemModel::rowsAboutToBeMoved, FPanelsLater.get(), withdraw);
    // Rows that go leave the order of the others as it is.
    QObject::connect(list, &QAbstractItemModel::rowsAboutToBeRemoved, FPanelsLater.get(),
                     [list](const QModelIndex &, int AFirst, int ALast) {
                         for (int row = AFirst; row <= ALast; ++row)
                             TransferHandOver().Withdraw(list->ItemAt(row));
                     });
    QObject::connect(list, &QAbstractItemModel::layoutAboutToBeChanged, FPanelsLater.get(), withdraw);
    QObject::connect(list, &QAbstractItemModel::modelAboutToBeReset, FPanelsLater.get(), withdraw);
}

TTransferScheduler::~TTransferScheduler()
{
    TransferHandOver().Forget(FTransfers.Workers().Receiver());
}

void TTransferScheduler::PaceRunPaints()
{
    if (!FTransfers.TransferStarted())
        FRunPaints.reset();
    else if (!FRunPaints)
        FRunPaints = std::make_unique<TPaintThrottle>(FForm, TTransferViewModel::RepaintInterval);
}

int TTransferScheduler::TransferLimit(TTokenFamily AFamily)
{
    const int limit = IsHiddenMode() ? 1 : g_MaxThreadsCount;
    return AFamily == TTokenFamily::tfSFTP ? qMin(limit, 3) : limit;
}

void TTransferScheduler::StartQueuedTransfers(TPanels APanels)
{
    // The counters as the pass leaves them, however it ends.
    struct TShowCounters
    {
        TTransferScheduler &Scheduler;
        TPanels Panels;
        ~TShowCounters()
        {
            SwallowExceptions([this] {
                if (Panels == TPanels::Now)
                    Scheduler.UpdateTransferStatusPanels();
                else
                    Scheduler.UpdateTransferStatusPanelsSoon();
            });
        }
    } showCounters{*this, APanels};
    PaceRunPaints();
    // No worker takes an item while the pass may start it itself.
    WithdrawOffers();
    TTransferViewModel &list = FTransfers.TransferView()->Model();
    if (list.NodeCount() == 0)
        return;
    TTokenPools &pools = TransferTokenPools();
    for (TTokenFamily family : {TTokenFamily::tfFTP, TTokenFamily::tfSFTP, TTokenFamily::tfDropbox})
        pools.Create(family, TransferLimit(family));

    // Starting workers handles no messages, so the rows stay as they are during the pass.
    for (int row = 0; row < list.NodeCount(); ++row) {
        TTaskInfo *item = list.ItemAt(row);
        if (!item || (item->TaskState() != TTaskInfo::tsPending && item->TaskState() != TTaskInfo::tsPendingSecondLeg))
            continue;
        const PVirtualNode node = list.NodeAt(row);
        const std::optional<TTokenFamily> family = TokenFamilyOf(item->Protocol);
        if (!family) {
            // Left pending it would hold up every item behind it for good.
            FailItem(*item, QStringLiteral("! The transfer of \"%1\" cannot start: unknown protocol %2.")
                                .arg(item->LocalFile)
                                .arg(item->Protocol.ToByte()));
            list.RepaintNode(node);
            continue;
        }
        if (IdleThreads().AwaitsLoginFor(*item)) {
            // A worker logs in for it: it and the items behind it wait for that worker's parking.
            OfferFrom(row);
            return;
        }
        if (!pools.TryAcquire(*family)) {
            // The family is exhausted: the rest waits for the next pass or a worker that goes on.
            OfferFrom(row);
            return;
        }
        FTransfers.SetTransferStarted(true);
        PaceRunPaints();
        TCustomRemoteFileStorageThread *thread = TakeIdleTransferThread(*item);
        // Active from now on: the row's start time and elapsed time count from here.
        item->StartTime = Now();
        item->SetTaskState(item->TaskType == ttPut ? TTaskInfo::tsUploading : TTaskInfo::tsDownloading);
        if (thread && !thread->Restart(FTransfers.Workers().Receiver(), node, item, 0))
            thread = nullptr; // it ended meanwhile: a new worker takes the item
        if (!thread) {
            SwallowExceptions([&] {
                if (const TRemoteFileStorageThreadClass create = GetRemoteFileStorageThreadClass(item->Protocol))
                    thread = create(FTransfers.Workers().Receiver(), node, item, 0);
            });
        }
        if (!thread) {
            pools.Release(*family);
            FailItem(*item, QStringLiteral("! The transfer of \"%1\" cannot start: no worker thread.").arg(item->LocalFile));
        } else {
            FTransfers.Workers().Adopt(thread);
            FTransfers.Items().WorkerTook(thread, item);
        }
        list.RepaintNode(node);
    }
}

void TTransferScheduler::OfferFrom(int ARow)
{
    const TTransferViewModel &list = FTransfers.TransferView()->Model();
    std::vector<TTransferHandOver::TOffer> offers;
    for (int row = ARow; row < list.NodeCount() && int(offers.size()) < OffersAhead; ++row) {
        TTaskInfo *item = list.ItemAt(row);
        if (!item || (item->TaskState() != TTaskInfo::tsPending && item->TaskState() != TTaskInfo::tsPendingSecondLeg))
            continue;
        // A pass fails it; the items behind it wait for that.
        if (!TokenFamilyOf(item->Protocol))
            break;
        offers.push_back(TTransferHandOver::TOffer::Of(item, list.NodeAt(row)));
    }
    TransferHandOver().Offer(FTransfers.Workers().Receiver(), std::move(offers), TSettingsValue::FromGlobals());
}

void TTransferScheduler::WithdrawOffers()
{
    TransferHandOver().WithdrawAll(FTransfers.Workers().Receiver());
}

TCustomRemoteFileStorageThread *TTransferScheduler::TakeIdleTransferThread(const TTaskInfo &AItem)
{
    try {
        return IdleThreads().TakeFor(AItem);
    } catch (...) {
        return nullptr;
    }
}

void TTransferScheduler::ResetTransferSemaphores()
{
    // Parked workers hold no token; they stay reusable under the new pools or end by their
    // idle time-out.
    TransferTokenPools().Reset();
}

void TTransferScheduler::UpdateTransferStatusPanelsSoon()
{
    if (!FPanelsLater->isActive())
        FPanelsLater->start();
}

void TTransferScheduler::UpdateTransferStatusPanels()
{
    FPanelsLater->stop();
    QLabel *panels[3];
    for (int i = 0; i < 3; ++i) {
        if (!FPanels[i])
            FPanels[i] = FForm.findChild<QLabel *>(QStringLiteral("stsbrMainPanel%1").arg(i + 4));
        panels[i] = FPanels[i];
        if (!panels[i])
            return;
    }
    const int pending = PendingTaskCount();
    const int running = RunningThreadCount();
    if (pending + running <= 0) {
        for (QLabel *panel : panels)
            ShowCounter(*panel, QString());
        return;
    }
    const TTransferTotals &totals = TransferTotals();
    // What is still to do is on the list: the items waiting and those on their way, whose
    // bytes so far count as transferred. (The pending counter also counts items of lists that
    // were only read, never shown.)
    int remaining = 0;
    qint64 activeBytes = 0;
    const TTransferViewModel &list = FTransfers.TransferView()->Model();
    for (int row = 0; row < list.NodeCount(); ++row) {
        const TTaskInfo *item = list.ItemAt(row);
        if (!item)
            continue;
        const quint8 state = item->TaskState();
        if (IsRunningTaskState(state)) {
            ++remaining;
            activeBytes += item->TransferProgress.load();
        } else if (state == TTaskInfo::tsPending || state == TTaskInfo::tsPendingSecondLeg) {
            ++remaining;
        }
    }
    const QLocale locale;
    const auto megabytes = [&locale](qint64 ABytes) { return locale.toString(double(ABytes) / 1048576, 'f', 2); };
    // The translated texts keep their "%d" and "%f" places.
    const auto text = [](const char *AId, const char *AEnglish, std::initializer_list<QString> AArgs) {
        QString pattern = MainText(QLatin1String(AId), QLatin1String(AEnglish));
        return FormatText(pattern.replace(QLatin1String("%d"), QLatin1String("%s"))
                              .replace(QLatin1String("%f"), QLatin1String("%s")),
                          AArgs);
    };
    ShowCounter(*panels[0], text("IDS_304", "Remaining: %d of %d",
                                 {QString::number(remaining), QString::number(totals.TransferTotalCount)}));
    ShowCounter(*panels[1], text("IDS_305", "Transferred (MB): %f of %f",
                                 {megabytes(totals.TransferDoneBytes + activeBytes), megabytes(totals.TransferTotalBytes)}));
    ShowCounter(*panels[2], text("IDS_306", "Threads: %d", {QString::number(running)}));
}

void TTransferScheduler::CheckPendingTasks(QTimer &ATimer)
{
    ATimer.stop();
    if (RunningThreadCount() == 0)
        SwallowExceptions([this] { StartQueuedTransfers(); });
    ATimer.start();
}

void TTransferScheduler::FailItem(TTaskInfo &AItem, const QString &ALine)
{
    AItem.SetTaskState(TTaskInfo::tsFailed);
    FForm.AddLogEvent(ALine);
    RaiseTaskFailedCounter(AItem.TaskID, TransferSourceName(AItem));
}
