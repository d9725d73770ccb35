#pragma once
// Performs an HTTP request on a thread of its own while this thread's event loop keeps running,
// as a browser does while the program's listener (on this thread) answers it.
#include "platform/http/HttpRequest.h"

#include <QCoreApplication>

#include <atomic>
#include <thread>

inline THttpResponse PerformWhilePumping(const THttpRequest &ARequest)
{
    THttpResponse response;
    std::atomic<bool> done{false};
    std::thread browser([&] {
        response = ARequest.Perform();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    browser.join();
    // What the listener queued on this thread runs now.
    QCoreApplication::processEvents();
    return response;
}
