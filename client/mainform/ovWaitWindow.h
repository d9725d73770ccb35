#pragma once
// The wait dialog of a long local step before or instead of a transfer (packing, encrypting).
#include "engine/ciphers/hashtools.h"

#include <QString>

#include <memory>

class TfrmFTPTrakonMain;
class TfrmWaitDialog;

/// Shown over the main window while that is shown, which it disables meanwhile; its Cancel sets
/// WaitDialogCancelled, which starts cleared.
class TWaitWindow
{
public:
    TWaitWindow(TfrmFTPTrakonMain &AForm, int ATag, int AFilesCount, const QString &AText = QString());
    ~TWaitWindow();
    TWaitWindow(const TWaitWindow &) = delete;
    TWaitWindow &operator=(const TWaitWindow &) = delete;

    /// Null while the main window is hidden.
    TfrmWaitDialog *Dialog() const { return FDialog.get(); }
    /// Shows APath and answers the progress handler of its encryption or decryption.
    TCryptProgressEvent ShowCryptFile(const QString &APath) const;
    /// Shows the file or folder that the run takes next.
    void ShowFile(const QString &APath) const;
    /// The run's file number ANumber (from 1) is done: the overall bar moves on to its end.
    void FileDone(int ANumber) const;

private:
    TfrmFTPTrakonMain &FForm;
    std::unique_ptr<TfrmWaitDialog> FDialog;
};

/// Tells the user that APath could not be encrypted; the run goes on with the next file.
void ReportUnableToEncrypt(const QString &APath);
