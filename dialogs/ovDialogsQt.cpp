/*
 * Implements the dialog interface with real windows. Most methods only pass their arguments on: to
 * the Qt file and input dialogs, to shared message box functions, or to the static Execute of the
 * form concerned. The calls return once the user has answered, and the answer comes back as the
 * return value or through reference parameters. Windows made here take the active window as
 * parent, except the close prompt, which has none.
 */
#include "dialogs/ovDialogsQt.h"

#include "dialogs/ovCertificateData.h"
#include "dialogs/ovFindTextDialog.h"
#include "dialogs/ovMoveOverwriteFile.h"
#include "dialogs/ovMoveOverwriteFolder.h"
#include "dialogs/ovOverwriteFile.h"
#include "dialogs/ovOpenURL.h"
#include "dialogs/ovOverwriteFolder.h"
#include "dialogs/ovQuickPW.h"
#include "dialogs/ovRemoteFTPStorageConnectError.h"
#include "engine/ui/ovPasswordPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

bool TQtDialogs::InputPassword(const QString &ACaption, const QString &APrompt, const QString &ACheckString,
                               QString &Password, bool &HidePW, bool AHidePWOnCancel)
{
    return ShowPasswordPrompt(ACaption, APrompt, ACheckString, Password, HidePW, AHidePWOnCancel);
}

TModalResult TQtDialogs::MessageDlgWithCheck(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                                             bool &ACheck, const QString &ACheckText, int AHelpCtx)
{
    // The leading :: picks the free function of the same name; without it the method would call
    // itself without end. ErrorTaskDialog needs it for the same reason.
    return ::MessageDlgWithCheck(AMsg, ADlgType, AButtons, ACheck, ACheckText, AHelpCtx);
}

void TQtDialogs::ErrorTaskDialog(const QString &ATitle, const QString &AText)
{
    ::ErrorTaskDialog(ATitle, AText);
}

TModalResult TQtDialogs::MessageDlg(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int)
{
    // TaskMessageBox reports a check box state by reference, but this box passes no check box
    // text, so the value is dropped. The message goes in as the main instruction and the text
    // below it stays empty; the help context is ignored.
    bool unused = false;
    return TaskMessageBox(QApplication::applicationDisplayName(), AMsg, QString(), ADlgType, AButtons, unused,
                          QString());
}

TModalResult TQtDialogs::TaskDialog(const QString &ACaption, const QString &AInstruction, const QString &AText,
                                    TMsgDlgType ADlgType, TMsgDlgButtons AButtons, const QString &AVerificationText,
                                    bool &AVerified)
{
    return TaskMessageBox(ACaption, AInstruction, AText, ADlgType, AButtons, AVerified, AVerificationText);
}

bool TQtDialogs::InputQuery(const QString &ACaption, const QString &APrompt, QString &AValue)
{
    bool ok = false;
    const QString value =
        QInputDialog::getText(QApplication::activeWindow(), ACaption, APrompt, QLineEdit::Normal, AValue, &ok);
    // A cancelled input dialog returns an empty string, so AValue is written only on OK and
    // otherwise keeps what the caller put in.
    if (ok)
        AValue = value;
    return ok;
}

QString TQtDialogs::OpenFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), ACaption, AFolder, AFilter);
}

QString TQtDialogs::SaveFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter)
{
    // Qt's save dialog itself asks before an existing file is chosen, but it can only check the
    // name as it was picked there, not one the caller changes later.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), ACaption, AFolder, AFilter);
}

QString TQtDialogs::SelectFolder(const QString &ACaption, const QString &AFolder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), ACaption, AFolder);
}

TClosePromptResult TQtDialogs::ClosePrompt()
{
    // Until the full close prompt exists the user chooses between interrupting the transfers and
    // staying.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ORVO-FTP 10"),
                    QStringLiteral("Some transfers are not finished yet."));
    // A button with a text of its own has no standard button value, so its pointer is kept to
    // recognise it after exec().
    QPushButton *interrupt = box.addButton(QStringLiteral("Interrupt"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    TClosePromptResult result;
    // Anything but the Interrupt button, Esc and closing the window included, counts as cancel.
    // FileName and LoadAtNextStartup keep their defaults, as this box offers neither saving nor
    // loading.
    result.Answer = box.clickedButton() == interrupt ? mrYes : mrCancel;
    return result;
}

bool TQtDialogs::FindText(TFindOptions &AOptions)
{
    return ShowFindTextDialog(AOptions);
}

QString TQtDialogs::ExecuteOpenURLDialog(const QString &AURL, bool &ADownload)
{
    return TfrmOpenURL::Execute(AURL, ADownload);
}

bool TQtDialogs::ExecuteOptionsDialog()
{
    // Until the Preferences dialog exists the settings stay as they are.
    return false;
}

TModalResult TQtDialogs::ConflictDialog(TConflictKind AKind, const TConflictQuestion &AQuestion)
{
    const TConflictQuestion &q = AQuestion;
    // There is no default branch, so compilers that check enum switches can point out a kind added
    // later. MoveOverwriteFolder leaves the switch and is served by the return below it, which
    // also gives the function a result on every path. The folder dialogs take no sizes.
    switch (AKind) {
    case TConflictKind::OverwriteFile:
        return TfrmOverwriteFile::Execute(q.FileName, q.PathSource, q.PathDest, q.SizeSource, q.SizeDest, q.SrcDate,
                                          q.DestDate, q.ManyFiles, q.DefAction);
    case TConflictKind::OverwriteFolder:
        return TfrmOverwriteFolder::Execute(q.FileName, q.PathSource, q.PathDest, q.SrcDate, q.DestDate, q.ManyFiles,
                                            q.DefAction);
    case TConflictKind::MoveOverwriteFile:
        return TfrmMoveOverwriteFile::Execute(q.FileName, q.PathSource, q.PathDest, q.SizeSource, q.SizeDest,
                                              q.SrcDate, q.DestDate, q.ManyFiles, q.DefAction, true);
    case TConflictKind::MoveOverwriteFolder:
        break;
    }
    return TfrmMoveOverwriteFolder::Execute(q.FileName, q.PathSource, q.PathDest, q.SrcDate, q.DestDate, q.ManyFiles,
                                            q.DefAction);
}

TModalResult TQtDialogs::ExecuteConnectErrorDialog(TFTPFileStorage &AStorage, TConnectErrorType AType)
{
    return TfrmRemoteFTPStorageConnectError::Execute(AStorage, AType);
}

bool TQtDialogs::ExecuteQuickPasswordDialog(QString &AUsername, QString &APassword)
{
    return TfrmQuickPW::Execute(AUsername, APassword);
}

bool TQtDialogs::ExecuteCertificateDialog(const QString &AHostName, const TlsCertificateInfo &ACertificate)
{
    return TfrmCertificateData::Execute(AHostName, ACertificate);
}
