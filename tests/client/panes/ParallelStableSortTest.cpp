// The stable sort that shares long ranges among threads: the same order as std::stable_sort,
// equal keys in their first order, at lengths below, at and above where it starts to share.
#include "client/panes/ovParallelStableSort.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

TEST(ParallelStableSort, OrdersAsStdStableSort)
{
    using TElement = std::pair<int, int>; // key, first place
    const auto byKey = [](const TElement &A, const TElement &B) { return A.first < B.first; };
    std::mt19937 random(7);
    for (const int count : {0, 1, 2, 16, 17, 1000, 131071, 131072, 262143, 262144, 262147, 600001}) {
        SCOPED_TRACE(count);
        // Few keys for many elements: long runs of equal keys cross the parts' bounds.
        std::uniform_int_distribution<int> key(0, std::max(1, count / 1000));
        std::vector<TElement> elements;
        for (int i = 0; i < count; ++i)
            elements.emplace_back(key(random), i);
        std::vector<TElement> expected = elements;
        std::stable_sort(expected.begin(), expected.end(), byKey);
        ParallelStableSort(elements.begin(), elements.end(), byKey);
        EXPECT_EQ(elements, expected);
    }
}

TEST(ParallelStableSort, KeepsASortedOrReversedRange)
{
    const auto less = [](int A, int B) { return A < B; };
    std::vector<int> ascending(300000);
    for (size_t i = 0; i < ascending.size(); ++i)
        ascending[i] = int(i);
    std::vector<int> sorted = ascending;
    ParallelStableSort(sorted.begin(), sorted.end(), less);
    EXPECT_EQ(sorted, ascending);
    std::vector<int> reversed(ascending.rbegin(), ascending.rend());
    ParallelStableSort(reversed.begin(), reversed.end(), less);
    EXPECT_EQ(reversed, ascending);
}
