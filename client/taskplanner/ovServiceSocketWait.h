#pragma once
// The service's process takes its lock, which counts as running, a moment before its socket
// listens; the page connects and reads the task list as soon as a start is done, so a start
// waits for the socket as well.
#include <functional>

class QObject;

/// ADone runs once the service's socket is there, or after a while without it (the page's
/// check timer connects later then); at once when it is there already, on the event loop
/// otherwise, never once AContext is gone.
void AwaitServiceSocket(QObject &AContext, std::function<void()> ADone);
