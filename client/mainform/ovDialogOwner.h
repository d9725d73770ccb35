#pragma once
// Dialogs made without a parent belong to the window the user works in: a dialog shown without a
// transient parent is made transient for the active window, else for the main window. Without
// one, the window system ties it to a hidden leader window, and a click on the main window hides
// the dialog behind it.
#include <QObject>
#include <QPointer>

class QWidget;

class TDialogOwner : public QObject
{
public:
    /// Watches every window of the application for as long as AMainWindow lives.
    explicit TDialogOwner(QWidget &AMainWindow);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QPointer<QWidget> FMainWindow;
};
