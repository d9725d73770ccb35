#pragma once
// How the process's heap treats large blocks. glibc raises its mmap threshold each time a large
// mapped block is freed (up to 32 MiB), so that the next blocks of that size come from the heap,
// where the holes they leave stay resident: a long listing shown again, whose large arrays are
// made anew, would peak higher than the first time (406 MiB against 389 MiB for 2,000,000 lines).

/// Once at a program's start: every block of 1 MiB or more is mapped on its own and goes back
/// to the system when freed.
void ReturnLargeBlocksWhenFreed();
