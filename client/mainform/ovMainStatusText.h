#pragma once
// Texts of the panels of the main window's status bar (0 the leftmost).
#include <QString>

class QLabel;
class TfrmFTPTrakonMain;

/// The panel; null when the bar has no such panel.
QLabel *MainStatusPanel(TfrmFTPTrakonMain &AForm, int APanel);
/// Shows AText in the panel; nothing when the bar has no such panel.
void SetMainStatusText(TfrmFTPTrakonMain &AForm, int APanel, const QString &AText);
