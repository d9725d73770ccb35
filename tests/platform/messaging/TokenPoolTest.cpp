/*
 * Checks the counting of a single pool, its limit under contention, and the set of pools kept per
 * family. Taking and releasing never wait: they answer at once with true or false, and a release
 * that would exceed the maximum is refused.
 */
#include "platform/messaging/TokenPool.h"

#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <vector>

TEST(TokenPool, TakesUpToTheMaximumAndNeverGivesBackMore)
{
    TTokenPool pool(2);
    EXPECT_TRUE(pool.TryAcquire());
    EXPECT_TRUE(pool.TryAcquire());
    EXPECT_FALSE(pool.TryAcquire());
    EXPECT_EQ(pool.Available(), 0);

    // From 0 free tokens, a release gives 1, a take 0 and two releases 2. A third would give 3,
    // above the maximum of 2.
    EXPECT_TRUE(pool.Release());
    EXPECT_TRUE(pool.TryAcquire());
    EXPECT_TRUE(pool.Release());
    EXPECT_TRUE(pool.Release());
    EXPECT_FALSE(pool.Release()) << "a token returned twice widened the limit";
    EXPECT_EQ(pool.Available(), 2);

    // With a maximum of 0 the pool is empty and full at once, so both calls fail.
    TTokenPool empty(0);
    EXPECT_FALSE(empty.TryAcquire());
    EXPECT_FALSE(empty.Release());
}

TEST(TokenPool, HoldersNeverExceedTheMaximumUnderContention)
{
    constexpr int maximum = 3;
    TTokenPool pool(maximum);
    std::atomic<int> holders{0};
    std::atomic<int> mostHolders{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back(QThread::create([&] {
            for (int i = 0; i < 5000; ++i) {
                // A thread that got no token skips the round without releasing, as it has nothing
                // to give back.
                if (!pool.TryAcquire())
                    continue;
                const int now = ++holders;
                int seen = mostHolders.load();
                // Raises the highest count seen so far. When another thread changes it first, the
                // failed exchange loads the new value into seen, and the loop ends once that is no
                // smaller than now.
                while (now > seen && !mostHolders.compare_exchange_weak(seen, now)) {
                }
                // Counted down before the release. In the other order another thread could take
                // the token first, and the count would reach 4 with only 3 tokens out.
                --holders;
                pool.Release();
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait());
    EXPECT_LE(mostHolders.load(), maximum);
    EXPECT_EQ(pool.Available(), maximum);
}

TEST(TokenPools, OnePoolPerFamilyFromCreateUntilReset)
{
    TTokenPools pools;
    EXPECT_FALSE(pools.TryAcquire(TTokenFamily::tfFTP)) << "no pool yet";

    pools.Create(TTokenFamily::tfFTP, 2);
    pools.Create(TTokenFamily::tfSFTP, 1);
    EXPECT_TRUE(pools.TryAcquire(TTokenFamily::tfFTP));
    EXPECT_TRUE(pools.TryAcquire(TTokenFamily::tfSFTP));
    EXPECT_FALSE(pools.TryAcquire(TTokenFamily::tfSFTP));
    EXPECT_FALSE(pools.TryAcquire(TTokenFamily::tfDropbox));

    // An existing pool keeps its count and maximum.
    pools.Create(TTokenFamily::tfFTP, 5);
    // One of 2 tokens is taken, so 1 is left; a replaced pool would show 5.
    EXPECT_EQ(pools.Pool(TTokenFamily::tfFTP)->Available(), 1);
    EXPECT_EQ(pools.Pool(TTokenFamily::tfFTP)->Maximum(), 2);

    // After a reset a late release finds no pool, and new pools start full.
    pools.Reset();
    EXPECT_FALSE(pools.Release(TTokenFamily::tfSFTP));
    EXPECT_EQ(pools.Pool(TTokenFamily::tfSFTP), nullptr);
    pools.Create(TTokenFamily::tfSFTP, 3);
    // The new pool is full, so a token taken before the reset cannot raise it above 3.
    EXPECT_FALSE(pools.Release(TTokenFamily::tfSFTP));
    EXPECT_EQ(pools.Pool(TTokenFamily::tfSFTP)->Available(), 3);

    EXPECT_FALSE(pools.TryAcquire(static_cast<TTokenFamily>(5)));
}
