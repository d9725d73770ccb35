/*
 * Tests delayed works that run on timers kept in one shared list. AddWork() takes an idle timer or
 * adds one, and the work runs later, while the test's thread pumps messages; nothing runs unless
 * PumpUntil() or PumpFor() is called. A work may ask to be run again through its bool parameter;
 * otherwise its timer falls idle and stays in the list for reuse. The tests watch run counts,
 * times, idle states and the lifetime of what a work has captured.
 */
#include "engine/globals/OrvoGlobalsWorkTimer.h"
#include "platform/messaging/WorkerThread.h"
#include "tests/platform/messaging/PumpUntil.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using TWorkList = TWorkTimer::TExecutionWorkList;

// Pumps for the whole time, however many messages arrive, by passing on only what remains. The
// floor of 1 covers a deadline that passes between the check and the call. Used after a wait to
// catch runs that should not happen.
void PumpFor(int AMs)
{
    const QDeadlineTimer deadline(AMs);
    while (!deadline.hasExpired())
        TWorkerThread::PumpMessages(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)));
}

// Every case starts and ends without a list, as a fresh program does.
class WorkTimer : public ::testing::Test
{
protected:
    void SetUp() override { TWorkList::FreeInstance(); }
    void TearDown() override { TWorkList::FreeInstance(); }
};

} // namespace

TEST_F(WorkTimer, TwoPendingWorksGetTwoTimersAndRunOnceEach)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<int, qint64>> runs; // work, ms since start
    // The work added first has the longer delay, so the runs must come in order of time, not of
    // adding.
    TWorkList::AddWork([&](bool &) { runs.emplace_back(1, clock.elapsed()); }, 150);
    TWorkList::AddWork([&](bool &) { runs.emplace_back(2, clock.elapsed()); }, 30);
    ASSERT_NE(TWorkList::Instance(), nullptr);
    EXPECT_EQ(TWorkList::Instance()->Count(), 2);

    ASSERT_TRUE(PumpUntil([&] { return runs.size() == 2; }));
    PumpFor(200); // neither runs again
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, 2);
    EXPECT_EQ(runs[1].first, 1);
    EXPECT_GE(runs[1].second, 140) << "ran before its delay";
    EXPECT_TRUE(TWorkList::Instance()->Items(0)->IsIdle());
    EXPECT_TRUE(TWorkList::Instance()->Items(1)->IsIdle());
}

TEST_F(WorkTimer, AnIdleTimerIsReusedInListOrder)
{
    int first = 0;
    int second = 0;
    TWorkList::AddWork([&](bool &) { ++first; }, 10);
    TWorkList::AddWork([&](bool &) { ++first; }, 10);
    ASSERT_TRUE(PumpUntil([&] { return first == 2; }));
    // Both timers are idle by now. The pointer is kept to show that the next work goes to this
    // very object, the first in the list.
    TWorkTimer::TExecutionWork *const head = TWorkList::Instance()->Items(0);

    TWorkList::AddWork([&](bool &) { ++second; }, 10);
    EXPECT_EQ(TWorkList::Instance()->Count(), 2);
    // Checked before any messages are pumped, so the new work is still pending here.
    EXPECT_FALSE(head->IsIdle());
    EXPECT_TRUE(TWorkList::Instance()->Items(1)->IsIdle());
    ASSERT_TRUE(PumpUntil([&] { return second == 1; }));
    EXPECT_TRUE(head->IsIdle());
}

TEST_F(WorkTimer, AWorkAskingAgainRunsUntilItStops)
{
    constexpr int delay = 50;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> runs;
    auto captured = std::make_shared<int>(0);
    // The lambda holds its own copy of the shared pointer. Once the test resets the original, the
    // weak pointer expires as soon as the work is destroyed, and not before.
    const std::weak_ptr<int> watch = captured;
    TWorkList::AddWork(
        [&runs, &clock, captured](bool &Again) {
            runs.push_back(clock.elapsed());
            // The counter reaches 1, 2 and 3, so the work asks again twice and makes three runs.
            Again = ++*captured < 3;
        },
        delay);
    captured.reset();

    ASSERT_TRUE(PumpUntil([&] { return runs.size() == 3; }));
    EXPECT_TRUE(watch.expired()) << "the work outlived its last run";
    PumpFor(3 * delay);
    EXPECT_EQ(runs.size(), 3u);
    // Coarse timers may fire up to 5% early.
    EXPECT_GE(runs[0], delay * 9 / 10);
    EXPECT_GE(runs[1] - runs[0], delay * 9 / 10);
    EXPECT_GE(runs[2] - runs[1], delay * 9 / 10);
    EXPECT_EQ(TWorkList::Instance()->Count(), 1);
}

TEST_F(WorkTimer, AThrowingWorkEndsIdleUnlessItAskedAgainFirst)
{
    struct Case { bool againBeforeThrow; int expectedRuns; };
    // Both cases share one list, so the second reuses the timer on which the first work threw.
    // There the request made before the throw still counts: the work runs once more, neither
    // throws nor asks, and ends with two runs.
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.againBeforeThrow ? "again set" : "again not set");
        int runs = 0;
        TWorkList::AddWork(
            [&runs, c](bool &Again) {
                if (++runs == 1) {
                    Again = c.againBeforeThrow;
                    throw std::runtime_error("work failed");
                }
            },
            10);
        ASSERT_TRUE(PumpUntil([&] { return TWorkList::Instance()->Items(0)->IsIdle(); }));
        PumpFor(50);
        EXPECT_EQ(runs, c.expectedRuns);
    }
}

TEST_F(WorkTimer, FreeingTheListDropsPendingWorksUnrun)
{
    bool ran = false;
    auto captured = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = captured;
    // Leaves one idle timer behind, so that of the two pending works below one sits on a reused
    // timer and the other on a new one.
    TWorkList::AddWork([](bool &) {}, 0);
    ASSERT_TRUE(PumpUntil([] { return TWorkList::Instance()->Items(0)->IsIdle(); }));
    TWorkList::AddWork([&ran, captured](bool &) { ran = true; }, 30);
    TWorkList::AddWork([&ran, captured](bool &) { ran = true; }, 30);
    captured.reset();
    ASSERT_EQ(TWorkList::Instance()->Count(), 2);

    TWorkList::FreeInstance();
    EXPECT_EQ(TWorkList::Instance(), nullptr);
    EXPECT_TRUE(watch.expired());
    // Pumps well past the 30 ms delay, when a timer that had survived the list would have fired.
    PumpFor(100);
    EXPECT_FALSE(ran);
}
