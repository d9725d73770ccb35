#pragma once
// The program-wide cancel request of the wait dialog: set by its Cancel button, cleared by the
// main window before each packing or file-cipher run, read by the progress handlers.
#include <atomic>

inline std::atomic<bool> WaitDialogCancelled{false};
