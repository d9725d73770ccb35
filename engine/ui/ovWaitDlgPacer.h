#pragma once
// Lets a flood of progress reports through at most once per interval, and always the final one:
// the packers and the file cipher report per block, and redrawing a window that often would cost
// more than the work itself.
#include <QElapsedTimer>
#include <QtGlobal>
#include <functional>

class TProgressPacer
{
public:
    // A steady time in milliseconds.
    using TClock = std::function<qint64()>;

    explicit TProgressPacer(qint64 intervalMs = 100) : FInterval(intervalMs)
    {
        FTimer.start();
        FClock = [this] { return FTimer.elapsed(); };
    }

    void SetClock(TClock clock) { FClock = std::move(clock); }

    // True for the first report, for a final one and once the interval has passed since the last
    // report let through.
    bool Due(bool final)
    {
        const qint64 now = FClock();
        if (!final && FLast >= 0 && now - FLast < FInterval)
            return false;
        FLast = now;
        return true;
    }

private:
    qint64 FInterval;
    qint64 FLast = -1;
    QElapsedTimer FTimer;
    TClock FClock;
};
