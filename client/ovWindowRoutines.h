#pragma once
// Small routines of the main window that the panes and dialogs share.
#include "engine/ovUserPrompts.h"

#include <QString>

class QComboBox;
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
