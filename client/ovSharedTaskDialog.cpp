/*
 * Holds the settings of a task dialog between calls. Reset clears the texts and buttons but leaves
 * DlgType and the check box flag as they are.
 */
#include "client/ovSharedTaskDialog.h"

#include "dialogs/ovDialogs.h"

void TSharedTaskDialog::Reset()
{
    Caption = QStringLiteral("ORVO-FTP 10");
    Title.clear();
    Text.clear();
    VerificationText.clear();
    Buttons = 0;
}

TModalResult TSharedTaskDialog::Execute()
{
    bool checked = FVerificationFlagChecked;
    const TModalResult result = Dialogs().TaskDialog(Caption, Title, Text, DlgType, Buttons, VerificationText, checked);
    // Without a check box text the remembered flag survives, whatever the call left in checked.
    if (!VerificationText.isEmpty())
        FVerificationFlagChecked = checked;
    return result;
}
