/*
 * Shows the question for a server-side folder move whose target already holds the folder. Execute
 * builds the dialog from its arguments, the constructor packs them into a TConflictQuestion with
 * its conflict kind, and the answer is whatever the base class's Ask returns.
 */
#include "dialogs/transfers/ovMoveOverwriteFolder.h"

#include <memory>

// TConflictQuestion is filled by position, so the two zeros stand where the file dialogs pass
// source and target size.
TfrmMoveOverwriteFolder::TfrmMoveOverwriteFolder(QWidget *AOwner, const QString &AFileName, const QString &APathSource,
                                                 const QString &APathDest, TDateTime ASrcDate, TDateTime ADestDate,
                                                 bool AManyFiles, TModalResult ADefAction)
    : TConflictDialog(TConflictKind::MoveOverwriteFolder, AOwner, TConflictQuestion{AFileName, APathSource, APathDest,
                      0, 0, ASrcDate, ADestDate, AManyFiles, ADefAction})
{
}

TModalResult TfrmMoveOverwriteFolder::Execute(const QString &AFileName, const QString &APathSource,
                                              const QString &APathDest, TDateTime ASrcDate, TDateTime ADestDate,
                                              bool AManyFiles, TModalResult ADefAction)
{
    // Freed on every path, also when showing raises.
    const auto dialog = std::make_unique<TfrmMoveOverwriteFolder>(nullptr, AFileName, APathSource, APathDest, ASrcDate,
                                                                  ADestDate, AManyFiles, ADefAction);
    return dialog->Ask();
}
