#pragma once
// Every question the client asks goes through one object, so that a test can answer it by
// script: message boxes, the task dialog, input boxes, file and folder dialogs, the close prompt
// and the storages' prompts (IUserPrompts). The Qt implementation shows real dialogs; each
// dialog issue adds its entry routine here.
#include "dialogs/connect/ovConnectErrorFields.h"
#include "dialogs/transfers/ovConflictChoices.h"
#include "engine/globals/ovUserPrompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class IEditorUploadHost;
class QAction;
class TCustomCommands;
class QPrinter;
class TCustomRemoteFileStorage;
class TOrvoFavorites;
class TProgramEnd;
class TRemoteServerInfo;
class TlsCertificateInfo;
enum class TSiteManagerMode : int;
class TOrvoFTPTask;
enum TNameCollision : quint8;
enum class TEncryptionMethod : quint8;
struct TSynchroPreview;
struct TTransferListReviewQuestion;
struct TMirrorOptions;
struct TFilesFilter;
enum class TFilterKind : int;
struct TRemoteObjectsSelection;
struct TSetAttrByMaskChoice;
class IMoveToFolderSource;

/// The answer of the close prompt: 2 cancel, 6 interrupt, 1 save the list to FileName,
/// 14 add the transfers to the Task Planner.
struct TClosePromptResult
{
    TModalResult Answer = mrCancel;
    QString FileName;
    bool LoadAtNextStartup = false;
};

/// The encryption settings dialog's fields: preset by the caller, read back after OK. In the
/// default-settings mode "Save as default settings" is hidden and an empty password is accepted.
struct TEncryptionSettingsChoice
{
    QString Caption;              // empty: "Encryption settings"
    bool DefaultSettingsMode = false;
    int Method = 0;               // a TEncryptionMethod value, 0 "(Undefined)"
    QString Password;
    bool SaveAsDefault = false;
};

/// A search in a text: the find dialog's fields.
struct TFindOptions
{
    QString Text;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Down = true;
};

/// A replacement in a text: the replace dialog's fields and the button chosen.
struct TReplaceOptions : TFindOptions
{
    QString ReplaceWith;
    bool ReplaceAll = false;
};

/// What the search for files on the server looks for: the mask, the scope (0 from the current
/// folder, 1 the current folder only, 2 from the root) and the options.
struct TFindFileRequest
{
    QString Mask;
    int Scope = 0;
    bool DirectoryNamesOnly = false;
    bool CaseSensitive = false;
    bool StopOnFirstHit = false;
};

enum class TPrintDialogKind { Print, PrintPreview, PageSetup };

