#pragma once
// The thread on which every blocking libssh call of one SSH connection runs, one call at a time,
// while the calling thread keeps pumping its event loop, so that sockets, timers and the windows
// of that thread stay alive meanwhile. One long-lived thread rather than one per call: a file
// transfer makes several calls, and a folder of small files makes thousands.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class QAbstractEventDispatcher;

class TSshCallThread
{
public:
    TSshCallThread() = default;
    // Waits for the call that runs, if any.
    ~TSshCallThread();
    TSshCallThread(const TSshCallThread &) = delete;
    TSshCallThread &operator=(const TSshCallThread &) = delete;

    // Returns when work has returned; an exception that work raised is raised again here. A call
    // made from a handler that runs meanwhile waits for the running one to end first; one made by
    // a call runs at once.
    void Run(const std::function<void()> &work);

private:
    struct TCall;
    void Loop();

    std::mutex FLock;
    std::condition_variable FQueued;
    std::condition_variable FDone;
    std::deque<TCall *> FCalls;
    bool FStopping = false;
    std::thread FThread;
    std::atomic<std::thread::id> FThreadId;
};
