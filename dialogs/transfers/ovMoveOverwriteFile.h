#pragma once
// A file moved on the server meets a file of the same name in the target folder. "Create unique name" stays
// offered whatever ACanStou says.
#include "dialogs/transfers/ovConflictDialog.h"

class TfrmMoveOverwriteFile : public TConflictDialog
{
public:
    TfrmMoveOverwriteFile(QWidget *AOwner, const QString &AFileName, const QString &APathSource,
                          const QString &APathDest, qint64 ASizeSource, qint64 ASizeDest, TDateTime ASrcDate,
                          TDateTime ADestDate, bool AManyFiles, TModalResult ADefAction, bool ACanStou);

    /// Asks the question in a modal dialog; one of the conflict codes, or mrCancel.
    static TModalResult Execute(const QString &AFileName, const QString &APathSource, const QString &APathDest,
                                qint64 ASizeSource, qint64 ASizeDest, TDateTime ASrcDate, TDateTime ADestDate,
                                bool AManyFiles, TModalResult ADefAction, bool ACanStou);
};
