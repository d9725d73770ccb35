#pragma once
// A row of status panels that never lie over each other: the first panel takes what the others
// leave, the last panels give up their place when the row is too narrow, and a text longer than
// its panel ends in "…" with the whole text as the tool tip.
#include <QList>
#include <QString>

class QLabel;

struct TStatusPanelFit
{
    /// The first panel's width.
    int FirstWidth = 0;
    /// How many of the other panels, from the first on, keep their place; the rest are hidden.
    int Shown = 0;
};

/// The fit of panels of AWidths (all but the first) with ASpacing between any two in a row of
/// ARowWidth: the last panels go while the first would get less than AFirstMinimum.
TStatusPanelFit FitStatusPanels(int ARowWidth, int ASpacing, const QList<int> &AWidths, int AFirstMinimum);

/// Shows AText in the panel, cut to the panel's fixed width.
void SetPanelText(QLabel *APanel, const QString &AText);
/// Cuts the panel's whole text again to its fixed width, after that changed.
void ElidePanelText(QLabel *APanel);
