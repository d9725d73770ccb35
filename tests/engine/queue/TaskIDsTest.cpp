// Transfer ids: unique for the whole run, from every thread, never 0.
#include "engine/queue/ovTaskIDs.h"

#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

TEST(TaskIDsTest, NoIdTwiceFromConcurrentCallers)
{
    // Four threads taking 20000 ids make 80000 in all.
    constexpr int PerThread = 20000;
    std::vector<std::vector<quint32>> taken(4);
    std::vector<std::unique_ptr<QThread>> threads;
    for (std::vector<quint32> &ids : taken) {
        // The lambda writes to its own vector alone, and `taken` has its full size before a thread
        // starts, so push_back needs no lock.
        threads.emplace_back(QThread::create([&ids] {
            for (int i = 0; i < PerThread; ++i)
                ids.push_back(NewTaskID());
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        thread->wait();
    // The set drops repeats, so a size below 80000 means a repeated id.
    std::set<quint32> all;
    for (const std::vector<quint32> &ids : taken)
        all.insert(ids.begin(), ids.end());
    EXPECT_EQ(all.size(), size_t(4 * PerThread)) << "ids made within one millisecond differ too";
    EXPECT_EQ(all.count(0), 0u);
}
