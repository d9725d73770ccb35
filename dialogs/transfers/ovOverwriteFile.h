#pragma once
// A file of a download or upload exists at the target.
#include "dialogs/transfers/ovConflictDialog.h"

class TfrmOverwriteFile : public TConflictDialog
{
public:
    TfrmOverwriteFile(QWidget *AOwner, const QString &AFileName, const QString &APathSource, const QString &APathDest,
                      qint64 ASizeSource, qint64 ASizeDest, TDateTime ASrcDate, TDateTime ADestDate, bool AManyFiles,
                      TModalResult ADefAction);

    /// Asks the question in a modal dialog; one of the conflict codes, or mrCancel.
    static TModalResult Execute(const QString &AFileName, const QString &APathSource, const QString &APathDest,
                                qint64 ASizeSource, qint64 ASizeDest, TDateTime ASrcDate, TDateTime ADestDate,
                                bool AManyFiles, TModalResult ADefAction);
};
