#include "ftp/engine/OverbyteIcsFtpCliSync.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

bool TFtpClient::RunRequestSync(const std::function<void()> &request)
{
    return RunRequestWithin(request, std::chrono::seconds(qMax(FTimeout, 0)));
}

bool TFtpClient::QuitWithin(std::chrono::milliseconds limit)
{
    return RunRequestWithin([this] { QuitAsync(); }, limit);
}

bool TFtpClient::RunRequestWithin(const std::function<void()> &request, std::chrono::milliseconds limit)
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
    return WaitRequestDoneWithin(limit);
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
    return WaitRequestDoneWithin(std::chrono::seconds(qMax(FTimeout, 0)));
}

bool TFtpClient::WaitRequestDoneWithin(std::chrono::milliseconds limit)
{
    using namespace std::chrono;
    const bool limited = limit > milliseconds::zero();
    FTimeStop = steady_clock::now() + limit;
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    bool timedOut = false;
    for (;;) {
        if (FState == ftpReady)
            return FRequestResult == 0;
        if (FTerminated || QThread::currentThread()->isInterruptionRequested() || QCoreApplication::closingDown())
            break;
        const auto now = steady_clock::now();
        if (limited && now > FTimeStop) {
            timedOut = true;
            break;
        }
        PumpOnce(limited ? qMin<steady_clock::duration>(FTimeStop - now, milliseconds(1000)) : milliseconds(1000),
                 loop, wake);
    }
    // Said before the abort changes the state: the caller reports why the request failed.
    const QString timeout = timedOut ? TimeoutResponse(duration_cast<seconds>(limit).count()) : QString();
    try {
        AbortAsync();
    } catch (...) {
        // The abort must not keep the caller from its answer.
    }
    FErrorMessage = QStringLiteral("426 Timeout");
    if (timedOut)
        FLastResponse = timeout;
    FStatusCode = 426;
    return false;
}

QString TFtpClient::TimeoutResponse(qint64 ASeconds) const
{
    QString awaited;
    switch (FState) {
    case ftpDnsLookup:
        awaited = QStringLiteral("the address of ") + FHostName;
        break;
    case ftpWaitingBanner:
        awaited = QStringLiteral("the server's greeting");
        break;
    case ftpWaitingResponse:
        awaited = QStringLiteral("the server's answer to ") + FLastCommandVerb;
        break;
    default:
        awaited = QStringLiteral("the server");
        break;
    }
    return QStringLiteral("426 Timeout: waited %1 s for %2").arg(ASeconds).arg(awaited);
}

bool TFtpClient::ReportProgress()
{
    const bool goOn = TCustomFtpCli::ReportProgress();
    if (FTimeout > 0)
        FTimeStop = std::chrono::steady_clock::now() + std::chrono::seconds(FTimeout);
    return goOn;
}
