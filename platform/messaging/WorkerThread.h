#pragma once
// The base of every thread that owns sockets or receives messages: a QThread with its own
// event loop, and the bounded message pump that its waits are built on.
#include <QThread>
#include <atomic>

class TWorkerThread : public QThread
{
public:
    explicit TWorkerThread(QObject *AParent = nullptr);
    /// Terminates the thread and waits for its end: a running thread is never left behind.
    /// The waiting thread handles no messages meanwhile, so a worker must not be left waiting
    /// in a Send to the thread that destroys it.
    ~TWorkerThread() override;

    /// Asks the thread to end: Terminated() turns true for good (also when asked before the
    /// start) and a running event loop quits.
    void Terminate();
    bool Terminated() const;

    /// Waits for events of the calling thread for at most AMaxWaitMs and handles those that
    /// arrive (posted messages, timers, socket notifications). Returns as soon as something was
    /// handled, so that a caller polling a state sees changes at once. Works on any thread that
    /// Qt runs, the main thread included.
    static void PumpMessages(int AMaxWaitMs);

    /// Threads started after this call run Qt's own event loop instead of GLib's (the main
    /// thread keeps GLib's, which the desktop's integration expects). Called by each program's
    /// main before its first thread starts.
    static void UseQtEventLoops();

protected:
    /// The thread's body; the default runs the event loop until Terminate().
    virtual void Execute();

private:
    void run() final;

    std::atomic<bool> FTerminated{false};
};
