#pragma once
// The password prompt and the question with a check box that the remote pane's storage asks
// before it connects (and that the main window reuses), and the IUserPrompts the client
// installs so that storages reach them without linking widgets.
#include "engine/globals/ovUserPrompts.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The password form, laid out in dialog units of the main window's font.
class TPWInputForm : public QDialog
{
public:
    explicit TPWInputForm(QWidget *AOwner = nullptr);

    /// Shows the form modally; True on OK. Password comes back on OK; HidePW comes back on OK,
    /// and on Cancel too when AHidePWOnCancel is set.
    bool InputPassword(const QString &ACaption, const QString &APrompt, const QString &ACheckString,
                       QString &Password, bool &HidePW, bool AHidePWOnCancel);

    QLabel *FLabel;
    QLineEdit *FEdit;
    QCheckBox *FCheckBox;
    QPushButton *FOkButton;
    QPushButton *FCancelButton;
};

/// A TPWInputForm shown once and released.
bool ShowPasswordPrompt(const QString &ACaption, const QString &APrompt, const QString &ACheckString,
                        QString &Password, bool &HidePW, bool AHidePWOnCancel);

/// A message dialog with a check box whose state comes back in ACheck. AHelpCtx is kept for the
/// callers; there is no help file.
TModalResult MessageDlgWithCheck(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, bool &ACheck,
                                 const QString &ACheckText, int AHelpCtx);

/// The "Yes to All" button of a message box and its answer.
constexpr TMsgDlgButtons mbYesToAll = 0x10;
constexpr TModalResult mrYesToAll = 10;

/// A message box titled ATitle: the instruction, a further text under it (may be empty), the
/// buttons (ACustomButtons in their place when given) and, unless ACheckText is empty, a check box
/// whose state comes back in ACheck. ADefault is the answer of the button that Return presses
/// (mrNone: the box's own choice).
TModalResult TaskMessageBox(const QString &ATitle, const QString &AInstruction, const QString &AText,
                            TMsgDlgType ADlgType, TMsgDlgButtons AButtons, bool &ACheck, const QString &ACheckText,
                            const TTaskDialogButtons &ACustomButtons = {}, TModalResult ADefault = mrNone);

/// An error message box titled ATitle with a Close button.
void ErrorTaskDialog(const QString &ATitle, const QString &AText);

/// The prompts above, for SetUserPrompts.
class TWidgetUserPrompts : public IUserPrompts
{
public:
    bool InputPassword(const QString &ACaption, const QString &APrompt, const QString &ACheckString,
                       QString &Password, bool &HidePW, bool AHidePWOnCancel) override
    {
        return ShowPasswordPrompt(ACaption, APrompt, ACheckString, Password, HidePW, AHidePWOnCancel);
    }
    TModalResult MessageDlgWithCheck(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, bool &ACheck,
                                     const QString &ACheckText, int AHelpCtx) override
    {
        return ::MessageDlgWithCheck(AMsg, ADlgType, AButtons, ACheck, ACheckText, AHelpCtx);
    }
    void ErrorTaskDialog(const QString &ATitle, const QString &AText) override { ::ErrorTaskDialog(ATitle, AText); }
};
