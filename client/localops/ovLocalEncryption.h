#pragma once
// The local pane's "Encrypt", "Decrypt" and "Encryption settings..." commands: the selected local
// files are enciphered or deciphered beside themselves, and the default method and pass phrase
// are edited.
#include <QObject>

class QAction;
class TfrmFTPTrakonMain;

class TLocalEncryption : public QObject
{
public:
    /// Makes the actions aEncryptLocal, aDecryptLocal and aEncryptionSettings, children of the
    /// window; the window places them in its menus.
    explicit TLocalEncryption(TfrmFTPTrakonMain &AForm);

    /// The default method and pass phrase in the dialog's default-settings mode.
    void aEncryptionSettingsExecute();
    /// Encrypt (ASender aEncryptLocal) or decrypt every selected local file beside itself.
    void aEncryptLocalExecute(QAction *ASender);

private:
    TfrmFTPTrakonMain &FForm;
    QAction *FEncrypt;
    QAction *FDecrypt;
};
