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

    // Bytes that may pass now (-1: any number).
    qint64 Allowance(TClock::time_point now = TClock::now());
    void Consumed(qint64 count);
    // Milliseconds until a useful amount may pass again (at least 1).
    int WaitMs() const;

private:
    qint64 Burst() const;

    qint64 FLimit = 0;
    qint64 FSamplingMs = 1000;
    double FCredit = 0;
    TClock::time_point FLast{};
    bool FStarted = false;
};
