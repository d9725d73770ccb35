/*
 * Answers the client's questions with real windows. Standard questions go to Qt's own dialogs,
 * mostly over the active window, and the others are passed to the program's dialogs. No method
 * here keeps anything between calls: input and answers travel through parameters and return
 * values, many of them references to the caller's own variables. The calls are modal, so the
 * caller goes on once the window has closed.
 */
#include "dialogs/common/ovDialogsQt.h"

#include "dialogs/editor/PreviewEditor.h"
#include "dialogs/program/ovAbout.h"
#include "dialogs/sites/ovAddNewSiteWizard.h"
#include "dialogs/connect/ovCertificateData.h"
#include "dialogs/program/ovClosePrompt.h"
#include "dialogs/customcommands/ovCustomConf.h"
#include "dialogs/options/ovCustomizeShortcuts.h"
#include "dialogs/editor/ovEditingDoneBox.h"
#include "dialogs/editor/ovProgramWaitBox.h"
#include "dialogs/wizards/ovConfigWizard.h"
#include "dialogs/connect/ovEncryptionSettings.h"
#include "dialogs/fileops/ovFindFile.h"
#include "dialogs/favorites/ovFavoritesAdd.h"
#include "dialogs/editor/ovFindTextDialog.h"
#include "dialogs/connect/ovGenerate.h"
#include "dialogs/favorites/ovManageFavorites.h"
#include "dialogs/transfers/ovMoveOverwriteFile.h"
#include "dialogs/transfers/ovMoveOverwriteFolder.h"
#include "dialogs/options/ovOptionsDialog.h"
#include "dialogs/transfers/ovOverwriteFile.h"
#include "dialogs/connect/ovOpenURL.h"
#include "dialogs/transfers/ovOverwriteFolder.h"
#include "dialogs/transfers/ovTransferListReviewDlg.h"
#include "dialogs/connect/ovQuickPW.h"
#include "dialogs/editor/ovQuickViewDlg.h"
#include "dialogs/connect/ovRemoteFTPStorageConnectError.h"
#include "dialogs/sites/ovServers.h"
#include "dialogs/fileops/ovProperties.h"
#include "dialogs/tasks/ovTaskRules.h"
#include "dialogs/tasks/ovTaskWizard.h"
#include "dialogs/sites/ovSiteStatistics.h"
#include "dialogs/synchro/ovSynchroRule.h"
#include "dialogs/synchro/ovFldSynchro.h"
#include "dialogs/synchro/ovMirrorOptions.h"
#include "engine/globals/ovServices.h"
#include "engine/ui/ovPasswordPrompt.h"
#include "dialogs/fileops/ovFilter.h"
#include "dialogs/fileops/ovRemObjProps.h"
#include "dialogs/fileops/ovSetAttrByMask.h"
#include "dialogs/fileops/ovMoveToFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>

bool TQtDialogs::InputPassword(const QString &ACaption, const QString &APrompt, const QString &ACheckString,
                               QString &Password, bool &HidePW, bool AHidePWOnCancel)
{
    // No copy of Password or HidePW is kept here, so what they hold after a cancel is up to
    // ShowPasswordPrompt.
    return ShowPasswordPrompt(ACaption, APrompt, ACheckString, Password, HidePW, AHidePWOnCancel);
}

TModalResult TQtDialogs::MessageDlgWithCheck(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                                             bool &ACheck, const QString &ACheckText, int AHelpCtx)
{
    // The leading :: is needed: without it the name would find this member, which would call
    // itself without end. The same holds for the other calls in these methods that are written
    // with ::.
    return ::MessageDlgWithCheck(AMsg, ADlgType, AButtons, ACheck, ACheckText, AHelpCtx);
}

void TQtDialogs::ErrorTaskDialog(const QString &ATitle, const QString &AText)
{
    ::ErrorTaskDialog(ATitle, AText);
}

TModalResult TQtDialogs::MessageDlg(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int,
                                   TModalResult ADefault)
{
    // Takes the state of the check box, which this box does without: the verification text below
    // is empty.
    bool unused = false;
    // The message goes in as the main instruction and the text under it stays empty. The empty
    // list of custom buttons leaves AButtons in force, and the help context is not passed on.
    return TaskMessageBox(QApplication::applicationDisplayName(), AMsg, QString(), ADlgType, AButtons, unused,
                          QString(), {}, ADefault);
}

