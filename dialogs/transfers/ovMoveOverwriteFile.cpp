/*
 * Asks what to do when a file moved on the server meets one of the same name, as a thin layer over
 * TConflictDialog. Execute builds the dialog, asks once and returns the answer code.
 */
#include "dialogs/transfers/ovMoveOverwriteFile.h"

#include <memory>

// The values fill TConflictQuestion by position. Both sizes and both dates have the same types, so
// a swapped pair would compile and show source and target the wrong way round.
TfrmMoveOverwriteFile::TfrmMoveOverwriteFile(QWidget *AOwner, const QString &AFileName, const QString &APathSource,
                                             const QString &APathDest, qint64 ASizeSource, qint64 ASizeDest,
                                             TDateTime ASrcDate, TDateTime ADestDate, bool AManyFiles,
                                             TModalResult ADefAction, bool)
    : TConflictDialog(TConflictKind::MoveOverwriteFile, AOwner, TConflictQuestion{AFileName, APathSource, APathDest,
                      ASizeSource, ASizeDest, ASrcDate, ADestDate, AManyFiles, ADefAction})
{
}

TModalResult TfrmMoveOverwriteFile::Execute(const QString &AFileName, const QString &APathSource,
                                            const QString &APathDest, qint64 ASizeSource, qint64 ASizeDest,
                                            TDateTime ASrcDate, TDateTime ADestDate, bool AManyFiles,
                                            TModalResult ADefAction, bool ACanStou)
{
    // Freed on every path, also when showing raises.
    const auto dialog = std::make_unique<TfrmMoveOverwriteFile>(nullptr, AFileName, APathSource, APathDest,
                                                                ASizeSource, ASizeDest, ASrcDate, ADestDate,
                                                                AManyFiles, ADefAction, ACanStou);
    // The result is crOverwrite, crStoreUnique or crSkip, plus 128 when it holds for all
    // conflicts, or mrCancel.
    return dialog->Ask();
}
