/*
 * Shows the question for a folder that already exists at the target of a folder transfer. Execute
 * creates a dialog for one question, and the constructor passes kind and data to the base class,
 * whose Ask supplies the result.
 */
#include "dialogs/transfers/ovOverwriteFolder.h"

#include <memory>

TfrmOverwriteFolder::TfrmOverwriteFolder(QWidget *AOwner, const QString &AFileName, const QString &APathSource,
                                         const QString &APathDest, TDateTime ASrcDate, TDateTime ADestDate,
                                         bool AManyFiles, TModalResult ADefAction)
    : TConflictDialog(TConflictKind::OverwriteFolder, AOwner, TConflictQuestion{AFileName, APathSource, APathDest, 0,
                      0, ASrcDate, ADestDate, AManyFiles, ADefAction})
{
}

// The caller passes no sizes; the constructor puts 0 for both into the question.
TModalResult TfrmOverwriteFolder::Execute(const QString &AFileName, const QString &APathSource,
                                          const QString &APathDest, TDateTime ASrcDate, TDateTime ADestDate,
                                          bool AManyFiles, TModalResult ADefAction)
{
    // Freed on every path, also when showing raises.
    const auto dialog = std::make_unique<TfrmOverwriteFolder>(nullptr, AFileName, APathSource, APathDest, ASrcDate,
                                                              ADestDate, AManyFiles, ADefAction);
    return dialog->Ask();
}
