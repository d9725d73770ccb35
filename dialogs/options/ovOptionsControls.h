#pragma once
// Moving the values of a TOptionsModel into a form's controls and back, the controls found by
// their names: check boxes, spin edits, drop-downs, edits, list boxes (a check list's ".Checked"
// value too) and groups of radio buttons. Preferences and the configuration wizard share it.
#include <QStringList>

class QWidget;
class TOptionsModel;

/// Fills every control of the model's names from its value (spin ranges included).
void FillOptionControls(QWidget &AForm, const TOptionsModel &AModel);
/// Reads every control of the model's names into its value.
void ReadOptionControls(const QWidget &AForm, TOptionsModel &AModel);

/// The language names past English, German, French and Spanish that the main window's
/// translations know.
QStringList FurtherLanguageNames();
