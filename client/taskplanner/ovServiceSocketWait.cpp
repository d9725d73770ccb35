/*
 * Tells a caller when the service's socket file is there, testing at once and then every 50 ms for
 * about ten seconds at most.
 */
#include "client/taskplanner/ovServiceSocketWait.h"

#include "engine/tasks/ovPipeMessage.h"
#include "platform/service/PeerCredentials.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

constexpr int PollMs = 50;
constexpr qint64 WaitLimitMs = 10000;

bool SocketThere()
{
    return IsPrivateSocketFile(TaskPlannerSocketPath());
}

} // namespace

void AwaitServiceSocket(QObject &AContext, std::function<void()> ADone)
{
    if (SocketThere()) {
        ADone();
        return;
    }
    auto *poll = new QTimer(&AContext);
    QElapsedTimer waited;
    waited.start();
    // The timer is also the connection's context, so if AContext deletes it, the wait and ADone go
    // with it.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, ADone = std::move(ADone)] {
        if (!SocketThere() && waited.elapsed() < WaitLimitMs)
            return;
        poll->stop();
        // Free of the context first: ADone may end it.
        poll->setParent(nullptr);
        poll->deleteLater();
        ADone();
    });
    poll->start(PollMs);
}
