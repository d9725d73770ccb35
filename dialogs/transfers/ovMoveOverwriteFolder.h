#pragma once
// A folder moved on the server meets a folder of the same name.
#include "dialogs/transfers/ovConflictDialog.h"

class TfrmMoveOverwriteFolder : public TConflictDialog
{
public:
    TfrmMoveOverwriteFolder(QWidget *AOwner, const QString &AFileName, const QString &APathSource,
                            const QString &APathDest, TDateTime ASrcDate, TDateTime ADestDate, bool AManyFiles,
                            TModalResult ADefAction);

    /// Asks the question in a modal dialog; one of the conflict codes, or mrCancel.
    static TModalResult Execute(const QString &AFileName, const QString &APathSource, const QString &APathDest,
                                TDateTime ASrcDate, TDateTime ADestDate, bool AManyFiles, TModalResult ADefAction);
};
