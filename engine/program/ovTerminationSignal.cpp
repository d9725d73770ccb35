#include "engine/program/ovTerminationSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's ends: the handler may only use what is safe in a signal handler.
int SignalPipe[2] = {-1, -1};

void OnTerminate(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already says that a signal came.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TTerminationSignal::TTerminationSignal()
{
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    FNotifier->setEnabled(false);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Received(); });
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TTerminationSignal::~TTerminationSignal()
{
    if (!FNotifier)
        return;
    ::signal(SIGTERM, SIG_DFL);
    FNotifier.reset();
    for (int &end : SignalPipe) {
        ::close(end);
        end = -1;
    }
}

void TTerminationSignal::Watch(std::function<void()> AClose)
{
    FClose = std::move(AClose);
    if (FNotifier)
        FNotifier->setEnabled(true);
}

void TTerminationSignal::Received()
{
    char bytes[16];
    while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // The close pumps messages: a further signal meanwhile must not start a second one.
    FNotifier->setEnabled(false);
    if (FClose)
        FClose();
}
