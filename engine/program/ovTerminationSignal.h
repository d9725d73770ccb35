#pragma once
// SIGTERM ends the client as the window's close does, with every file saved. The handler only
// writes a byte into a pipe; the event loop reads it and runs the close on the window's thread.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class TTerminationSignal : public QObject
{
public:
    /// Catches SIGTERM from now on; a signal that comes before Watch waits in the pipe.
    TTerminationSignal();
    /// Gives SIGTERM its default action back.
    ~TTerminationSignal() override;

    /// AClose runs on the event loop at the first SIGTERM.
    void Watch(std::function<void()> AClose);

private:
    void Received();

    std::unique_ptr<QSocketNotifier> FNotifier;
    std::function<void()> FClose;
};
