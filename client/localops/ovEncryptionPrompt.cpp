/*
 * Supplies the cipher method and pass phrase from the stored defaults, or from the dialog when
 * either is missing. The stored pass phrase g_EncPW is kept enciphered, so it is read through
 * DecryptText and written through EncryptText.
 */
#include "client/localops/ovEncryptionPrompt.h"

#include "dialogs/common/ovDialogs.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "platform/core/Exception.h"

QString DefaultEncryptionPassPhrase()
{
    try {
        return DecryptText(g_EncPW);
    } catch (const Exception &) {
        return QString();
    }
}

bool ObtainEncryptionSettings(TfrmFTPTrakonMain &, const QString &ACaption, TEncryptionMethod &AMethod,
                              QString &APassPhrase)
{
    int method = g_EncMethod;
    QString passPhrase = DefaultEncryptionPassPhrase();
    if (method == 0 || passPhrase.isEmpty()) {
        TEncryptionSettingsChoice choice;
        choice.Caption = ACaption;
        // Without a default method a stored pass phrase is not shown, and the password starts
        // empty.
        choice.Method = g_EncMethod != 0 ? g_EncMethod : g_LastEncMethod;
        choice.Password = g_EncMethod != 0 ? passPhrase : QString();
        if (!Dialogs().EncryptionSettings(choice))
            return false;
        method = choice.Method;
        passPhrase = choice.Password;
        g_LastEncMethod = method;
        if (choice.SaveAsDefault) {
            g_EncMethod = method;
            g_EncPW = EncryptText(passPhrase);
        }
    }
    // The output parameters are written only past this test, so on false the caller's values are
    // unchanged.
    if (method == 0 || passPhrase.isEmpty())
        return false;
    AMethod = static_cast<TEncryptionMethod>(method);
    APassPhrase = passPhrase;
    return true;
}
