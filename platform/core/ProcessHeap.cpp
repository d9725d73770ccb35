#include "platform/core/ProcessHeap.h"

#include <malloc.h>

namespace {

constexpr int LargeBlockBytes = 1 << 20;
// What glibc's own rule would keep beside that threshold: freed room at the heap's top up to
// twice a large block stays, so that buffers made and freed for each file do not fault their
// pages in again every time.
constexpr int KeptTopBytes = 2 * LargeBlockBytes;

} // namespace

void ReturnLargeBlocksWhenFreed()
{
    // Thresholds that are set stay where they are set.
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, KeptTopBytes);
}
