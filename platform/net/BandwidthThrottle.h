#pragma once
// Bandwidth throttling of one socket: at most Limit bytes per second on average, with bursts of
// at most one sampling window's worth (Limit x Sampling / 1000 bytes). The credit starts empty,
// so a transfer never runs ahead of its budget.
#include <QtGlobal>

#include <chrono>

class TBandwidthThrottle
{
public:
    using TClock = std::chrono::steady_clock;

    // limit in bytes per second (0: no throttling), sampling in milliseconds.
    void Configure(qint64 limit, qint64 samplingMs);
    bool Active() const { return FLimit > 0; }

    // How many of the wanted bytes may pass now: all of them when throttling is off, 0 when
    // the caller must wait. Grants below a quarter window's worth are held back, so that a
    // throttled socket makes few, large reads and writes instead of many tiny ones.
    qint64 Allowance(qint64 wanted, TClock::time_point now = TClock::now());
    void Consumed(qint64 count);
    // Milliseconds until a useful amount may pass again (at least 1).
    int WaitMs() const;

private:
    qint64 Burst() const;
    qint64 MinGrant() const;

    qint64 FLimit = 0;
    qint64 FSamplingMs = 1000;
    double FCredit = 0;
    TClock::time_point FLast{};
    bool FStarted = false;
};
