#include "ftp/engine/OverbyteIcsFtpCliSync.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

bool TFtpClient::RunRequestSync(const std::function<void()> &request)
{
    FRefusal.clear();
    try {
        request();
    } catch (const std::exception &) {
        return false;
    }
    // Refused through OnError: nothing started, nothing to wait for.
    if (!FRefusal.isEmpty())
        return false;
    return WaitRequestDone();
}

void TFtpClient::PumpOnce(std::chrono::steady_clock::duration wait, QEventLoop &loop, QTimer &wake)
{
    if (OnMessagePump) {
        OnMessagePump(this);
        return;
    }
    if (FOptions.Has(ftpWaitUsingSleep)) {
        QThread::yieldCurrentThread();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Sleeps until an event comes; the timer bounds the sleep so the deadline is seen. A timer
    // still running from an earlier turn ends no later than the deadline (which only moves
    // later) and within the second, so it stays: a transfer wakes once per block.
    if (!wake.isActive())
        wake.start(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1);
    loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool TFtpClient::WaitRequestDone()
{
    using namespace std::chrono;
    FTimeStop = steady_clock::now() + seconds(FTimeout);
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    for (;;) {
        if (FState == ftpReady)
            return FRequestResult == 0;
        if (FTerminated || QThread::currentThread()->isInterruptionRequested() || QCoreApplication::closingDown())
            break;
        const auto now = steady_clock::now();
        if (FTimeout > 0 && now > FTimeStop)
            break;
        PumpOnce(FTimeout > 0 ? qMin<steady_clock::duration>(FTimeStop - now, milliseconds(1000)) : milliseconds(1000),
                 loop, wake);
    }
    try {
        AbortAsync();
    } catch (...) {
        // The abort must not keep the caller from its answer.
    }
    FErrorMessage = QStringLiteral("426 Timeout");
    FStatusCode = 426;
    return false;
}

bool TFtpClient::ReportProgress()
{
    const bool goOn = TCustomFtpCli::ReportProgress();
    if (FTimeout > 0)
        FTimeStop = std::chrono::steady_clock::now() + std::chrono::seconds(FTimeout);
    return goOn;
}
