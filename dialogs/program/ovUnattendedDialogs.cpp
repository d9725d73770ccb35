/*
 * Answers the program's dialogs when it runs hidden: no window opens, and each dialog method
 * returns at once after recording its answer. The record goes through Answered, which counts it,
 * keeps its text and logs it if the main form offers a log. Messages with a set of buttons get
 * their answer from QuietButton, and the same value is named in the log and returned. Input
 * dialogs report a cancel, while the close prompt and the wait for a program have answers of their
 * own.
 */
#include "dialogs/program/ovUnattendedDialogs.h"

#include "dialogs/transfers/ovTransferListReviewQuestion.h"
#include "engine/globals/ovProgramEnd.h"
#include "engine/globals/ovServices.h"
#include "engine/storage/ovRemoteFileStorage.h"

namespace {

// The button that changes nothing: Cancel, else No, else OK (a message to read), else Yes.
TModalResult QuietButton(TMsgDlgButtons AButtons)
{
    if (AButtons & mbCancel)
        return mrCancel;
    if (AButtons & mbNo)
        return mrNo;
    // An empty button set also ends here as OK, so Yes is returned only when it is offered without
    // Cancel, No or OK. Yes and OK together give OK.
    if ((AButtons & mbOK) || !(AButtons & mbYes))
        return mrOk;
    return mrYes;
}

QString ButtonName(TModalResult AResult)
{
    switch (AResult) {
    case mrCancel:
        return QStringLiteral("Cancel");
    case mrNo:
        return QStringLiteral("No");
    case mrYes:
        return QStringLiteral("Yes");
    // Covers mrOk, the one other value QuietButton returns.
    default:
        return QStringLiteral("OK");
    }
}

// Builds one line for the log from the parts of a dialog's text. Blank parts are dropped and the
// rest trimmed, so " Login ", "" and "Name:" become "Login Name:" without a double space.
QString Joined(std::initializer_list<QString> AParts)
{
    QStringList parts;
    for (const QString &part : AParts)
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(u' ');
}

// These two words are only for the log; the value a caller gets is set separately in the method,
// so both have to be kept in agreement.
const QString Cancel = QStringLiteral("Cancel");
const QString Close = QStringLiteral("Close");

} // namespace

TUnattendedDialogs &UnattendedDialogs()
{
    // Built on the first call and shared from then on, so the answer count and the last answer
    // cover the whole run.
    static TUnattendedDialogs dialogs;
    return dialogs;
}

void TUnattendedDialogs::Answered(const QString &AQuestion, const QString &AAnswer)
{
    ++FAnswerCount;
    // Both texts go into one arg call, which fills the places in a single pass. With two chained
    // calls, a "%2" inside the question would be taken for the place of the answer.
    FLastAnswer = QStringLiteral("No one to answer in hidden mode: \"%1\" (answered %2)").arg(AQuestion, AAnswer);
    // Without a main form that supports logging, the answer is still counted and kept in
    // FLastAnswer.
    if (IMainLogging *log = Supports<IMainLogging>(MainForm()))
        log->AddLogEvent(QStringLiteral("! ") + FLastAnswer);
}

bool TUnattendedDialogs::InputPassword(const QString &ACaption, const QString &APrompt, const QString &, QString &,
                                       bool &, bool)
{
    // The password and the flag are unnamed parameters and stay as the caller passed them; false
    // says there was no input. The prompt goes to the log, the password does not.
    Answered(Joined({ACaption, APrompt}), Cancel);
    return false;
}

TModalResult TUnattendedDialogs::MessageDlgWithCheck(const QString &AMsg, TMsgDlgType, TMsgDlgButtons AButtons,
                                                     bool &, const QString &, int)
{
    // The check box value is left untouched, so a "don't ask again" kind of flag cannot be
    // switched on by an answer nobody gave.
    const TModalResult result = QuietButton(AButtons);
    Answered(AMsg, ButtonName(result));
    return result;
}

void TUnattendedDialogs::ErrorTaskDialog(const QString &ATitle, const QString &AText)
{
    Answered(Joined({ATitle, AText}), Close);
}

TModalResult TUnattendedDialogs::MessageDlg(const QString &AMsg, TMsgDlgType, TMsgDlgButtons AButtons, int,
                                           TModalResult)
{
    // The icon, the number and the last parameter have no say; the buttons alone decide. Yes, No
    // and Cancel together give Cancel, Yes and No give No.
    const TModalResult result = QuietButton(AButtons);
    Answered(AMsg, ButtonName(result));
    return result;
}

TModalResult TUnattendedDialogs::TaskDialog(const QString &ACaption, const QString &AInstruction, const QString &AText,
                                            TMsgDlgType, TMsgDlgButtons AButtons, const QString &, bool &,
                                            const TTaskDialogButtons &)
{
    const TModalResult result = QuietButton(AButtons);
    // Extra task dialog buttons are ignored too: the result comes from the standard set, and from
    // OK if that is empty.
    Answered(Joined({ACaption, AInstruction, AText}), ButtonName(result));
    return result;
}

