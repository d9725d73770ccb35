#pragma once
// Scope guards of the main window for commands that wait on the server: the action lock, and the
// disabled window of a long walk whose "Generating list" window stays usable. GUI thread only.
#include "client/layout/ovPaintThrottle.h"
#include "client/mainform/ovMainForm.h"

#include <QPointer>

/// The action lock held for the lifetime of the object.
class TActionsDisabled
{
public:
    explicit TActionsDisabled(TfrmFTPTrakonMain &AForm) : FForm(AForm) { FForm.DisableActions(); }
    ~TActionsDisabled() { SwallowExceptions([this] { FForm.EnableActions(); }); }
    TActionsDisabled(const TActionsDisabled &) = delete;
    TActionsDisabled &operator=(const TActionsDisabled &) = delete;

private:
    TfrmFTPTrakonMain &FForm;
};

/// For the lifetime of the object the window is disabled and, while it shows, the batch's
/// "Generating list" window is shown; that one is a window of its own and stays enabled, so its
/// Cancel works, and the window's paints are throttled. Call inside a batch.
class TWalkWindow
{
public:
    explicit TWalkWindow(TfrmFTPTrakonMain &AForm);
    ~TWalkWindow();
    TWalkWindow(const TWalkWindow &) = delete;
    TWalkWindow &operator=(const TWalkWindow &) = delete;

private:
    TfrmFTPTrakonMain &FForm;
    TPaintThrottle FPaints;
};

/// The remote tree's marker (its "Tag" property) at AValue for the lifetime of the object, 0
/// afterwards. At 100 the file list follows the selected folder even while the "Generating list"
/// window shows.
class TTreeMarker
{
public:
    TTreeMarker(QWidget &ATree, int AValue);
    ~TTreeMarker();
    TTreeMarker(const TTreeMarker &) = delete;
    TTreeMarker &operator=(const TTreeMarker &) = delete;

private:
    QPointer<QWidget> FTree; // its tab may go during the walk
};

/// Brings the window to the front after a walk ended early.
void BringToFront(TfrmFTPTrakonMain &AForm);
