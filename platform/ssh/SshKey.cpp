/*
 * Imports a private key file through libssh and sorts failures by cause. Load passes the pass
 * phrase to a callback; whether libssh called it is what later tells a wrong pass phrase from a
 * file that is no key.
 */
#include "platform/ssh/SshKey.h"

#include <QFileInfo>

#include <libssh/libssh.h>

#include <cstring>

namespace {

struct TPassPhraseRequest
{
    QByteArray PassPhrase;
    bool Asked = false;
};

// libssh asks for the pass phrase only when the key file is encrypted.
int givePassPhrase(const char *, char *buffer, size_t length, int, int, void *userdata)
{
    auto *request = static_cast<TPassPhraseRequest *>(userdata);
    request->Asked = true;
    // The terminating zero needs room too: a buffer of 128 bytes takes at most 127 bytes of pass
    // phrase. A longer one is refused, not cut.
    if (length == 0 || size_t(request->PassPhrase.size()) >= length)
        return -1;
    std::memcpy(buffer, request->PassPhrase.constData(), request->PassPhrase.size() + 1);
    return 0;
}

} // namespace

TSshKey::TLoadResult TSshKey::Load(const QString &fileName, const QString &passPhrase)
{
    // A failed load leaves no key behind, not even the one loaded before.
    FKey.reset();
    FError.clear();
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isReadable()) {
        FError = QStringLiteral("Cannot read the key file %1.").arg(fileName);
        return TLoadResult::Unreadable;
    }
    TPassPhraseRequest request{passPhrase.toUtf8()};
    ssh_key key = nullptr;
    const int rc = ssh_pki_import_privkey_file(QFile::encodeName(fileName).constData(), nullptr, givePassPhrase, &request, &key);
    request.PassPhrase.fill('\0');
    if (rc != SSH_OK || !key) {
        ssh_key_free(key);
        if (request.Asked) {
            FError = QStringLiteral("Wrong pass phrase for the key file %1.").arg(fileName);
            return TLoadResult::WrongPassPhrase;
        }
        FError = QStringLiteral("The file %1 holds no usable private key.").arg(fileName);
        return TLoadResult::NotAKey;
    }
    // Copies of a TSshKey share this handle; the last one frees it.
    FKey.reset(key, ssh_key_free);
    return TLoadResult::Loaded;
}
