#pragma once
// Posts of a thread that batches them: a worker that reports a small file in a dozen messages
// (status, protocol lines, progress, done) would wake the receiver's thread for nearly every one,
// each wake a system call on both sides. Its messages join the receiver's queue at once and in
// order, but the receiver is woken only when the thread is about to wait for events and its
// oldest message not yet announced is FlushIntervalMs old, or by a timer of the thread by then.
// A Send wakes the receiver at once, with everything queued before it.
//
// Only a thread whose waits all run a Qt event loop may batch: a wait elsewhere (a blocking
// library call) would hold its messages back until it ends.
class TMessageReceiver;

namespace PostBatch {

/// How long a batched message waits at most for its receiver to be woken.
inline constexpr int FlushIntervalMs = 20;

/// The calling thread batches its posts from now on (its own event dispatcher must exist).
void Begin();
/// Wakes every receiver with messages of the calling thread now: a thread that has nothing more
/// to say for a while (a worker that parks) holds nothing back. Nothing for a thread that does
/// not batch.
void Flush();
/// Wakes every receiver with messages of the calling thread and ends its batching; before the
/// thread's event dispatcher goes. Nothing for a thread that does not batch.
void End();
/// TMessageReceiver::Post: true when the calling thread batches and will wake AReceiver.
bool Defer(TMessageReceiver *AReceiver);
/// TMessageReceiver's constructor and destructor: a batch wakes only receivers that live.
void NoteLiving(const TMessageReceiver *AReceiver, bool ALives);

} // namespace PostBatch
