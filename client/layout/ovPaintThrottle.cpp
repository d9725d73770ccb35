#include "client/layout/ovPaintThrottle.h"

#include <QCoreApplication>
#include <QEvent>

TPaintThrottle::TPaintThrottle(QWidget &AWindow, int AIntervalMs) : FWindow(AWindow.window())
{
    FHeldBack.setSingleShot(true);
    FHeldBack.setInterval(AIntervalMs);
    connect(&FHeldBack, &QTimer::timeout, this, [this] { PaintHeldBack(); });
    FSincePaint.start();
    FWindow->installEventFilter(this);
}

TPaintThrottle::~TPaintThrottle()
{
    if (!FWindow)
        return;
    FWindow->removeEventFilter(this);
    if (FHeldBack.isActive())
        QCoreApplication::postEvent(FWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool TPaintThrottle::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The window's repaint manager asks for a paint with one update request and asks again only
    // after that one was handled: a request held back is posted again, never dropped.
    if (AWatched != FWindow || AEvent->type() != QEvent::UpdateRequest)
        return false;
    if (FPaintDue || (FSincePaint.elapsed() >= FHeldBack.interval() && !FHeldBack.isActive())) {
        FPaintDue = false;
        FSincePaint.restart();
        return false;
    }
    if (!FHeldBack.isActive())
        FHeldBack.start();
    return true;
}

void TPaintThrottle::PaintHeldBack()
{
    FPaintDue = true;
    if (FWindow)
        QCoreApplication::postEvent(FWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}
