#pragma once
// A walk over many remote folders lets the event loop run while it waits on each reply, and
// every folder it selects repaints the whole window: painting cost more than the walk's own
// work. While a TPaintThrottle lives, the window paints at most once an interval; what is
// held back is painted at the interval's end and when the throttle ends. GUI thread only.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class TPaintThrottle : public QObject
{
public:
    explicit TPaintThrottle(QWidget &AWindow, int AIntervalMs = 200);
    ~TPaintThrottle() override;
    TPaintThrottle(const TPaintThrottle &) = delete;
    TPaintThrottle &operator=(const TPaintThrottle &) = delete;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void PaintHeldBack();

    QPointer<QWidget> FWindow;
    QElapsedTimer FSincePaint;
    QTimer FHeldBack;
    bool FPaintDue = false; // the request posted at the interval's end goes through
};
