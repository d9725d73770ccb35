/*
 * Places a dialog over its owner in two steps: PlacedOwner waits until the owner's window is
 * exposed, so that its geometry can be relied on, and CentreOnOwner then computes the position
 * from that geometry. The wait runs the event loop, so other code, even the owner's destruction,
 * can happen inside it.
 */
#include "dialogs/common/ovCentreOnOwner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// False for null or hidden owners, which ends the wait at once. A child widget without a native
// window has no windowHandle and would use up the whole wait.
bool Unplaced(const QWidget *AOwner)
{
    return AOwner && AOwner->isVisible() && !(AOwner->windowHandle() && AOwner->windowHandle()->isExposed());
}

} // namespace

QWidget *PlacedOwner(QWidget *AOwner)
{
    // Guards against the owner being deleted while events are processed: the pointer turns null,
    // the loop ends and null is returned.
    const QPointer<QWidget> owner = AOwner;
    if (!Unplaced(owner))
        return owner;
    QTimer wake; // the wait below looks again now and then, whatever arrives
    // WaitForMoreEvents blocks until something arrives; without this timer a quiet queue could
    // hold the loop past its deadline.
    wake.start(50);
    const QDeadlineTimer deadline(2000);
    while (Unplaced(owner) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return owner;
}

void CentreOnOwner(QWidget &ADialog, const QWidget &AOwner)
{
    if (!AOwner.isVisible())
        return;
    // The dialog gets a frame like the owner's.
    const QRect owner = AOwner.geometry();
    const QRect ownerFrame = AOwner.frameGeometry();
    const QMargins frame(owner.left() - ownerFrame.left(), owner.top() - ownerFrame.top(),
                         ownerFrame.right() - owner.right(), ownerFrame.bottom() - owner.bottom());
    // The dialog needs its final size by now. With borders of 1 and a title bar of 30, a 480 x 480
    // dialog counts as 482 x 511.
    QRect dialogFrame(QPoint(), ADialog.size().grownBy(frame));
    dialogFrame.moveCenter(ownerFrame.center());
    if (const QScreen *screen = AOwner.screen()) {
        const QRect available = screen->availableGeometry();
        // Right and bottom come first, so that for a dialog larger than the screen the left and
        // top edges win and the title bar stays reachable.
        dialogFrame.moveRight(std::min(dialogFrame.right(), available.right()));
        dialogFrame.moveBottom(std::min(dialogFrame.bottom(), available.bottom()));
        dialogFrame.moveLeft(std::max(dialogFrame.left(), available.left()));
        dialogFrame.moveTop(std::max(dialogFrame.top(), available.top()));
    }
    // For a window, move() places the frame's corner, not the content's, hence the frame
    // rectangle.
    ADialog.move(dialogFrame.topLeft());
}
