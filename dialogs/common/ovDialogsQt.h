/*
 * Declares the Qt side of the dialog interface: each method asks the user one thing and returns
 * the answer as its result, through non-const references, or both. AskSaveFileName and
 * TfrmAuthentication, for example, ask through Dialogs() and need to know no dialog class. The
 * class declares no fields, so what a call needs comes in with its arguments and what it finds
 * goes back to the caller.
 */
#pragma once
// The dialogs of the seam as the user sees them.
#include "dialogs/common/ovDialogs.h"

// Every method here overrides one of IDialogs, so a signature changed on one side alone stops the
// build instead of quietly adding an overload. Change the interface and this class together.
class TQtDialogs : public IDialogs
{
public:
    bool InputPassword(const QString &ACaption, const QString &APrompt, const QString &ACheckString,
                       QString &Password, bool &HidePW, bool AHidePWOnCancel) override;
    TModalResult MessageDlgWithCheck(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                                     bool &ACheck, const QString &ACheckText, int AHelpCtx) override;
    void ErrorTaskDialog(const QString &ATitle, const QString &AText) override;

    // Default arguments follow the static type of the caller's expression: a call through IDialogs
    // takes the default declared there, not this one. Keep the two equal.
    TModalResult MessageDlg(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons, int AHelpCtx,
                            TModalResult ADefault = mrNone) override;
    // AVerified is a reference, so a caller with no interest in it still passes a variable, as
    // TfrmAuthentication::btnOKClick does.
    TModalResult TaskDialog(const QString &ACaption, const QString &AInstruction, const QString &AText,
                            TMsgDlgType ADlgType, TMsgDlgButtons AButtons, const QString &AVerificationText,
                            bool &AVerified, const TTaskDialogButtons &ACustomButtons = {}) override;
    bool InputQuery(const QString &ACaption, const QString &APrompt, QString &AValue) override;
    // AFolder may name a file too: the Browse button of TfrmAuthentication passes the whole key
    // path. Callers take an empty result as nothing chosen.
    QString OpenFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter) override;
    // AskSaveFileName counts on this dialog to ask before it returns the name of an existing file,
    // and asks itself only about names it has extended.
    QString SaveFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter) override;
    QString SelectFolder(const QString &ACaption, const QString &AFolder) override;
    TClosePromptResult ClosePrompt(bool ATaskPlannerInstalled) override;
    bool FindText(TFindOptions &AOptions) override;
    QString ExecuteOpenURLDialog(const QString &AURL, bool &ADownload) override;
    bool ExecuteOptionsDialog() override;
    bool ReviewTransferList(const TTransferListReviewQuestion &AQuestion) override;
    TModalResult ConflictDialog(TConflictKind AKind, const TConflictQuestion &AQuestion) override;
    int ExecuteQuickViewDialog(const QString &AMessage, const QString &AError, QString &AApplication) override;
    QString OpenProgramName(const QString &ACaption, const QString &AFolder) override;
    void EditingDoneBox(const QString &AFileName) override;
    bool WaitForProgram(const QString &AProgram, TProgramEnd &AEnd) override;
    bool EncryptionSettings(TEncryptionSettingsChoice &AChoice) override;
    void ShowKeyPairGenerator() override;
    void ShowAbout() override;
    // A reference to a pointer: the call can make the caller's pointer point to another site, not
    // just change the site it points to.
    bool SiteManager(TSiteManagerMode AMode, TRemoteServerInfo *&AServerInfo) override;
    bool ReplaceText(TReplaceOptions &AOptions) override;
    bool PrintDialog(TPrintDialogKind AKind, QPrinter &APrinter,
                     const std::function<void(QPrinter *)> &APaint) override;
    bool FindFileDialog(TFindFileRequest &ARequest) override;
    bool FileEditor(const QString &AFileName, bool AIsRemote, bool AReadOnly, bool &AModifiedAndSaved,
                    bool &AModified, IEditorUploadHost *AHost) override;
    TModalResult ExecuteConnectErrorDialog(TCustomRemoteFileStorage &AStorage, TConnectErrorType AType) override;
    bool ExecuteQuickPasswordDialog(const QString &AServer, QString &AUsername, QString &APassword) override;
    // Takes the same parameters as TfrmCertificateData::Execute, where AAlwaysTrust is true only
    // together with a true result.
    bool ExecuteCertificateDialog(const QString &AServer, const TlsCertificateInfo &ACertificate, bool AChanged,
                                  bool &AAlwaysTrust) override;
    QStringList OpenFileNames(const QString &ACaption, const QString &AFolder, const QString &AFilter) override;
    bool ExecuteTaskProperties(const QList<TOrvoFTPTask *> &ATasks) override;
    bool ExecuteTaskWizard(TOrvoFTPTask *ATask) override;
    bool ExecuteTaskSynchroRules(quint8 &AOptions) override;
    bool ExecuteTaskTransferRules(bool AIsDownload, bool &ADeleteAfter, TNameCollision &ANameCollision,
                                  QString &APassword, TEncryptionMethod &AEncMethod) override;
    // ACommands can be changed here, while ExecuteCustomizeShortcuts gets the same type as const
    // and only reads it.
    bool ExecuteCustomCommandsDialog(TCustomCommands &ACommands, const QList<QAction *> &AActions) override;
    bool ExecuteCustomizeShortcuts(const QList<QAction *> &AActions, const TCustomCommands &ACommands) override;
    bool AddNewSiteWizard(TRemoteServerInfo &AEntry) override;
    void ExecuteSiteStatistics(const TRemoteServerInfo &AEntry) override;
    bool ExecuteAddFavorite(TOrvoFavorites &AFavorites, const TRemoteServerInfo &ASite) override;
    void ManageFavorites(TOrvoFavorites &AFavorites) override;
    bool ExecuteConfigWizard() override;
    bool ExecuteSynchroRules(quint8 &AOptions) override;
    bool ExecuteSynchroPreview(TSynchroPreview &APreview) override;
    bool ExecuteMirrorOptions(TMirrorOptions &AOptions) override;
    bool ExecuteFilterDialog(const QString &ACaption, TFilesFilter &AFilter, TFilterKind AKind) override;
    bool ExecuteRemoteObjectProperties(const TRemoteObjectsSelection &ASelection) override;
    bool ExecuteSetAttrByMask(TSetAttrByMaskChoice &AChoice) override;
    bool ExecuteMoveToFolder(IMoveToFolderSource &ASource, bool AForFiles, QString &AToFolder) override;
};
