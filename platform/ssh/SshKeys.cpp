#include "platform/ssh/SshKeys.h"

#include "platform/core/AtomicFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <libssh/libssh.h>


namespace {

ssh_keytypes_e libsshType(TSshKeyType AType)
{
    return AType == TSshKeyType::ktDSA ? SSH_KEYTYPE_DSS : SSH_KEYTYPE_RSA;
}

// A text libssh allocated for us.
struct TExportedText
{
    char *Text = nullptr;
    ~TExportedText() { ssh_string_free_char(Text); }
};

} // namespace

bool TKeys::Generate(TSshKeyType AType, int ABits)
{
    FError.clear();
    FKeys[static_cast<int>(AType)].reset();
    ssh_key key = nullptr;
    if (ssh_pki_generate(libsshType(AType), ABits, &key) != SSH_OK || !key) {
        ssh_key_free(key);
        FError = QStringLiteral("Cannot generate a %1 key of %2 bits.")
                     .arg(QLatin1String(ssh_key_type_to_char(libsshType(AType))))
                     .arg(ABits);
        return false;
    }
    FKeys[static_cast<int>(AType)].reset(key, ssh_key_free);
    return true;
}

bool TKeys::Save(TSshKeyType AType, const QString &AFileName, const QString &APassPhrase)
{
    FError.clear();
    ssh_key key = Key(AType);
    if (!key) {
        FError = QStringLiteral("No key has been generated.");
        return false;
    }
    QByteArray passPhrase = APassPhrase.toUtf8();
    // libssh writes the file by the process umask, so it goes into a folder only this user can
    // enter; from there the key reaches its place atomically with mode 0600. (libssh's export to
    // memory copies an unterminated buffer with strndup, which the sanitizers' strict string
    // checks stop.)
    QTemporaryDir folder;
    const QString exported = folder.filePath(QStringLiteral("key"));
    const int rc = folder.isValid()
                       ? ssh_pki_export_privkey_file(key, passPhrase.isEmpty() ? nullptr : passPhrase.constData(),
                                                     nullptr, nullptr, QFile::encodeName(exported).constData())
                       : SSH_ERROR;
    passPhrase.fill('\0');
    QByteArray data;
    bool exists = false;
    if (rc != SSH_OK || !ReadWholeFile(exported, data, exists) || data.isEmpty()) {
        FError = QStringLiteral("Cannot export the private key.");
        return false;
    }
    QFile::remove(exported);
    QString error;
    const bool written = WriteFileAtomically(AFileName, data, true, &error);
    data.fill('\0');
    if (!written)
        FError = QStringLiteral("Cannot write the private key file %1: %2").arg(AFileName, error);
    return written;
}

QString TKeys::PublicKeyOpenSSH(TSshKeyType AType) const
{
    ssh_key key = Key(AType);
    TExportedText base64;
    if (!key || ssh_pki_export_pubkey_base64(key, &base64.Text) != SSH_OK || !base64.Text)
        return QString();
    return QLatin1String(ssh_key_type_to_char(ssh_key_type(key))) + u' ' + QLatin1String(base64.Text);
}