bool TUnattendedDialogs::InputQuery(const QString &ACaption, const QString &APrompt, QString &)
{
    Answered(Joined({ACaption, APrompt}), Cancel);
    return false;
}

QString TUnattendedDialogs::OpenFileName(const QString &ACaption, const QString &, const QString &)
{
    Answered(ACaption, Cancel);
    // An empty name is the cancelled answer of the file and folder dialogs here.
    return QString();
}

QString TUnattendedDialogs::SaveFileName(const QString &ACaption, const QString &, const QString &)
{
    Answered(ACaption, Cancel);
    return QString();
}

QString TUnattendedDialogs::SelectFolder(const QString &ACaption, const QString &)
{
    Answered(ACaption, Cancel);
    return QString();
}

TClosePromptResult TUnattendedDialogs::ClosePrompt(bool)
{
    // Cancel would keep a program running that nobody can reach; interrupting saves nothing.
    Answered(QStringLiteral("Transfers are not finished"), QStringLiteral("Interrupt"));
    // Only the answer is set; the other fields of the result keep their initial values.
    TClosePromptResult result;
    result.Answer = mrYes;
    return result;
}

bool TUnattendedDialogs::FindText(TFindOptions &)
{
    Answered(QStringLiteral("Find"), Cancel);
    return false;
}

QString TUnattendedDialogs::ExecuteOpenURLDialog(const QString &, bool &)
{
    Answered(QStringLiteral("Quick Connect"), Cancel);
    return QString();
}

bool TUnattendedDialogs::ExecuteOptionsDialog()
{
    Answered(QStringLiteral("Preferences"), Cancel);
    return false;
}

bool TUnattendedDialogs::ReviewTransferList(const TTransferListReviewQuestion &AQuestion)
{
    // Logged as No and returned as false, so the two agree.
    Answered(AQuestion.Intro, ButtonName(mrNo));
    return false;
}

TModalResult TUnattendedDialogs::ConflictDialog(TConflictKind AKind, const TConflictQuestion &AQuestion)
{
    // The logic object is created only for its caption, so the log names the kind of conflict next
    // to the file.
    Answered(Joined({TConflictDialogLogic(AKind).Caption(), AQuestion.FileName}), Cancel);
    return mrCancel;
}

int TUnattendedDialogs::ExecuteQuickViewDialog(const QString &AMessage, const QString &AError, QString &)
{
    Answered(Joined({AMessage, AError}), Cancel);
    return 0;
}

QString TUnattendedDialogs::OpenProgramName(const QString &ACaption, const QString &)
{
    Answered(ACaption, Cancel);
    return QString();
}

void TUnattendedDialogs::EditingDoneBox(const QString &AFileName)
{
    Answered(Joined({QStringLiteral("Editing"), AFileName}), QStringLiteral("Done"));
}

// Nobody sees the program, so nobody could end it: no wait.
bool TUnattendedDialogs::WaitForProgram(const QString &AProgram, TProgramEnd &AEnd)
{
    Answered(Joined({QStringLiteral("Waiting for"), AProgram}), QStringLiteral("Stop waiting"));
    // Asked once, without waiting: a program that has already ended is still reported as ended,
    // and one that runs on gives false. AEnd itself must outlive this call only.
    return AEnd.Ended();
}

bool TUnattendedDialogs::EncryptionSettings(TEncryptionSettingsChoice &AChoice)
{
    // Falls back to a fixed name, since an empty caption would leave the log without a hint of
    // which dialog was answered.
    Answered(AChoice.Caption.isEmpty() ? QStringLiteral("Encryption settings") : AChoice.Caption, Cancel);
    return false;
}

void TUnattendedDialogs::ShowKeyPairGenerator()
{
    Answered(QStringLiteral("SSH key-pair generator"), Close);
}

void TUnattendedDialogs::ShowAbout()
{
    Answered(QStringLiteral("About"), Close);
}

bool TUnattendedDialogs::SiteManager(TSiteManagerMode, TRemoteServerInfo *&)
{
    Answered(QStringLiteral("Site Manager"), Cancel);
    // The server pointer is passed by reference but not set, so the caller must look at the false
    // result before using it.
    return false;
}

bool TUnattendedDialogs::ReplaceText(TReplaceOptions &)
{
    Answered(QStringLiteral("Replace"), Cancel);
    return false;
}

bool TUnattendedDialogs::PrintDialog(TPrintDialogKind, QPrinter &, const std::function<void(QPrinter *)> &)
{
    Answered(QStringLiteral("Print"), Cancel);
    return false;
}

bool TUnattendedDialogs::FindFileDialog(TFindFileRequest &)
{
    Answered(QStringLiteral("Find file"), Cancel);
    return false;
}

