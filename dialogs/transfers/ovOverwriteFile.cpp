/*
 * Shows the question for a single file that already exists at the target of a transfer. Execute is
 * the way in: it builds a dialog for one question, and the base class does the asking through Ask.
 */
#include "dialogs/transfers/ovOverwriteFile.h"

#include <memory>

// The braces fill TConflictQuestion by position. Source and target come in pairs of the same type,
// so the compiler would not notice two swapped paths, sizes or dates.
TfrmOverwriteFile::TfrmOverwriteFile(QWidget *AOwner, const QString &AFileName, const QString &APathSource,
                                     const QString &APathDest, qint64 ASizeSource, qint64 ASizeDest,
                                     TDateTime ASrcDate, TDateTime ADestDate, bool AManyFiles,
                                     TModalResult ADefAction)
    : TConflictDialog(TConflictKind::OverwriteFile, AOwner, TConflictQuestion{AFileName, APathSource, APathDest,
                      ASizeSource, ASizeDest, ASrcDate, ADestDate, AManyFiles, ADefAction})
{
}

TModalResult TfrmOverwriteFile::Execute(const QString &AFileName, const QString &APathSource, const QString &APathDest,
                                        qint64 ASizeSource, qint64 ASizeDest, TDateTime ASrcDate, TDateTime ADestDate,
                                        bool AManyFiles, TModalResult ADefAction)
{
    // Freed on every path, also when showing raises.
    const auto dialog = std::make_unique<TfrmOverwriteFile>(nullptr, AFileName, APathSource, APathDest, ASizeSource,
                                                            ASizeDest, ASrcDate, ADestDate, AManyFiles, ADefAction);
    return dialog->Ask();
}
