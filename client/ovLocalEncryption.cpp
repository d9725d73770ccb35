/*
 * Creates the encrypt, decrypt and encryption settings actions of the local pane and carries them
 * out. Encrypt and decrypt share one handler, which tells them apart by the sending action,
 * obtains method and passphrase once, and then works through the selected names one by one under a
 * wait window. The wait window and the file loop share the global WaitDialogCancelled: the
 * window's constructor clears it and the loop tests it. The settings action writes the global
 * defaults g_EncMethod and g_EncPW only after its dialog was accepted.
 */
#include "client/ovLocalEncryption.h"

#include "client/ovEncryptionPrompt.h"
#include "client/ovLocalExplorer.h"
#include "client/ovMainForm.h"
#include "dialogs/ovDialogs.h"
#include "engine/OrvoGlobalsMessages.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/hashtools.h"
#include "engine/ovServices.h"
#include "engine/ovWaitDlgCancel.h"
#include "engine/ui/ovWaitDlg.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>

namespace {

constexpr int EncryptingTag = 3;
constexpr int DecryptingTag = 4;

/// The wait window over the main window for one run: shown and the window disabled while the
/// main window is shown; undone on every way out.
class TWaitWindow
{
public:
    // Visibility is read once, into FShown, so the destructor undoes just what was done here, even
    // if the main window is shown or hidden during the run.
    TWaitWindow(TfrmFTPTrakonMain &AForm, int ATag, int AFilesCount)
        : FForm(AForm), FDialog(&AForm), FShown(AForm.isVisible())
    {
        // Cleared before the early return, because the file loop reads the flag even when no
        // window is shown; a cancel left from an earlier run would stop the new one at its first
        // file.
        WaitDialogCancelled = false;
        if (!FShown)
            return;
        FDialog.SetFilesCount(AFilesCount);
        FDialog.Tag = ATag;
        FDialog.lblText->clear();
        FDialog.show();
        FDialog.repaint();
        FForm.setEnabled(false);
    }
    ~TWaitWindow()
    {
        if (!FShown)
            return;
        // Enabled before the dialog hides, so that the main window can become active again; hiding
        // first may activate another program's window.
        FForm.setEnabled(true);
        FDialog.hide();
    }
    TWaitWindow(const TWaitWindow &) = delete;
    TWaitWindow &operator=(const TWaitWindow &) = delete;

    TfrmWaitDialog &Dialog() { return FDialog; }

private:
    TfrmFTPTrakonMain &FForm;
    TfrmWaitDialog FDialog;
    const bool FShown;
};

} // namespace

// The main window owns the actions as their parent, and the object names let findChild reach them.
// Encrypt and decrypt each pass themselves on as the sender, which is all the shared handler has
// to know the direction by.
TLocalEncryption::TLocalEncryption(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    FEncrypt = new QAction(MainText(QStringLiteral("aEncryptLocal"), QStringLiteral("Encrypt")), &AForm);
    FEncrypt->setObjectName(QStringLiteral("aEncryptLocal"));
    FDecrypt = new QAction(MainText(QStringLiteral("aDecryptLocal"), QStringLiteral("Decrypt")), &AForm);
    FDecrypt->setObjectName(QStringLiteral("aDecryptLocal"));
    auto *settings = new QAction(
        MainText(QStringLiteral("aEncryptionSettings"), QStringLiteral("Encryption settings...")), &AForm);
    settings->setObjectName(QStringLiteral("aEncryptionSettings"));
    connect(FEncrypt, &QAction::triggered, this,
            [this] { SwallowExceptions([this] { aEncryptLocalExecute(FEncrypt); }); });
    connect(FDecrypt, &QAction::triggered, this,
            [this] { SwallowExceptions([this] { aEncryptLocalExecute(FDecrypt); }); });
    connect(settings, &QAction::triggered, this, [this] { SwallowExceptions([this] { aEncryptionSettingsExecute(); }); });
}

// The dialog works on a copy of the defaults, so refusing it leaves both globals as they were. The
// password goes through EncryptText before it is stored, so g_EncPW must not be used as the
// passphrase itself.
void TLocalEncryption::aEncryptionSettingsExecute()
{
    TEncryptionSettingsChoice choice;
    choice.DefaultSettingsMode = true;
    choice.Method = g_EncMethod;
    choice.Password = DefaultEncryptionPassPhrase();
    if (!Dialogs().EncryptionSettings(choice))
        return;
    g_EncMethod = choice.Method;
    g_EncPW = EncryptText(choice.Password);
}

void TLocalEncryption::aEncryptLocalExecute(QAction *ASender)
{
    const bool encrypt = ASender == FEncrypt;
    TEncryptionMethod method = TEncryptionMethod::tmNone;
    QString passPhrase;
    if (!ObtainEncryptionSettings(FForm, FEncrypt->text(), method, passPhrase))
        return;

    TLocalExplorer &pane = *FForm.LocalExplorer();
    // Names and folder are taken before the loop, so the run keeps to the selection as it was at
    // the start.
    const QStringList names = pane.GetSelectedFileNames();
    const QString folder = pane.SelectedLocalFolder();
    {
        // This block bounds the life of the wait window: the main window is enabled again before
        // the pane is refreshed below, and also when a file operation throws.
        TWaitWindow wait(FForm, encrypt ? EncryptingTag : DecryptingTag, int(names.size()));
        TfrmWaitDialog &dialog = wait.Dialog();
        // Holds the dialog by reference and so must not outlive the block. It forwards progress
        // even when the dialog was never shown.
        const TCryptProgressEvent progress = [&dialog](QObject *ASender, qint64 ACurrent, bool &ACancel,
                                                       qint64 ATotal) {
            dialog.LocalEncryptingProgress(ASender, ACurrent, ACancel, ATotal);
        };
        for (const QString &name : names) {
            if (WaitDialogCancelled)
                break;
            // Joined without a separator, so the folder text has to end in one.
            const QString path = folder + name;
            // Selected folders, and files that have gone since the selection was read, are passed
            // over without a message.
            if (!QFileInfo(path).isFile())
                continue;
            dialog.ShowItemText(path);
            if (encrypt) {
                // A failure after a cancel gives no warning, since the user stopped the run. Any
                // other failure is reported and the loop goes on with the next file.
                if (!EncryptLocalFile(path, AppendCryptExtension(path, 0), passPhrase, progress, method)
                    && !WaitDialogCancelled)
                    Dialogs().MessageDlg(FormatText(MainText(QStringLiteral("strUnableToEncryptFile"),
                                                             QStringLiteral("Unable to encrypt file \"%s\"!")),
                                                    {path}),
                                         TMsgDlgType::mtWarning, mbOK, 0);
            } else if (!DecryptLocalFile(path, StripCryptExtension(path, 0), passPhrase, progress, method)
                       && !WaitDialogCancelled) {
                Dialogs().MessageDlg(
                    FormatText(MainText(QStringLiteral("IDS_475"),
                                        QStringLiteral("Unable to decrypt file \"%s\"! Please check your encryption "
                                                       "settings.")),
                               {path}),
                    TMsgDlgType::mtWarning, mbOK, 0);
            }
        }
    }
    // Also reached after a cancel or a failed file, because the files handled before it may have
    // changed the folder.
    pane.RefreshFiles();
}
