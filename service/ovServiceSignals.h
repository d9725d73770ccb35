#pragma once
// SIGTERM and SIGINT end the service's event loop: the handler only writes to a pipe, whose
// reading end a QSocketNotifier watches on the main thread.
#include <QSocketNotifier>

#include <functional>
#include <memory>

class TTerminationSignals
{
public:
    /// Installs the handlers; AOnSignal runs on the calling thread's event loop.
    explicit TTerminationSignals(std::function<void()> AOnSignal);
    ~TTerminationSignals();
    TTerminationSignals(const TTerminationSignals &) = delete;
    TTerminationSignals &operator=(const TTerminationSignals &) = delete;

private:
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::function<void()> FOnSignal;
};