bool TUnattendedDialogs::FileEditor(const QString &AFileName, bool, bool, bool &AModifiedAndSaved, bool &AModified,
                                    IEditorUploadHost *)
{
    Answered(Joined({QStringLiteral("Editor"), AFileName}), Close);
    // Both flags are cleared, so a true left over from the caller cannot be read as a change made
    // in the editor.
    AModifiedAndSaved = false;
    AModified = false;
    return false;
}

TModalResult TUnattendedDialogs::ExecuteConnectErrorDialog(TCustomRemoteFileStorage &AStorage, TConnectErrorType AType)
{
    // Any type other than cetLogin is logged as a failed connection. The answer is Cancel in both
    // cases.
    Answered(Joined({AType == cetLogin ? QStringLiteral("Login failed:") : QStringLiteral("Connection failed:"),
                     AStorage.HostName()}),
             Cancel);
    return mrCancel;
}

bool TUnattendedDialogs::ExecuteQuickPasswordDialog(const QString &AServer, QString &, QString &)
{
    Answered(Joined({QStringLiteral("Quick login"), AServer}), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteCertificateDialog(const QString &AServer, const TlsCertificateInfo &, bool,
                                                  bool &AAlwaysTrust)
{
    // Cleared along with the refusal, so a caller that looks at the flag finds no lasting trust
    // for a certificate nobody saw.
    AAlwaysTrust = false;
    Answered(Joined({QStringLiteral("Server certificate of"), AServer}), Cancel);
    return false;
}

QStringList TUnattendedDialogs::OpenFileNames(const QString &ACaption, const QString &, const QString &)
{
    Answered(ACaption, Cancel);
    // The multiple choice counterpart of the empty file name.
    return QStringList();
}

bool TUnattendedDialogs::ExecuteTaskProperties(const QList<TOrvoFTPTask *> &)
{
    Answered(QStringLiteral("Task Properties"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteTaskWizard(TOrvoFTPTask *)
{
    Answered(QStringLiteral("Schedule Wizard"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteTaskSynchroRules(quint8 &)
{
    Answered(QStringLiteral("Synchronization rules"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteTaskTransferRules(bool, bool &, TNameCollision &, QString &, TEncryptionMethod &)
{
    // The rules come by reference and stay as they were; false tells the caller that nobody
    // confirmed them.
    Answered(QStringLiteral("Transfer rules"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteCustomCommandsDialog(TCustomCommands &, const QList<QAction *> &)
{
    Answered(QStringLiteral("Custom commands"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteCustomizeShortcuts(const QList<QAction *> &, const TCustomCommands &)
{
    Answered(QStringLiteral("Shortcut keys"), Cancel);
    return false;
}

bool TUnattendedDialogs::AddNewSiteWizard(TRemoteServerInfo &)
{
    Answered(QStringLiteral("New site"), Cancel);
    return false;
}

void TUnattendedDialogs::ExecuteSiteStatistics(const TRemoteServerInfo &)
{
    // The statistics ask nothing, so there is no result and the log says Close instead of Cancel.
    Answered(QStringLiteral("Site statistics"), Close);
}

bool TUnattendedDialogs::ExecuteAddFavorite(TOrvoFavorites &, const TRemoteServerInfo &)
{
    Answered(QStringLiteral("Add to Favorites"), Cancel);
    return false;
}

void TUnattendedDialogs::ManageFavorites(TOrvoFavorites &)
{
    Answered(QStringLiteral("Manage Favorites"), Close);
}

bool TUnattendedDialogs::ExecuteConfigWizard()
{
    Answered(QStringLiteral("Configuration wizard"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteSynchroRules(quint8 &)
{
    Answered(QStringLiteral("Synchronization rules"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteSynchroPreview(TSynchroPreview &)
{
    Answered(QStringLiteral("Synchronization preview"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteMirrorOptions(TMirrorOptions &)
{
    Answered(QStringLiteral("Mirror options"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteFilterDialog(const QString &ACaption, TFilesFilter &, TFilterKind)
{
    // The same fallback as for the encryption settings: the log needs a name for the dialog.
    Answered(ACaption.isEmpty() ? QStringLiteral("Filter") : ACaption, Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteRemoteObjectProperties(const TRemoteObjectsSelection &)
{
    Answered(QStringLiteral("Properties"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteSetAttrByMask(TSetAttrByMaskChoice &)
{
    Answered(QStringLiteral("Set attributes with mask"), Cancel);
    return false;
}

bool TUnattendedDialogs::ExecuteMoveToFolder(IMoveToFolderSource &, bool, QString &AToFolder)
{
    Answered(QStringLiteral("Move to folder"), Cancel);
    // The target is emptied as well, so a folder suggested by the caller does not pass for a
    // chosen one.
    AToFolder.clear();
    return false;
}
