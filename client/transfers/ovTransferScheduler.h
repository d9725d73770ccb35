#pragma once
// Decides which pending items of the transfer list start now and on which worker. A pass walks
// the rows in the order of service once, takes a token of the item's protocol family without
// waiting, and starts the item on a parked worker of the same login or on a new worker; it ends
// at the first family without a free token, so the items behind it wait for the next pass.
// Passes never block and run on the window's thread only.
//
// The token pools (one per family: FTP, FTPS and FTPES share one) are made on the first pass
// with N tokens, SFTP with at most 3; N is g_MaxThreadsCount, or 1 in a process started hidden.
// Workers give their tokens back when they park or end.
//
// Where a pass stops for want of a token it offers the pending items from there on to the
// running workers (ovTransferHandOver.h): a worker that finishes goes on with the first of them
// when it has the worker's login, without waiting for the next pass. Each pass lays the offers
// out afresh; moving or sorting rows withdraws them and removing a row its own, so the order
// stays the list's.
//
// A worker that logs in ahead of its items (ovLoginAhead.h) holds the items of its login back
// until it has parked, as an exhausted family does: then the pass hands it the first of them.
#include <QPointer>
#include <QtGlobal>

#include <memory>

class QLabel;
class QTimer;
class TCustomRemoteFileStorageThread;
class TPaintThrottle;
class TTaskInfo;
class TTransfers;
class TfrmFTPTrakonMain;
enum class TTokenFamily;

/// The counts of the run of transfers since the last completion, for the whole program.
struct TTransferTotals
{
    int TransferTotalCount = 0;
    qint64 TransferTotalBytes = 0;
    qint64 TransferDoneBytes = 0;
};

TTransferTotals &TransferTotals();

class TTransferScheduler
{
public:
    TTransferScheduler(TfrmFTPTrakonMain &AForm, TTransfers &ATransfers);
    ~TTransferScheduler();

    /// When a pass shows its counters on the status panels.
    enum class TPanels
    {
        Now,
        /// With the next repaint of the list: the passes after each of a burst of small files
        /// then walk the list for the panels once.
        Soon
    };
    /// One pass over the transfer list.
    void StartQueuedTransfers(TPanels APanels = TPanels::Now);
    /// A parked worker logged in with the item's host, user, password and port, taken out of
    /// the parked ones; null when there is none or looking failed.
    static TCustomRemoteFileStorageThread *TakeIdleTransferThread(const TTaskInfo &AItem);
    /// Forgets the token pools; the next pass makes them with the current limits.
    static void ResetTransferSemaphores();
    /// The tokens a family's pool is made with.
    static int TransferLimit(TTokenFamily AFamily);
    /// Panels 4, 5 and 6 of the main status bar: remaining items, megabytes and threads.
    void UpdateTransferStatusPanels();
    /// The same within a repaint interval of the transfer list, once however often it is asked.
    void UpdateTransferStatusPanelsSoon();
    /// The pending timer: a pass only while no worker lives.
    void CheckPendingTasks(QTimer &ATimer);
    /// While a run of transfers is open the window paints at most once a repaint interval of the
    /// transfer list: every file's reports change the rows and the panels, and painting each
    /// change would cost the window more than the reports themselves. Follows the transfers'
    /// transfer-started flag; called by each pass and when the run closes.
    void PaceRunPaints();

    /// How many pending items a pass offers the running workers at most: enough for every
    /// worker to go on for a while when the window's thread is busy.
    static constexpr int OffersAhead = 64;

private:
    /// Offers the running workers the pending items from ARow on, in order.
    void OfferFrom(int ARow);
    void WithdrawOffers();
    /// An item that cannot start fails with a log line, and counts as done for the waits.
    void FailItem(TTaskInfo &AItem, const QString &ALine);

    TfrmFTPTrakonMain &FForm;
    TTransfers &FTransfers;
    /// The status bar's Remaining, Transferred and Threads panels, found once: the panels are
    /// updated for every item a walk queues.
    QPointer<QLabel> FPanels[3];
    std::unique_ptr<TPaintThrottle> FRunPaints;
    std::unique_ptr<QTimer> FPanelsLater;
};
