/*
 * Runs the local encryption commands over the pane's selection. Encrypt and Decrypt share one
 * handler, which tells them apart by the action passed in, gets method and pass phrase once for
 * the whole batch, and then works through the files under a wait window. The global
 * WaitDialogCancelled ends the batch between files and also keeps a cancelled file from being
 * reported as failed. The settings command touches only the stored defaults.
 */
#include "client/localops/ovLocalEncryption.h"

#include "client/localops/ovEncryptionPrompt.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovWaitWindow.h"
#include "client/panes/ovLocalExplorer.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/ciphers/hashtools.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/globals/ovWaitDlgCancel.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>

namespace {

constexpr int EncryptingTag = 3;
constexpr int DecryptingTag = 4;

} // namespace

// The actions belong to the window, but the connections have this object as context and end with
// it. Each handler runs inside SwallowExceptions, since Qt does not support exceptions that leave
// a slot.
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

void TLocalEncryption::aEncryptionSettingsExecute()
{
    TEncryptionSettingsChoice choice;
    choice.DefaultSettingsMode = true;
    choice.Method = g_EncMethod;
    choice.Password = DefaultEncryptionPassPhrase();
    // Cancelling leaves both defaults as they were.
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
    const QStringList names = pane.GetSelectedFileNames();
    // Names and folder are fetched after the prompt, so the selection as it stands then is what
    // gets processed.
    const QString folder = pane.SelectedLocalFolder();
    {
        // The inner scope takes the wait window down before the pane is refreshed.
        TWaitWindow wait(FForm, encrypt ? EncryptingTag : DecryptingTag, int(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            if (WaitDialogCancelled)
                break;
            // Files of equal block counts look alike to the bar's own shares.
            wait.FileDone(i);
            const QString path = folder + names[i];
            // Folders and files that have vanished are passed over. They still count as steps of
            // the bar, since FileDone comes first: with three names and a folder in second place
            // it is told 0, 1 and 2.
            if (!QFileInfo(path).isFile())
                continue;
            const TCryptProgressEvent progress = wait.ShowCryptFile(path);
            if (encrypt) {
                // A cancel can make the running call fail, so a failure is reported only when
                // nothing was cancelled. After a real failure the loop goes on with the next file.
                if (!EncryptLocalFile(path, AppendCryptExtension(path, 0), passPhrase, progress, method)
                    && !WaitDialogCancelled)
                    ReportUnableToEncrypt(path);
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
    pane.RefreshFiles();
}
