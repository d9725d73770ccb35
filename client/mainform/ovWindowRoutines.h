#pragma once
// Small routines of the main window that the panes and dialogs share.
#include "engine/globals/ovUserPrompts.h"

#include <QString>

#include <functional>

class QComboBox;
class QToolButton;
class TNavigator;
class QMetaObject;
class QWidget;

/// A message box with a check box below the text (the check box's state comes back in AChecked).
TModalResult MessageDlgWithCheckBox(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, bool &AChecked,
                                    const QString &ACheckText, int AHelpContext);

/// Puts APath at the top of the combo box's list, once, keeping at most 20 entries; an empty path
/// changes nothing.
void AddPathToHistory(QComboBox *AComboBox, const QString &APath);

/// The first control of exactly AClass inside AContainer: a toolbar's buttons first, then the
/// children in order, each searched depth first; null when none matches.
QWidget *FindChildControlOfClass(QWidget *AContainer, const QMetaObject &AClass);

/// The drop-down menu of a Back (ABack) or Forward history button: one entry per place of the
/// navigator, the nearest first, shortened to 300 pixels with the full path as hint; choosing the
/// entry at position n runs AGo(n). The button (or its action) gets the nearest place as hint and
/// is enabled exactly when there are places.
void FillHistoryMenu(QToolButton *AButton, const TNavigator &ANavigator, bool ABack, const std::function<void(int ASteps)> &AGo);
