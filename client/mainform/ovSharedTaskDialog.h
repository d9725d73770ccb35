#pragma once
// The main window's one task dialog for questions before destructive remote operations. The
// panes reset it, fill it and show it; the state of its check box is kept between shows.
#include "engine/globals/ovUserPrompts.h"

#include <QString>

class TSharedTaskDialog
{
public:
    /// Empties the texts and buttons; the caption becomes "ORVO-FTP 10".
    void Reset();
    /// Shows the dialog through the dialog seam; the check box starts as it was left.
    TModalResult Execute();

    QString Caption = QStringLiteral("ORVO-FTP 10");
    QString Title;
    QString Text;
    QString VerificationText;
    TMsgDlgType DlgType = TMsgDlgType::mtConfirmation;
    TMsgDlgButtons Buttons = 0;
    /// Shown in place of Buttons where captions can be shown.
    TTaskDialogButtons CustomButtons;
    bool VerificationFlagChecked() const { return FVerificationFlagChecked; }

private:
    bool FVerificationFlagChecked = false;
};
