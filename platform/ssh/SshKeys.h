#pragma once
// The key-pair generator's keys: a new key pair per key type, written as a private key file and
// shown as OpenSSH's one-line public key.
//
//   TKeys keys;
//   if (!keys.Generate(TSshKeyType::ktRSA, 2048) || !keys.Save(TSshKeyType::ktRSA, path, passPhrase))
//       show(keys.Error());
//   const QString line = keys.PublicKeyOpenSSH(TSshKeyType::ktRSA);   // "ssh-rsa AAAA..."
#include <QString>

#include <array>
#include <memory>

struct ssh_key_struct;

enum class TSshKeyType { ktRSA = 0, ktDSA = 1 };

class TKeys
{
public:
    /// Makes a new key pair of the type with ABits bits, replacing the type's previous one.
    bool Generate(TSshKeyType AType, int ABits);
    /// Writes the type's private key as libssh exports it (PEM), enciphered with APassPhrase
    /// unless that is empty. The file is replaced atomically and readable by its owner alone.
    bool Save(TSshKeyType AType, const QString &AFileName, const QString &APassPhrase);
    /// The type's public key as "<key type> <base64>", without comment or line end; empty when
    /// no key of the type was generated.
    QString PublicKeyOpenSSH(TSshKeyType AType) const;

    /// Why the last Generate or Save failed.
    QString Error() const { return FError; }

private:
    ssh_key_struct *Key(TSshKeyType AType) const { return FKeys[static_cast<int>(AType)].get(); }

    std::array<std::shared_ptr<ssh_key_struct>, 2> FKeys;
    QString FError;
};
