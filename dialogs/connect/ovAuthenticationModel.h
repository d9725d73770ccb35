#pragma once
// The logic of the authentication dialog of an SFTP site: the method, the key file and its
// pass phrase.
#include <QString>
#include <QtGlobal>

class TRemoteServerInfo;

/// The methods in the order of the dialog's list.
enum class TAuthMethod { Password, PublicKey, Both };

class TAuthenticationModel
{
public:
    /// Preset from a site: the key fields only when the site does not log in by password alone.
    explicit TAuthenticationModel(const TRemoteServerInfo &AServerInfo);

    // The controls.
    TAuthMethod Method = TAuthMethod::Password;
    QString PrivateKey;
    QString Passphrase;

    /// "Browse...", the key file and the pass phrase with their labels.
    bool KeyFieldsEnabled() const { return Method != TAuthMethod::Password; }
    /// OK: a key method needs a key file. A key without pass phrase is fine. False with the
    /// question's instruction and text when the dialog must stay open.
    bool Validate(QString &AInstruction, QString &AText) const;
    /// Writes the method (and, for the key methods, the key fields) into a site; True when that
    /// changed the site.
    bool StoreInto(TRemoteServerInfo &AServerInfo) const;

    /// The site's Authentication byte of a method and back (1 password, 2 key, 0 both; any other
    /// byte reads as password).
    static quint8 AuthenticationOf(TAuthMethod AMethod);
    static TAuthMethod MethodOf(quint8 AAuthentication);
};