TModalResult TQtDialogs::TaskDialog(const QString &ACaption, const QString &AInstruction, const QString &AText,
                                    TMsgDlgType ADlgType, TMsgDlgButtons AButtons, const QString &AVerificationText,
                                    bool &AVerified, const TTaskDialogButtons &ACustomButtons)
{
    // AVerified is the caller's variable, so the state of the check box comes back through it.
    // Unlike MessageDlg, this call names no default button.
    return TaskMessageBox(ACaption, AInstruction, AText, ADlgType, AButtons, AVerified, AVerificationText,
                          ACustomButtons);
}

bool TQtDialogs::InputQuery(const QString &ACaption, const QString &APrompt, QString &AValue)
{
    bool ok = false;
    // getText returns an empty string on cancel, so the result is held apart until ok is known.
    // With "docs" in AValue, a cancel gives False and keeps "docs"; clearing the field and
    // pressing OK gives True and an empty AValue.
    const QString value =
        QInputDialog::getText(QApplication::activeWindow(), ACaption, APrompt, QLineEdit::Normal, AValue, &ok);
    if (ok)
        AValue = value;
    return ok;
}

QString TQtDialogs::OpenFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter)
{
    // Cancel gives a null string, so callers test with isEmpty().
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), ACaption, AFolder, AFilter);
}

QString TQtDialogs::SaveFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter)
{
    // The name returned need not exist yet; for an existing file the dialog itself asks whether to
    // replace it.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), ACaption, AFolder, AFilter);
}

QString TQtDialogs::SelectFolder(const QString &ACaption, const QString &AFolder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), ACaption, AFolder);
}

TClosePromptResult TQtDialogs::ClosePrompt(bool ATaskPlannerInstalled)
{
    TClosePromptResult result;
    // The prompt writes the file name and the startup choice straight into the result, while its
    // return value becomes Answer. Callers look at Answer first, as the other two fields say
    // nothing about a cancel.
    result.Answer = ExecuteClosePrompt(result.FileName, result.LoadAtNextStartup, ATaskPlannerInstalled);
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
    return ::ExecuteOptionsDialog();
}

bool TQtDialogs::ReviewTransferList(const TTransferListReviewQuestion &AQuestion)
{
    return TfrmTransferListReview::Execute(AQuestion);
}

TModalResult TQtDialogs::ConflictDialog(TConflictKind AKind, const TConflictQuestion &AQuestion)
{
    const TConflictQuestion &q = AQuestion;
    // The file kinds pass both sizes, the folder kinds have none to pass. The argument lists are
    // long and alike, so source and destination must keep their order.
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
        // Leaves the switch for the return below, which gives the function a result on every path;
        // a value outside the enumeration would end there too.
        break;
    }
    return TfrmMoveOverwriteFolder::Execute(q.FileName, q.PathSource, q.PathDest, q.SrcDate, q.DestDate, q.ManyFiles,
                                            q.DefAction);
}

int TQtDialogs::ExecuteQuickViewDialog(const QString &AMessage, const QString &AError, QString &AApplication)
{
    return ::ExecuteQuickViewDialog(AMessage, AError, AApplication);
}

QString TQtDialogs::OpenProgramName(const QString &ACaption, const QString &AFolder)
{
    // Qt's own dialog: it lists files by their executable bit.
    QFileDialog dialog(QApplication::activeWindow(), ACaption, AFolder);
    // Set before the other properties, because Qt asks for this option to come before them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // AllDirs keeps the folders in the list so that the user can walk through them, while
    // Executable narrows the files.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    // The check for an empty list protects constFirst() below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // selectedFiles() returns a temporary list; returning a QString by value copies the entry
    // before that list goes.
    return dialog.selectedFiles().constFirst();
}

void TQtDialogs::EditingDoneBox(const QString &AFileName)
{
    TEditingDoneBox::Execute(AFileName);
}

