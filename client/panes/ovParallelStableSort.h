#pragma once
// A stable sort that shares a long range among a few threads: each sorts a part of it, then the
// sorted parts are merged in their order, so that equal elements keep their order as with
// std::stable_sort. The comparison must only read: it runs on several threads at once.
//
// All working room is one buffer of half the range, taken on the calling thread: working room
// taken on the helper threads would stay with their heaps after the sort.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <thread>
#include <vector>

namespace ParallelStableSortParts {

// Merges the sorted runs [AFirst, AMiddle) and [AMiddle, ALast); ABuffer holds the first run.
template<class TIterator, class TValue, class TLess>
void Merge(TIterator AFirst, TIterator AMiddle, TIterator ALast, TValue *ABuffer, TLess &ALess)
{
    TValue *left = ABuffer;
    TValue *const leftEnd = std::move(AFirst, AMiddle, ABuffer);
    TIterator right = AMiddle;
    TIterator out = AFirst;
    while (left != leftEnd && right != ALast)
        *out++ = ALess(*right, *left) ? std::move(*right++) : std::move(*left++);
    std::move(left, leftEnd, out);
}

// Sorts [AFirst, ALast) with ABuffer of half its length (rounded up).
template<class TIterator, class TValue, class TLess>
void Sort(TIterator AFirst, TIterator ALast, TValue *ABuffer, TLess &ALess)
{
    const std::ptrdiff_t count = ALast - AFirst;
    if (count <= 16) {
        for (TIterator next = AFirst; next != ALast; ++next)
            std::rotate(std::upper_bound(AFirst, next, *next, ALess), next, std::next(next));
        return;
    }
    const TIterator middle = AFirst + count / 2;
    Sort(AFirst, middle, ABuffer, ALess);
    Sort(middle, ALast, ABuffer, ALess);
    Merge(AFirst, middle, ALast, ABuffer, ALess);
}

} // namespace ParallelStableSortParts

template<class TIterator, class TLess>
void ParallelStableSort(TIterator AFirst, TIterator ALast, TLess ALess)
{
    using TValue = typename std::iterator_traits<TIterator>::value_type;
    // Below this many elements a part, a thread costs more than it saves.
    constexpr std::ptrdiff_t kPartSize = 1 << 16;
    const std::ptrdiff_t count = ALast - AFirst;
    const std::ptrdiff_t threads = std::max(1u, std::thread::hardware_concurrency());
    // One, two or four parts: the last merge's first run is then at most half the range.
    std::ptrdiff_t parts = 1;
    while (parts < 4 && parts * 2 <= threads && count / (parts * 2) >= kPartSize)
        parts *= 2;
    std::vector<TValue> buffer(size_t(count / 2 + parts));
    std::vector<TIterator> bounds;
    std::vector<TValue *> rooms;
    TValue *room = buffer.data();
    for (std::ptrdiff_t part = 0; part <= parts; ++part) {
        bounds.push_back(AFirst + count * part / parts);
        if (part > 0) {
            rooms.push_back(room);
            room += (bounds[part] - bounds[part - 1] + 1) / 2;
        }
    }
    {
        std::vector<std::jthread> helpers;
        for (std::ptrdiff_t part = 1; part < parts; ++part)
            helpers.emplace_back([&, part] { ParallelStableSortParts::Sort(bounds[part], bounds[part + 1], rooms[part], ALess); });
        ParallelStableSortParts::Sort(bounds[0], bounds[1], rooms[0], ALess);
    }
    for (std::ptrdiff_t width = 1; width < parts; width *= 2) {
        for (std::ptrdiff_t part = 0; part + width < parts; part += 2 * width)
            ParallelStableSortParts::Merge(bounds[part], bounds[part + width], bounds[part + 2 * width], buffer.data(),
                                           ALess);
    }
}
