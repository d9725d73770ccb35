// The throttle on a simulated clock: a greedy consumer never runs ahead of the limit, bursts
// stay within one sampling window, and nothing is granted in slivers.
#include "platform/net/BandwidthThrottle.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(BandwidthThrottleTest, GreedyTransferTakesAtLeastItsBudget)
{
    struct TCase
    {
        qint64 Limit, SamplingMs, Total;
    } cases[] = {{10000, 1000, 100000}, {1 << 20, 100, 6 << 20}, {3000, 50, 7777}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Limit);
        TBandwidthThrottle throttle;
        throttle.Configure(c.Limit, c.SamplingMs);
        auto now = TBandwidthThrottle::TClock::time_point{} + 1h;
        const auto start = now;
        qint64 moved = 0, grants = 0;
        while (moved < c.Total) {
            const qint64 granted = throttle.Allowance(65536, now);
            if (granted == 0) {
                now += std::chrono::milliseconds(throttle.WaitMs());
                continue;
            }
            EXPECT_LE(granted, qMax<qint64>(1, c.Limit * c.SamplingMs / 1000));
            EXPECT_GE(granted, qMin<qint64>(65536, qMax<qint64>(1, c.Limit * c.SamplingMs / 4000)));
            throttle.Consumed(granted);
            moved += granted;
            ++grants;
        }
        const double seconds = std::chrono::duration<double>(now - start).count();
        EXPECT_GE(seconds * static_cast<double>(c.Limit), static_cast<double>(moved) - 1.0);
        EXPECT_LE(grants, moved); // no endless zero-byte grants
    }
}

TEST(BandwidthThrottleTest, IdleTimeEarnsAtMostOneWindow)
{
    TBandwidthThrottle throttle;
    throttle.Configure(1000, 500);
    auto now = TBandwidthThrottle::TClock::time_point{} + 1h;
    EXPECT_EQ(throttle.Allowance(100000, now), 0); // the credit starts empty
    EXPECT_EQ(throttle.Allowance(100000, now + 1h), 500);
    TBandwidthThrottle off;
    EXPECT_EQ(off.Allowance(12345, now), 12345);
}

} // namespace