bool TQtDialogs::WaitForProgram(const QString &AProgram, TProgramEnd &AEnd)
{
    return TProgramWaitBox::Execute(AProgram, AEnd);
}

bool TQtDialogs::EncryptionSettings(TEncryptionSettingsChoice &AChoice)
{
    // The function's name differs from the method's, so no :: is needed here.
    return ExecuteEncryptionSettings(AChoice);
}

void TQtDialogs::ShowKeyPairGenerator()
{
    // Lives on the stack: exec() blocks until the window closes, and the dialog is destroyed on
    // return.
    TfrmGenerate dialog(QApplication::activeWindow());
    dialog.exec();
}

void TQtDialogs::ShowAbout()
{
    TfrmAbout dialog;
    dialog.exec();
}

bool TQtDialogs::SiteManager(TSiteManagerMode AMode, TRemoteServerInfo *&AServerInfo)
{
    return TfrmFTPServers::Execute(AMode, AServerInfo);
}

bool TQtDialogs::ReplaceText(TReplaceOptions &AOptions)
{
    return ShowReplaceTextDialog(AOptions);
}

bool TQtDialogs::PrintDialog(TPrintDialogKind AKind, QPrinter &APrinter,
                             const std::function<void(QPrinter *)> &APaint)
{
    // Null when no window of the program is active; the dialog then opens without a parent.
    QWidget *parent = QApplication::activeWindow();
    switch (AKind) {
    case TPrintDialogKind::Print: {
        QPrintDialog dialog(&APrinter, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Runs after the dialog has stored the user's choices in APrinter. APaint returns nothing,
        // so True means that printing was accepted and the drawing was run, not that the pages
        // came out. An empty APaint would throw here.
        APaint(&APrinter);
        return true;
    }
    case TPrintDialogKind::PrintPreview: {
        QPrintPreviewDialog dialog(&APrinter, parent);
        // The preview asks for its pages whenever it needs them, for instance again after a change
        // of the page layout. APaint must therefore draw the whole document each time and be ready
        // to run before the user has accepted anything.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, APaint);
        return dialog.exec() == QDialog::Accepted;
    }
    case TPrintDialogKind::PageSetup:
        break;
    }
    // Reached for the page setup, which changes APrinter and draws nothing, so APaint may be empty
    // for this kind.
    QPageSetupDialog dialog(&APrinter, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool TQtDialogs::FindFileDialog(TFindFileRequest &ARequest)
{
    return TfrmFindFile::Execute(ARequest);
}

bool TQtDialogs::FileEditor(const QString &AFileName, bool AIsRemote, bool AReadOnly, bool &AModifiedAndSaved,
                            bool &AModified, IEditorUploadHost *AHost)
{
    return TfrmPreviewEditor::Execute(AFileName, AIsRemote, AReadOnly, AModifiedAndSaved, AModified, AHost);
}

TModalResult TQtDialogs::ExecuteConnectErrorDialog(TCustomRemoteFileStorage &AStorage, TConnectErrorType AType)
{
    // The corrected values stay in AStorage itself, so after mrRetry the caller goes on with the
    // same object.
    return TfrmRemoteFTPStorageConnectError::Execute(AStorage, AType);
}

bool TQtDialogs::ExecuteQuickPasswordDialog(const QString &AServer, QString &AUsername, QString &APassword)
{
    return TfrmQuickPW::Execute(AServer, AUsername, APassword);
}

bool TQtDialogs::ExecuteCertificateDialog(const QString &AServer, const TlsCertificateInfo &ACertificate, bool AChanged,
                                          bool &AAlwaysTrust)
{
    return TfrmCertificateData::Execute(AServer, ACertificate, AChanged, AAlwaysTrust);
}

QStringList TQtDialogs::OpenFileNames(const QString &ACaption, const QString &AFolder, const QString &AFilter)
{
    // Cancel gives an empty list, so a caller that loops over the result needs no separate check.
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), ACaption, AFolder, AFilter);
}

bool TQtDialogs::ExecuteTaskProperties(const QList<TOrvoFTPTask *> &ATasks)
{
    return ::ExecuteTaskProperties(ATasks);
}

bool TQtDialogs::ExecuteTaskWizard(TOrvoFTPTask *ATask)
{
    return ::ExecuteTaskWizard(ATask);
}

bool TQtDialogs::ExecuteTaskSynchroRules(quint8 &AOptions)
{
    // Takes the same kind of argument as ExecuteSynchroRules, so the compiler does not notice when
    // the two are mixed up: this one is for a task, the other for a folder synchronisation.
    return ::ExecuteTaskSynchroRules(AOptions);
}

bool TQtDialogs::ExecuteTaskTransferRules(bool AIsDownload, bool &ADeleteAfter, TNameCollision &ANameCollision,
                                          QString &APassword, TEncryptionMethod &AEncMethod)
{
    // AIsDownload goes by value; the other four are the caller's variables, and no old values are
    // kept here for a cancel.
    return ::ExecuteTaskTransferRules(AIsDownload, ADeleteAfter, ANameCollision, APassword, AEncMethod);
}

bool TQtDialogs::ExecuteCustomCommandsDialog(TCustomCommands &ACommands, const QList<QAction *> &AActions)
{
    return ::ExecuteCustomCommandsDialog(ACommands, AActions);
}

bool TQtDialogs::ExecuteCustomizeShortcuts(const QList<QAction *> &AActions, const TCustomCommands &ACommands)
{
    // The actions come first and the commands are const; in ExecuteCustomCommandsDialog the order
    // is reversed and the commands can change.
    return ::ExecuteCustomizeShortcuts(AActions, ACommands);
}

bool TQtDialogs::AddNewSiteWizard(TRemoteServerInfo &AEntry)
{
    // Works on the caller's entry in place. On False nothing here removes the freshly added entry,
    // so that is left to the caller.
    return TfrmAddNewSiteWizard::Execute(QApplication::activeWindow(), AEntry);
}

void TQtDialogs::ExecuteSiteStatistics(const TRemoteServerInfo &AEntry)
{
    TfrmSiteStatistics::Execute(AEntry);
}

bool TQtDialogs::ExecuteAddFavorite(TOrvoFavorites &AFavorites, const TRemoteServerInfo &ASite)
{
    return ::ExecuteAddFavorite(AFavorites, ASite);
}

void TQtDialogs::ManageFavorites(TOrvoFavorites &AFavorites)
{
    // Stands over the main window whichever window is active. qobject_cast gives null when
    // MainForm() is null or no widget, and the dialog then has no parent.
    TfrmManageFavorites dialog(qobject_cast<QWidget *>(MainForm()), AFavorites);
    dialog.exec();
}

bool TQtDialogs::ExecuteConfigWizard()
{
    return ::ExecuteConfigWizard();
}

bool TQtDialogs::ExecuteSynchroRules(quint8 &AOptions)
{
    return ::ExecuteSynchroRules(AOptions);
}

bool TQtDialogs::ExecuteSynchroPreview(TSynchroPreview &APreview)
{
    // One object carries the rows in and the remaining rows out, so a caller that needs the full
    // list afterwards keeps its own copy.
    return ::ExecuteSynchroPreview(APreview);
}

bool TQtDialogs::ExecuteMirrorOptions(TMirrorOptions &AOptions)
{
    return ::ExecuteMirrorOptions(AOptions);
}

bool TQtDialogs::ExecuteFilterDialog(const QString &ACaption, TFilesFilter &AFilter, TFilterKind AKind)
{
    return ::ExecuteFilterDialog(ACaption, AFilter, AKind);
}

bool TQtDialogs::ExecuteRemoteObjectProperties(const TRemoteObjectsSelection &ASelection)
{
    // False covers "nothing changed" as well as a failure, so callers cannot take it for an error.
    return ::ExecuteRemoteObjectProperties(ASelection);
}

bool TQtDialogs::ExecuteSetAttrByMask(TSetAttrByMaskChoice &AChoice)
{
    return ::ExecuteSetAttrByMask(AChoice);
}

bool TQtDialogs::ExecuteMoveToFolder(IMoveToFolderSource &ASource, bool AForFiles, QString &AToFolder)
{
    // With True, AToFolder holds the target path; moving the entries is left to the caller.
    return TfrmMoveToFolder::Execute(ASource, AForFiles, AToFolder);
}
