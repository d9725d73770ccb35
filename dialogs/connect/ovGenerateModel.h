#pragma once
// What the key-pair generator accepts and does, without its widgets: the enabled state of
// "Generate", the refused key choices, the files that need an overwrite question, and the
// generation itself.
#include <QSet>
#include <QString>
#include <QStringList>

class TKeys;

class TGenerateModel
{
public:
    /// The items of the two lists: key type 0 "RSA", 1 "DSA"; the bit counts.
    static QStringList KeyTypes();
    static QStringList BitCounts();
    static constexpr int kDefaultBitsIndex = 0; // "2048"

    int KeyType = 0;
    int BitsIndex = kDefaultBitsIndex;
    QString Password;
    QString Confirm;
    QString PrivateKeyFile;
    QString PublicKeyFile;

    /// Equal passwords, blank or at least 5 characters; both names given and not the same file.
    bool GenerateEnabled() const;
    int Bits() const;
    /// Why the chosen type cannot give a key OpenSSH and libssh accept; empty when it can.
    QString Refusal() const;

    /// A name the save dialog already asked about replacing.
    void NoteConfirmed(const QString &AFileName);
    /// The existing key files that are replaced only after a Yes.
    QStringList FilesToConfirm() const;

    /// Generates the pair and writes both files; the error's text, empty on success.
    QString Generate(TKeys &AKeys) const;

private:
    QSet<QString> FConfirmed;
};
