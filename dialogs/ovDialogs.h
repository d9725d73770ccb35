#pragma once
// Every question the client asks goes through one object, so that a test can answer it by
// script: message boxes, the task dialog, input boxes, file and folder dialogs, the close prompt
// and the storages' prompts (IUserPrompts). The Qt implementation shows real dialogs; each
// dialog issue adds its entry routine here.
#include "dialogs/ovConflictChoices.h"
#include "dialogs/ovConnectErrorFields.h"
#include "engine/ovUserPrompts.h"

#include <QString>

class TFTPFileStorage;
class TlsCertificateInfo;

/// The answer of the close prompt: 2 cancel, 6 interrupt, 1 save the list to FileName,
/// 14 add the transfers to the Task Planner.
struct TClosePromptResult
{
    TModalResult Answer = mrCancel;
    QString FileName;
    bool LoadAtNextStartup = false;
};

/// A search in a text: the find dialog's fields.
struct TFindOptions
{
    QString Text;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Down = true;
};

class IDialogs : public IUserPrompts
{
public:
    /// A message box; the answer is the pressed button's result.
    virtual TModalResult MessageDlg(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                                    int AHelpCtx) = 0;
    /// The task dialog: a caption, a main instruction and a text, with the given buttons and an
    /// optional check box (AVerificationText) whose state comes back in AVerified.
    virtual TModalResult TaskDialog(const QString &ACaption, const QString &AInstruction, const QString &AText,
                                    TMsgDlgType ADlgType, TMsgDlgButtons AButtons, const QString &AVerificationText,
                                    bool &AVerified) = 0;
    /// An input box; True with the new AValue on OK.
    virtual bool InputQuery(const QString &ACaption, const QString &APrompt, QString &AValue) = 0;
    /// A file to open or to save; empty when the user cancelled.
    virtual QString OpenFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter) = 0;
    virtual QString SaveFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter) = 0;
    /// A folder; empty when the user cancelled.
    virtual QString SelectFolder(const QString &ACaption, const QString &AFolder) = 0;
    /// The close prompt about unfinished transfers.
    virtual TClosePromptResult ClosePrompt() = 0;
    /// The find dialog, filled with AOptions; True with the new options when the user searches.
    virtual bool FindText(TFindOptions &AOptions) = 0;
    /// The quick-connection question for an address: the address to connect to (empty when the
    /// user declined) and whether to download it.
    virtual QString ExecuteOpenURLDialog(const QString &AURL, bool &ADownload) = 0;
    /// The Preferences dialog over the settings; true when they were changed with OK.
    virtual bool ExecuteOptionsDialog() = 0;
    /// The conflict dialog of the kind: one of the conflict codes (crApplyAll added when the answer
    /// holds for all further conflicts) or mrCancel.
    virtual TModalResult ConflictDialog(TConflictKind AKind, const TConflictQuestion &AQuestion) = 0;
    /// The connection-error dialog for a storage that failed: mrRetry, the storage then holding
    /// the corrected values, or mrCancel.
    virtual TModalResult ExecuteConnectErrorDialog(TFTPFileStorage &AStorage, TConnectErrorType AType) = 0;
    /// The quick login prompt: True with the edited user name and password on OK.
    virtual bool ExecuteQuickPasswordDialog(QString &AUsername, QString &APassword) = 0;
    /// The question about an unknown server certificate: True when the user accepts it.
    virtual bool ExecuteCertificateDialog(const QString &AHostName, const TlsCertificateInfo &ACertificate) = 0;
};

/// The installed dialogs: the Qt ones unless a test installed its own.
IDialogs &Dialogs();
/// Installs ADialogs (not owned) for the dialogs and the storages' prompts; null puts the Qt
/// ones back.
void SetDialogs(IDialogs *ADialogs);
