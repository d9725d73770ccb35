/*
 * Shows one reusable question dialog from fields its callers fill, and remembers the check box
 * between shows.
 */
#include "client/mainform/ovSharedTaskDialog.h"

#include "dialogs/common/ovDialogs.h"

void TSharedTaskDialog::Reset()
{
    Caption = QStringLiteral("ORVO-FTP 10");
    Title.clear();
    Text.clear();
    VerificationText.clear();
    Buttons = 0;
    CustomButtons.clear();
}

TModalResult TSharedTaskDialog::Execute()
{
    bool checked = FVerificationFlagChecked;
    const TModalResult result = Dialogs().TaskDialog(Caption, Title, Text, DlgType, Buttons, VerificationText, checked,
                                                      CustomButtons);
    // Without a check box text there was no answer to keep, so the old state stays.
    if (!VerificationText.isEmpty())
        FVerificationFlagChecked = checked;
    return result;
}
