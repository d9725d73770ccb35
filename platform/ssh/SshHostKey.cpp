/*
 * Asks libssh for the connected server's public key and turns it into text for the user, once as a
 * hash and once as an algorithm name.
 */
#include "platform/ssh/SshHostKey.h"

#include <QByteArray>

#include <libssh/libssh.h>

QString SshHostKeyFingerprint(ssh_session_struct *session)
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK)
        return {};
    unsigned char *hash = nullptr;
    size_t length = 0;
    const int rc = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length);
    // The hash has a buffer of its own, so the key can go before rc is looked at.
    ssh_key_free(key);
    if (rc != SSH_OK)
        return {};
    const QByteArray digest(reinterpret_cast<const char *>(hash), qsizetype(length));
    ssh_clean_pubkey_hash(&hash);
    return QStringLiteral("SHA256:") + QString::fromLatin1(digest.toBase64(QByteArray::OmitTrailingEquals));
}

QString SshHostKeyType(ssh_session_struct *session)
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK)
        return {};
    const char *name = ssh_key_type_to_char(ssh_key_type(key));
    // The name is a constant string inside libssh and outlives the key.
    ssh_key_free(key);
    return name ? QString::fromLatin1(name) : QString();
}
