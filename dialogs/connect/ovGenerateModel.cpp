/*
 * Holds the rules of key-pair generation without widgets: which input is acceptable, which files
 * still need a replace question, and the writing of both files. The caller checks GenerateEnabled,
 * Refusal and FilesToConfirm first, because Generate repeats none of these checks.
 */
#include "dialogs/connect/ovGenerateModel.h"

#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "platform/core/AtomicFile.h"
#include "platform/ssh/SshKeys.h"

#include <QFileInfo>

namespace {

constexpr TTranslationRow kGenerateModelRows[] = {
    {"IDS_KeyTypeRefused", "DSA keys are no longer accepted by OpenSSH servers. Please choose RSA."},
    {"IDS_PublicKeyNotWritten", "Cannot write the public key file %1: %2"},
};
const TTranslationRowsRegistrar kGenerateModelRegistrar{kGenerateModelRows};

constexpr int kMinPasswordLength = 5;

// Gives file names one form for comparison: in the directory /home/u, "key" and "/home/u/key"
// become equal. The file need not exist.
QString absolute(const QString &AFileName)
{
    return QFileInfo(AFileName).absoluteFilePath();
}

} // namespace

QStringList TGenerateModel::KeyTypes()
{
    return {QStringLiteral("RSA"), QStringLiteral("DSA")};
}

QStringList TGenerateModel::BitCounts()
{
    // Shorter RSA keys are too weak for new keys: OpenSSH refuses below 1024 bits, and 1024 bits
    // have been breakable for years.
    return {QStringLiteral("2048"), QStringLiteral("3072")};
}

bool TGenerateModel::GenerateEnabled() const
{
    // An empty password passes, "abcd" fails and "abcde" passes, provided the confirmation is
    // identical.
    if (Password != Confirm || (!Password.isEmpty() && Password.size() < kMinPasswordLength))
        return false;
    if (PrivateKeyFile.trimmed().isEmpty() || PublicKeyFile.trimmed().isEmpty())
        return false;
    // The public line would overwrite the new private key.
    return absolute(PrivateKeyFile) != absolute(PublicKeyFile);
}

int TGenerateModel::Bits() const
{
    // Index 1 gives 3072; an index outside the list, such as the -1 of a combo box without a
    // selection, gives the default size.
    return BitCounts().value(BitsIndex, BitCounts().at(kDefaultBitsIndex)).toInt();
}

QString TGenerateModel::Refusal() const
{
    if (KeyType != 0)
        return MainText(QStringLiteral("IDS_KeyTypeRefused"),
                        QStringLiteral("DSA keys are no longer accepted by OpenSSH servers. Please choose RSA."));
    return QString();
}

void TGenerateModel::NoteConfirmed(const QString &AFileName)
{
    FConfirmed.insert(absolute(AFileName));
}

QStringList TGenerateModel::FilesToConfirm() const
{
    QStringList files;
    for (const QString &file : {PrivateKeyFile, PublicKeyFile})
        if (QFileInfo::exists(file) && !FConfirmed.contains(absolute(file)))
            files << file;
    return files;
}

QString TGenerateModel::Generate(TKeys &AKeys) const
{
    const auto type = static_cast<TSshKeyType>(KeyType);
    // Each step runs only if the one before succeeded, so a failed generation leaves the private
    // key file alone.
    if (!AKeys.Generate(type, Bits()) || !AKeys.Save(type, PrivateKeyFile, Password))
        return AKeys.Error();
    // One line of single-byte text, no line end: the form OpenSSH's authorized_keys takes.
    QString error;
    // The private key is already on disk here and stays there if this write fails.
    if (!WriteFileAtomically(PublicKeyFile, AKeys.PublicKeyOpenSSH(type).toLatin1(), false, &error))
        return MainText(QStringLiteral("IDS_PublicKeyNotWritten"), QStringLiteral("Cannot write the public key file %1: %2"))
            .arg(PublicKeyFile, error);
    return QString();
}
