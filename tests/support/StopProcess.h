#pragma once
// Ending a helper program that a test started (an X server, a window manager).
#include <QProcess>

/// Asks AProcess to end, kills it when it has not within 5 seconds, and waits for its end.
inline void StopProcess(QProcess &AProcess)
{
    if (AProcess.state() == QProcess::NotRunning)
        return;
    AProcess.terminate();
    if (!AProcess.waitForFinished(5000))
        AProcess.kill();
    AProcess.waitForFinished(5000);
}