class IDialogs : public IUserPrompts
{
public:
    /// A message box; the answer is the pressed button's result. ADefault names the button that
    /// Return presses (mrNone: the box's own choice); a question whose Yes can do harm gives the
    /// safe answer.
    virtual TModalResult MessageDlg(const QString &AMsg, TMsgDlgType ADlgType, TMsgDlgButtons AButtons,
                                    int AHelpCtx, TModalResult ADefault = mrNone) = 0;
    /// The task dialog: a caption, a main instruction and a text, with the given buttons and an
    /// optional check box (AVerificationText) whose state comes back in AVerified. Buttons with
    /// captions of their own, when given, are shown in place of AButtons.
    virtual TModalResult TaskDialog(const QString &ACaption, const QString &AInstruction, const QString &AText,
                                    TMsgDlgType ADlgType, TMsgDlgButtons AButtons, const QString &AVerificationText,
                                    bool &AVerified, const TTaskDialogButtons &ACustomButtons = {}) = 0;
    /// An input box; True with the new AValue on OK.
    virtual bool InputQuery(const QString &ACaption, const QString &APrompt, QString &AValue) = 0;
    /// A file to open or to save; empty when the user cancelled.
    virtual QString OpenFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter) = 0;
    virtual QString SaveFileName(const QString &ACaption, const QString &AFolder, const QString &AFilter) = 0;
    /// A folder; empty when the user cancelled.
    virtual QString SelectFolder(const QString &ACaption, const QString &AFolder) = 0;
    /// The close prompt about unfinished transfers; its Task Planner option is enabled only when
    /// the Task Planner service is installed.
    virtual TClosePromptResult ClosePrompt(bool ATaskPlannerInstalled) = 0;
    /// The find dialog, filled with AOptions; True with the new options when the user searches.
    virtual bool FindText(TFindOptions &AOptions) = 0;
    /// The quick-connection question for an address: the address to connect to (empty when the
    /// user declined) and whether to download it.
    virtual QString ExecuteOpenURLDialog(const QString &AURL, bool &ADownload) = 0;
    /// The Preferences dialog over the settings; true when they were changed with OK.
    virtual bool ExecuteOptionsDialog() = 0;
    /// The review of a transfer list from outside (ovTransferListReviewQuestion.h); True when the
    /// user chose to start it. No is the default.
    virtual bool ReviewTransferList(const TTransferListReviewQuestion &AQuestion) = 0;
    /// The conflict dialog of the kind: one of the conflict codes (crApplyAll added when the answer
    /// holds for all further conflicts) or mrCancel.
    virtual TModalResult ConflictDialog(TConflictKind AKind, const TConflictQuestion &AQuestion) = 0;
    /// The Quick View choice after the viewer could not start (AMessage above AError): 1 internal
    /// viewer, 2 text editor, 3 the program returned in AApplication (empty for the others),
    /// 0 cancelled.
    virtual int ExecuteQuickViewDialog(const QString &AMessage, const QString &AError, QString &AApplication) = 0;
    /// A program to run: an existing file with the executable bit; empty when the user cancelled.
    virtual QString OpenProgramName(const QString &ACaption, const QString &AFolder) = 0;
    /// Waits, modally, until the user says the edit of AFileName in an editor that returned at
    /// once is saved ("Done").
    virtual void EditingDoneBox(const QString &AFileName) = 0;
    /// Waits, modally, for AProgram, which the user edits or views a file in, to end; the user can
    /// stop waiting. True when the program ended.
    virtual bool WaitForProgram(const QString &AProgram, TProgramEnd &AEnd) = 0;
    /// The encryption settings dialog over AChoice; true with the new choice on OK.
    virtual bool EncryptionSettings(TEncryptionSettingsChoice &AChoice) = 0;
    /// The SSH key-pair generator, modal over the main window.
    virtual void ShowKeyPairGenerator() = 0;
    /// The About window.
    virtual void ShowAbout() = 0;
    /// The site manager in a mode; True when it closed with OK, then with the entry chosen (null
    /// for a root).
    virtual bool SiteManager(TSiteManagerMode AMode, TRemoteServerInfo *&AServerInfo) = 0;
    /// The replace dialog, filled with AOptions; True with the new options when the user replaces.
    virtual bool ReplaceText(TReplaceOptions &AOptions) = 0;
    /// The print, print preview or page setup dialog over APrinter; APaint draws the document on
    /// the printer (print and preview). True when the user printed or accepted the setup.
    virtual bool PrintDialog(TPrintDialogKind AKind, QPrinter &APrinter,
                             const std::function<void(QPrinter *)> &APaint) = 0;
    /// The search dialog; True with the request when the user searches.
    virtual bool FindFileDialog(TFindFileRequest &ARequest) = 0;
    /// The built-in viewer and editor over a local file (see ShowFileEditor).
    virtual bool FileEditor(const QString &AFileName, bool AIsRemote, bool AReadOnly, bool &AModifiedAndSaved,
                            bool &AModified, IEditorUploadHost *AHost) = 0;
    /// The connection-error dialog for a storage that failed: mrRetry, the storage then holding
    /// the corrected values, or mrCancel.
    virtual TModalResult ExecuteConnectErrorDialog(TCustomRemoteFileStorage &AStorage, TConnectErrorType AType) = 0;
    /// The quick login prompt for the server AServer (LoginServerText: host, port and protocol):
    /// True with the edited user name and password on OK.
    virtual bool ExecuteQuickPasswordDialog(const QString &AServer, QString &AUsername, QString &APassword) = 0;
    /// The question about a server certificate that failed verification, for the server
    /// "host:port"; AChanged when the server showed another certificate before and the user
    /// chose to always trust that one. True when the user accepts it, then with AAlwaysTrust
    /// telling whether to trust it for this server from now on.
    virtual bool ExecuteCertificateDialog(const QString &AServer, const TlsCertificateInfo &ACertificate, bool AChanged,
                                          bool &AAlwaysTrust) = 0;
    /// Files to open, several allowed; empty when the user cancelled.
    virtual QStringList OpenFileNames(const QString &ACaption, const QString &AFolder, const QString &AFilter) = 0;
    /// Task Properties over the tasks (the first one's values shown); True when they were
    /// updated with OK. False without a window when the list is empty or its first task null.
    virtual bool ExecuteTaskProperties(const QList<TOrvoFTPTask *> &ATasks) = 0;
    /// The Schedule Wizard over ATask; True when it ended with Finish (the task is then filled).
    virtual bool ExecuteTaskWizard(TOrvoFTPTask *ATask) = 0;
    /// The synchronisation rules of a task (TSynchroOptions bits); True with the new bits on OK.
    virtual bool ExecuteTaskSynchroRules(quint8 &AOptions) = 0;
    /// The transfer rules of a task; True with the four values rewritten on OK.
    virtual bool ExecuteTaskTransferRules(bool AIsDownload, bool &ADeleteAfter, TNameCollision &ANameCollision,
                                          QString &APassword, TEncryptionMethod &AEncMethod) = 0;
    /// The list of custom commands (hot keys checked against AActions); True when a command was
    /// added, edited, deleted or moved.
    virtual bool ExecuteCustomCommandsDialog(TCustomCommands &ACommands, const QList<QAction *> &AActions) = 0;
    /// The shortcut keys of the window's actions; True when OK applied and saved them.
    virtual bool ExecuteCustomizeShortcuts(const QList<QAction *> &AActions, const TCustomCommands &ACommands) = 0;
    /// The new-site wizard on a freshly added entry: True when it ended with OK and filled it.
    virtual bool AddNewSiteWizard(TRemoteServerInfo &AEntry) = 0;
    /// The statistics window of a site, modal; the site records at least one day.
    virtual void ExecuteSiteStatistics(const TRemoteServerInfo &AEntry) = 0;
    /// "Add to Favorites" for ASite: True when a favourite was added to AFavorites.
    virtual bool ExecuteAddFavorite(TOrvoFavorites &AFavorites, const TRemoteServerInfo &ASite) = 0;
    /// "Manage Favorites" over AFavorites.
    virtual void ManageFavorites(TOrvoFavorites &AFavorites) = 0;
    /// The configuration wizard: True when it ended with Finish and stored the settings.
    virtual bool ExecuteConfigWizard() = 0;
    /// The rules of a folder synchronisation (TSynchroOptions bits); True on OK, only then with
    /// the bits of the four ticked boxes.
    virtual bool ExecuteSynchroRules(quint8 &AOptions) = 0;
    /// The synchronisation preview; True on OK, then with the rows left and the resume box.
    virtual bool ExecuteSynchroPreview(TSynchroPreview &APreview) = 0;
    /// The mirror options, preset from AOptions; True on OK, then with the values chosen.
    virtual bool ExecuteMirrorOptions(TMirrorOptions &AOptions) = 0;
    /// The filter dialog over AFilter (ACaption empty: its own caption); True on OK with AFilter
    /// rewritten.
    virtual bool ExecuteFilterDialog(const QString &ACaption, TFilesFilter &AFilter, TFilterKind AKind) = 0;
    /// The properties of remote objects; OK changes their permissions. True when every change
    /// succeeded; False when nothing changed or the storage is not connected.
    virtual bool ExecuteRemoteObjectProperties(const TRemoteObjectsSelection &ASelection) = 0;
    /// "Set file attributes with mask", preset from AChoice; True on OK with AChoice read back.
    virtual bool ExecuteSetAttrByMask(TSetAttrByMaskChoice &AChoice) = 0;
    /// The target folder of a move on the server, picked over the remote pane's folders
    /// (AForFiles: the selected entries move, else the selected folder); True on OK with the
    /// folder's remote path in AToFolder, else AToFolder is empty.
    virtual bool ExecuteMoveToFolder(IMoveToFolderSource &ASource, bool AForFiles, QString &AToFolder) = 0;
};

/// The installed dialogs: the Qt ones unless a test installed its own; the unattended answers
/// (ovUnattendedDialogs.h) ahead of both while nobody can be asked.
IDialogs &Dialogs();
/// Installs ADialogs (not owned) for the dialogs and the storages' prompts; null puts the Qt
/// ones back.
void SetDialogs(IDialogs *ADialogs);
/// Set for a client that runs hidden: from then on every question takes its unattended answer.
void SetDialogsUnattended(bool AUnattended);
