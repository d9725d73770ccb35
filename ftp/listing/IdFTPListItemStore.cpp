/*
 * Hands out places one after another from the newest block and opens another block when the next
 * object does not fit, leaving the rest of the old one unused. Release can step back by one place,
 * and Clear returns the store to its starting state.
 */
#include "ftp/listing/IdFTPListItemStore.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <new>

namespace {

// Blocks double from the first size to the largest: a short listing takes little, a long one
// few blocks.
constexpr std::size_t kFirstBlockSize = 1024;
constexpr std::size_t kLargestBlockSize = 512 * 1024;

std::byte *alignUp(std::byte *place, std::size_t align)
{
    const auto address = reinterpret_cast<std::uintptr_t>(place);
    return place + ((align - address % align) % align);
}

} // namespace

void *TIdFTPListItemStore::Allocate(std::size_t size, std::size_t align)
{
    // A new block's first byte is handed out without alignUp, so the alignment the block itself
    // has must be enough.
    assert(align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    std::byte *place = FNext ? alignUp(FNext, align) : nullptr;
    if (!place || size > std::size_t(FEnd - place)) {
        FNextBlockSize = std::clamp(FNextBlockSize * 2, kFirstBlockSize, kLargestBlockSize);
        const std::size_t blockSize = std::max(FNextBlockSize, size);
        FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
        place = FBlocks.back().get();
        FEnd = place + blockSize;
    }
    FNext = place + size;
    FLast = place;
    return place;
}

void TIdFTPListItemStore::Release(void *place)
{
    if (place && place == FLast) {
        FNext = FLast;
        // With FLast null, releasing the same place a second time changes nothing.
        FLast = nullptr;
    }
}

void TIdFTPListItemStore::Clear()
{
    FBlocks.clear();
    FNextBlockSize = 0;
    FNext = FEnd = FLast = nullptr;
}
