#pragma once
// The end of a program that was started on its own (detached): it keeps running when the caller
// stops waiting, and its end can still be waited for, with a bound or from an event loop.
#include <QtGlobal>

#include <functional>
#include <memory>

class QSocketNotifier;

class TProgramEnd
{
public:
    /// Watches the process APid; a process already gone counts as ended.
    explicit TProgramEnd(qint64 APid);
    ~TProgramEnd();
    TProgramEnd(const TProgramEnd &) = delete;
    TProgramEnd &operator=(const TProgramEnd &) = delete;

    bool Ended() const;
    /// Handles the thread's events until the program ended or AMilliseconds passed; whether it
    /// ended.
    bool WaitFor(int AMilliseconds);
    /// AHandler runs on this thread's event loop when the program ends (not when it already has).
    void OnEnded(std::function<void()> AHandler);

private:
    int FPidFd = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::function<void()> FHandler;
};
