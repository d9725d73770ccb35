#pragma once
// The ids that group the files of one transfer request, so that the automation's waits can count
// them. A tick count repeats within a millisecond and wraps, which would merge the counters of two
// requests; one counter for the whole process, seeded from the clock, never hands out an id twice
// in a run. The ids stay unsigned 32-bit, as the items store them.
#include <QtGlobal>

/// The next id; never 0, which callers pass for "make one".
quint32 NewTaskID();
