/*
 * Holds the dialog's choices apart from its controls and translates between TAuthMethod and the
 * site's Authentication byte. The constructor reads a site, Validate checks the choice, and
 * StoreInto writes it back.
 */
#include "dialogs/connect/ovAuthenticationModel.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/StrUtils.h"

TAuthenticationModel::TAuthenticationModel(const TRemoteServerInfo &AServerInfo)
    : Method(MethodOf(AServerInfo.Authentication))
{
    if (AServerInfo.Authentication != AuthenticationOf(TAuthMethod::Password)) {
        PrivateKey = AServerInfo.PrivateKey;
        Passphrase = AServerInfo.KeyPassword;
    }
}

bool TAuthenticationModel::Validate(QString &AInstruction, QString &AText) const
{
    // Trimmed only for the test: a path of blanks is refused, but the path is stored as typed.
    // Whether the file exists is not checked here.
    if (KeyFieldsEnabled() && Trim(PrivateKey).isEmpty()) {
        AInstruction = QStringLiteral("Private key file missing.");
        AText = QStringLiteral("Please select private key file.");
        return false;
    }
    return true;
}

bool TAuthenticationModel::StoreInto(TRemoteServerInfo &AServerInfo) const
{
    const quint8 authentication = AuthenticationOf(Method);
    // Compared before the assignment, which would hide the difference. A byte of 7 reads as
    // password, is written back as 1 and counts as a change.
    bool changed = AServerInfo.Authentication != authentication;
    AServerInfo.Authentication = authentication;
    // For the password method the site's old key fields stay as they are and don't count as a
    // change.
    if (KeyFieldsEnabled()) {
        changed = changed || AServerInfo.PrivateKey != PrivateKey || AServerInfo.KeyPassword != Passphrase;
        AServerInfo.PrivateKey = PrivateKey;
        AServerInfo.KeyPassword = Passphrase;
    }
    return changed;
}

quint8 TAuthenticationModel::AuthenticationOf(TAuthMethod AMethod)
{
    switch (AMethod) {
    case TAuthMethod::PublicKey:
        return 2;
    case TAuthMethod::Both:
        return 0;
    case TAuthMethod::Password:
        break;
    }
    return 1;
}

TAuthMethod TAuthenticationModel::MethodOf(quint8 AAuthentication)
{
    switch (AAuthentication) {
    case 2:
        return TAuthMethod::PublicKey;
    case 0:
        return TAuthMethod::Both;
    default:
        return TAuthMethod::Password;
    }
}
