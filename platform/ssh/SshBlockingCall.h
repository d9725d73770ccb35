#pragma once
// Runs one blocking libssh call on a thread of its own while the calling thread keeps pumping its
// event loop, so that sockets, timers and the windows of that thread stay alive meanwhile.
#include <functional>

// Returns when work has returned; an exception that work raised is raised again here.
void SshBlockingCall(const std::function<void()> &work);
