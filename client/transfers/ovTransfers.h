#pragma once
// The transfers of one window: the transfer list and the queue (their items and their views),
// the item maker every transfer enters through, the scheduler that starts items on workers, the
// workers themselves and what the window does with their messages. The window owns it and hands
// it to the transfer and queue code; a transfer goes from the item maker down to a worker without
// passing through the window again.
#include <memory>

class QTabWidget;
class TMessageReceiver;
class TTaskInfoContainer;
class TTransferItemKeeper;
class TTransferItemMaker;
class TTransferMessages;
class TTransferScheduler;
class TTransferView;
class TTransferWorkers;
class TfrmFTPTrakonMain;

class TTransfers
{
public:
    /// Adds the transfer list and queue pages to APages.
    TTransfers(TfrmFTPTrakonMain &AForm, QTabWidget &APages, TMessageReceiver &AReceiver);
    ~TTransfers();
    TTransfers(const TTransfers &) = delete;
    TTransfers &operator=(const TTransfers &) = delete;

    TTaskInfoContainer *TaskContainer() const { return FTaskContainer.get(); }
    TTaskInfoContainer *QueueContainer() const { return FQueueContainer.get(); }
    TTransferView *TransferView() const { return FTransferView; }
    TTransferView *QueueView() const { return FQueueView; }
    /// The view of the page that shows, when it is one of the two.
    TTransferView *ShownView() const;
    /// The "Queue" page shows: new items wait on the queue.
    bool QueuePageShown() const;
    void ShowTransferList();

    /// A run of transfers is open: from the first item a pass starts until none is left.
    bool TransferStarted() const { return FTransferStarted; }
    void SetTransferStarted(bool AValue) { FTransferStarted = AValue; }

    /// Which workers hold which items; items are freed only through it.
    TTransferItemKeeper &Items() const { return *FItems; }
    TTransferScheduler &Scheduler() const { return *FScheduler; }
    TTransferItemMaker &ItemMaker() const { return *FItemMaker; }
    TTransferMessages &Messages() const { return *FMessages; }
    TTransferWorkers &Workers() const { return *FWorkers; }

private:
    QTabWidget &FPages;
    std::unique_ptr<TTaskInfoContainer> FTaskContainer;
    std::unique_ptr<TTaskInfoContainer> FQueueContainer;
    TTransferView *FTransferView; // children of the transfer pages
    TTransferView *FQueueView;
    bool FTransferStarted = false;
    std::unique_ptr<TTransferItemKeeper> FItems;
    std::unique_ptr<TTransferWorkers> FWorkers;
    std::unique_ptr<TTransferScheduler> FScheduler;
    std::unique_ptr<TTransferItemMaker> FItemMaker;
    std::unique_ptr<TTransferMessages> FMessages;
};
