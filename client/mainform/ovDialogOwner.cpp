#include "client/mainform/ovDialogOwner.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// A shown window of the application that can own a dialog: a normal window or another dialog.
bool CanOwn(const QWidget *AWindow, const QWidget *ADialog)
{
    if (!AWindow || AWindow == ADialog || !AWindow->isVisible() || !AWindow->windowHandle())
        return false;
    const Qt::WindowType type = AWindow->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

TDialogOwner::TDialogOwner(QWidget &AMainWindow) : QObject(&AMainWindow), FMainWindow(&AMainWindow)
{
    qApp->installEventFilter(this);
}

bool TDialogOwner::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The show event comes before the window is mapped, in time for its transient parent.
    if (AEvent->type() != QEvent::Show || !AWatched->isWidgetType())
        return false;
    auto *dialog = static_cast<QWidget *>(AWatched);
    if (!dialog->isWindow() || dialog->windowType() != Qt::Dialog || !dialog->windowHandle()
        || dialog->windowHandle()->transientParent())
        return false;
    QWidget *owner = QApplication::activeWindow();
    if (!CanOwn(owner, dialog))
        owner = FMainWindow;
    if (CanOwn(owner, dialog))
        dialog->windowHandle()->setTransientParent(owner->windowHandle());
    return false;
}
