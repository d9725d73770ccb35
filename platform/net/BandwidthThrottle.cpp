/*
 * Earns credit in bytes as time passes and spends it as data moves. The caller asks Allowance,
 * reports what it moved to Consumed, and waits WaitMs when nothing may pass.
 */
#include "platform/net/BandwidthThrottle.h"

#include <cmath>

void TBandwidthThrottle::Configure(qint64 limit, qint64 samplingMs)
{
    FLimit = qMax<qint64>(0, limit);
    FSamplingMs = samplingMs > 0 ? samplingMs : 1000;
    FCredit = 0;
    FStarted = false;
}

qint64 TBandwidthThrottle::Burst() const
{
    return qMax<qint64>(1, FLimit * FSamplingMs / 1000);
}

qint64 TBandwidthThrottle::Allowance(TClock::time_point now)
{
    if (FLimit <= 0)
        return -1;
    // The first call only starts the clock, so it grants 0 bytes.
    if (!FStarted) {
        FStarted = true;
        FLast = now;
    }
    const double seconds = std::chrono::duration<double>(now - FLast).count();
    FLast = now;
    FCredit = std::min<double>(static_cast<double>(Burst()), FCredit + seconds * static_cast<double>(FLimit));
    return FCredit > 0 ? static_cast<qint64>(FCredit) : 0;
}

void TBandwidthThrottle::Consumed(qint64 count)
{
    // Credit may go below zero; Allowance then grants nothing until elapsed time has paid the
    // debt.
    if (FLimit > 0)
        FCredit -= static_cast<double>(count);
}

int TBandwidthThrottle::WaitMs() const
{
    if (FLimit <= 0)
        return 1;
    // Wake up when a quarter of a window's worth has been earned: fewer, larger reads.
    const double wanted = static_cast<double>(qMax<qint64>(1, Burst() / 4)) - FCredit;
    // At 1000 bytes per second, a 1000 ms window and no credit, 250 bytes are wanted: 250 ms.
    const double ms = std::ceil(wanted * 1000.0 / static_cast<double>(FLimit));
    return static_cast<int>(qBound(1.0, ms, 60000.0));
}
