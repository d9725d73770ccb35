// The messages that reach the window through its receiver: its own deferred start-up, the log
// lines and the messages of the transfer workers (ovTransferWorkers.h).
#include "client/mainform/ovMainForm.h"

#include "client/mainform/ovMainFormLogging.h"
#include "client/transfers/ovTransfers.h"
#include "engine/transfers/ovTransferWorkers.h"
#include "platform/messaging/Message.h"

qint64 TfrmFTPTrakonMain::HandleMessage(const TMessage &AMessage)
{
    if (AMessage.Number == WM_DEFERRED_STARTUP) {
        if (!FDestroying)
            SwallowExceptions([this] { DeferredStartup(); });
        return 0;
    }
    if (HandleLogLineMessage(*this, AMessage))
        return 0;
    return FTransfers->Workers().Handle(AMessage, [&] {
        qint64 answer = 0;
        // While the window goes, workers get no new work and a dial-up request is refused.
        if (!FDestroying)
            SwallowExceptions([&] { answer = FHooks->TransferMessage(*this, AMessage); });
        return answer;
    });
}
