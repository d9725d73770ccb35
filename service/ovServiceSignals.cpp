/*
 * Turns SIGTERM and SIGINT into an ordinary callback on the event loop by way of a pipe. The pipe
 * is global because a signal handler receives no object, so only one TTerminationSignals may exist
 * at a time.
 */
#include "service/ovServiceSignals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int GPipe[2] = {-1, -1};

void onSignal(int)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(GPipe[1], &byte, 1);
    errno = saved;
}

void setHandler(void (*AHandler)(int))
{
    struct sigaction action = {};
    action.sa_handler = AHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> AOnSignal) : FOnSignal(std::move(AOnSignal))
{
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the reading loop
    // below ends once the pipe is empty. Without a pipe the signals keep the handling they had.
    if (::pipe2(GPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(GPipe[0], QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        // Emptying the pipe merges signals that arrived close together into one call.
        while (::read(GPipe[0], bytes, sizeof bytes) > 0) {
        }
        FOnSignal();
    });
    // Installed last, so that the first signal already finds the pipe and its reader.
    setHandler(onSignal);
}

TTerminationSignals::~TTerminationSignals()
{
    // The handlers go before the pipe is closed; otherwise a late signal would write to a closed
    // or reused descriptor.
    setHandler(SIG_DFL);
    FNotifier.reset();
    for (int &end : GPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}
