#pragma once
// The worker threads started for one window and the window's side of their messages. A worker
// is freed on its last message (WM_TRANSFER_THREAD_FINISHED); before the window goes its workers
// are ended while their messages keep being handled until the last one has ended, so that no
// worker is left waiting in a Send and none posts to a receiver that is gone.
#include <QtGlobal>

#include <functional>
#include <set>

struct TMessage;
class TCustomRemoteFileStorageThread;
class TMessageReceiver;
class TTransferItemKeeper;

class TTransferWorkers
{
public:
    TTransferWorkers(TMessageReceiver &AReceiver, TTransferItemKeeper &AItems) : FReceiver(AReceiver), FItems(AItems) {}

    /// The receiver the workers report to.
    TMessageReceiver *Receiver() const { return &FReceiver; }
    /// A worker started for this window: it is freed on its last message and ended before the
    /// window goes.
    void Adopt(TCustomRemoteFileStorageThread *AThread) { FWorkers.insert(AThread); }
    int Count() const { return static_cast<int>(FWorkers.size()); }
    /// A worker's message: the item keeper learns who holds what, AHandle answers it, and the
    /// worker is freed after its last one.
    qint64 Handle(const TMessage &AMessage, const std::function<qint64()> &AHandle);
    /// Tells every worker to end without waiting: a connected one says goodbye to its server
    /// meanwhile.
    void AskAllToEnd();
    /// Ends every worker and handles their messages until the last one has ended.
    void EndAll();

private:
    TMessageReceiver &FReceiver;
    TTransferItemKeeper &FItems;
    std::set<TCustomRemoteFileStorageThread *> FWorkers;
};
