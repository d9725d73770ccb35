#pragma once
// A folder of a folder transfer exists at the target.
#include "dialogs/transfers/ovConflictDialog.h"

class TfrmOverwriteFolder : public TConflictDialog
{
public:
    TfrmOverwriteFolder(QWidget *AOwner, const QString &AFileName, const QString &APathSource,
                        const QString &APathDest, TDateTime ASrcDate, TDateTime ADestDate, bool AManyFiles,
                        TModalResult ADefAction);

    /// Asks the question in a modal dialog; one of the conflict codes, or mrCancel.
    static TModalResult Execute(const QString &AFileName, const QString &APathSource, const QString &APathDest,
                                TDateTime ASrcDate, TDateTime ADestDate, bool AManyFiles, TModalResult ADefAction);
};
