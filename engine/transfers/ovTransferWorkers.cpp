#include "engine/transfers/ovTransferWorkers.h"

#include "engine/threads/ovRemoteFileStorageThread.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/transfers/ovTransferItemKeeper.h"
#include "platform/messaging/Message.h"

qint64 TTransferWorkers::Handle(const TMessage &AMessage, const std::function<qint64()> &AHandle)
{
    const auto *transfer = AMessage.PayloadAs<TTransferMessage>();
    TCustomRemoteFileStorageThread *thread = transfer ? transfer->Thread : nullptr;
    // Part threads of a segmented download become known by their first message.
    if (thread && AMessage.Number != WM_TRANSFER_THREAD_FINISHED)
        FWorkers.insert(thread);
    const bool handsBack = AMessage.Number == WM_TRANSFER_COMPLETED || AMessage.Number == WM_PUMP_AND_START_NEXT;
    // Messages are posted: the scheduler may have given a parked worker its next item before the
    // window reads what the worker said about the one before.
    if (thread && handsBack) {
        FItems.WorkerReleased(thread, transfer->Item);
    } else if (thread && AMessage.Number == WM_TRANSFER_TOOK_NEXT) {
        // It went on from whatever it held to the item offered.
        FItems.WorkerReleased(thread, nullptr);
        FItems.WorkerTookOffered(thread, transfer->Item);
    } else if (thread && AMessage.Number != WM_TRANSFER_THREAD_FINISHED)
        FItems.WorkerNamed(thread, transfer->Item);
    const qint64 answer = AHandle();
    if (thread && AMessage.Number == WM_TRANSFER_THREAD_FINISHED) {
        FWorkers.erase(thread);
        // Its last message: the thread has nothing left to do but end.
        delete thread;
        // Items deleted while it ran go now.
        FItems.WorkerReleased(thread, nullptr);
    }
    return answer;
}

void TTransferWorkers::AskAllToEnd()
{
    for (TCustomRemoteFileStorageThread *thread : FWorkers)
        thread->Disconnect();
}

void TTransferWorkers::EndAll()
{
    AskAllToEnd();
    // Threads started by one of ours (the parts of a segmented download) count among the running
    // ones before their first message names them.
    while (!FWorkers.empty() || RunningThreadCount() > 0) {
        TWorkerThread::PumpMessages(50);
        AskAllToEnd();
    }
}
