// The messages that reach the window through its receiver: its own deferred start-up and the
// messages of the worker threads. The window frees each worker on its last message; before it
// goes it ends its workers and keeps handling their messages until the last one has ended, so
// that no worker is left waiting in a Send and none posts to a receiver that is gone.
#include "client/ovMainForm.h"

#include "client/ovMainFormLogging.h"
#include "client/ovTransferItemKeeper.h"

#include "engine/ovRemoteFileStorageThread.h"
#include "engine/ovRemoteFileStorageThreadShared.h"
#include "platform/messaging/MessageReceiver.h"

void TfrmFTPTrakonMain::AdoptWorker(TCustomRemoteFileStorageThread *AThread)
{
    FWorkers.insert(AThread);
}

qint64 TfrmFTPTrakonMain::HandleMessage(const TMessage &AMessage)
{
    if (AMessage.Number == WM_DEFERRED_STARTUP) {
        if (!FDestroying)
            SwallowExceptions([this] { DeferredStartup(); });
        return 0;
    }
    if (HandleLogLineMessage(*this, AMessage))
        return 0;
    const auto *transfer = AMessage.PayloadAs<TTransferMessage>();
    TCustomRemoteFileStorageThread *thread = transfer ? transfer->Thread : nullptr;
    // Part threads of a segmented download become known by their first message.
    if (thread && AMessage.Number != WM_TRANSFER_THREAD_FINISHED)
        FWorkers.insert(thread);
    const bool handsBack = AMessage.Number == WM_TRANSFER_COMPLETED || AMessage.Number == WM_PUMP_AND_START_NEXT;
    if (thread && handsBack)
        FTransferItems->WorkerReleased(thread);
    else if (thread && transfer->Item && AMessage.Number != WM_TRANSFER_THREAD_FINISHED)
        FTransferItems->WorkerTook(thread, transfer->Item);
    qint64 answer = 0;
    // While the window goes, workers get no new work and a dial-up request is refused.
    if (!FDestroying)
        SwallowExceptions([&] { answer = FHooks->TransferMessage(*this, AMessage); });
    if (thread && AMessage.Number == WM_TRANSFER_THREAD_FINISHED) {
        FWorkers.erase(thread);
        // Its last message: the thread has nothing left to do but end.
        delete thread;
        // Items deleted while it ran go now.
        FTransferItems->WorkerReleased(thread);
    }
    return answer;
}

void TfrmFTPTrakonMain::EndWorkers()
{
    for (TCustomRemoteFileStorageThread *thread : FWorkers)
        thread->Disconnect();
    // Threads started by one of ours (the parts of a segmented download) count among the running
    // ones before their first message names them.
    while (!FWorkers.empty() || RunningThreadCount() > 0) {
        TWorkerThread::PumpMessages(50);
        for (TCustomRemoteFileStorageThread *thread : FWorkers)
            thread->Disconnect();
    }
}
