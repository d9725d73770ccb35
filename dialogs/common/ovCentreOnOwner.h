#pragma once
// Placing a dialog in the middle of the window it belongs to, frames included.
class QWidget;

/// AOwner once the window manager has placed it: a window shown a moment ago (the main window at
/// the first start) seems to stand at the screen's corner until then. Waits at most 2 seconds;
/// null when the owner went meanwhile.
QWidget *PlacedOwner(QWidget *AOwner);

/// Moves ADialog, not shown yet, so that its frame stands in the middle of AOwner's frame, within
/// the screen; nothing while AOwner is hidden.
void CentreOnOwner(QWidget &ADialog, const QWidget &AOwner);
