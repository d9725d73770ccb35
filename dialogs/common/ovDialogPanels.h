#pragma once
// The panels the dialog base forms share: the white main panel and the bottom row of buttons.
#include <QStringList>

class QWidget;

/// A panel in the window colour of the text areas, for the derived dialog's controls.
QWidget *MakeMainPanel(QWidget *AParent);
/// The bottom row, 40 high, with 88 x 26 buttons of the given object names, right-aligned in
/// that order from left to right; the first one is the default button.
QWidget *MakeButtonRow(QWidget *AParent, const QStringList &AButtonNames);
