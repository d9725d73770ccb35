#pragma once
// The remote pane's commands: made where the window has none yet, and placed next to their kin
// in every menu that shows the kin.
class QAction;
class QObject;

/// Puts the action AName right after AKin in every menu that holds AKin and not AName yet; both
/// are found by name among AOwner's children.
void PlaceActionAfter(const QObject &AOwner, const char *AKin, const char *AName);

/// The remote pane's action AName among AOwner's children, made with its translated ACaption
/// when the window has none yet.
QAction *RemoteExplorerAction(QObject &AOwner, const char *AName, const char *ACaption);
