/*
 * Ties a wait dialog to the lifetime of an object: the constructor shows it and disables the main
 * window, and the destructor enables that window again. Under a hidden main window no dialog is
 * made, and the methods that report progress do nothing.
 */
#include "client/mainform/ovWaitWindow.h"

#include "client/mainform/ovMainForm.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/ovServices.h"
#include "engine/globals/ovWaitDlgCancel.h"
#include "engine/ui/ovWaitDlg.h"
#include "engine/globals/OrvoGlobalsMessages.h"

TWaitWindow::TWaitWindow(TfrmFTPTrakonMain &AForm, int ATag, int AFilesCount, const QString &AText) : FForm(AForm)
{
    // Cleared before the visibility test, so that a run under a hidden window does not start with
    // an earlier cancel either.
    WaitDialogCancelled = false;
    if (!AForm.isVisible())
        return;
    FDialog = std::make_unique<TfrmWaitDialog>(&AForm);
    FDialog->Tag = ATag;
    FDialog->SetFilesCount(AFilesCount);
    FDialog->ShowItemText(AText);
    FDialog->show();
    // Paints at once, as the long step that follows may not return to the event loop soon.
    FDialog->repaint();
    AForm.setEnabled(false);
    // A window of its own, yet a child of the main window: its Cancel must stay usable.
    FDialog->setEnabled(true);
}

TWaitWindow::~TWaitWindow()
{
    if (FDialog) {
        FForm.setEnabled(true);
        FDialog->hide();
    }
}

TCryptProgressEvent TWaitWindow::ShowCryptFile(const QString &APath) const
{
    // The handler returned below holds this bare pointer, so it must not be called after the
    // TWaitWindow is gone.
    TfrmWaitDialog *dialog = FDialog.get();
    if (!dialog)
        return {};
    dialog->ShowItemText(APath);
    return [dialog](QObject *ASender, qint64 ACurrent, bool &ACancel, qint64 ATotal) {
        dialog->LocalEncryptingProgress(ASender, ACurrent, ACancel, ATotal);
    };
}

void TWaitWindow::ShowFile(const QString &APath) const
{
    if (FDialog)
        FDialog->ShowItemText(APath);
}

void TWaitWindow::FileDone(int ANumber) const
{
    if (FDialog)
        FDialog->FileDone(ANumber);
}

void ReportUnableToEncrypt(const QString &APath)
{
    Dialogs().MessageDlg(
        FormatText(MainText(QStringLiteral("strUnableToEncryptFile"), QStringLiteral("Unable to encrypt file \"%s\"!")),
                   {APath}),
        TMsgDlgType::mtWarning, mbOK, 0);
}
