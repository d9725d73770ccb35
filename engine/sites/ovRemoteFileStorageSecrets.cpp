/*
 * Turns a secret text into Base64 cipher text and back, with one flag for the direction.
 * SiteSecretCipher fixes the key to the cached sites key, which leaves the text-and-flag form that
 * a server list takes as its string function.
 */
#include "engine/sites/ovRemoteFileStorageSecrets.h"

#include "engine/ciphers/CipherPassPhrases.h"
#include "engine/ciphers/LbCipherPiDigest.h"
#include "engine/ciphers/LbProc.h"
#include "engine/ciphers/LbString.h"
#include "platform/core/AnsiCodePage.h"

QString CryptServerString(const QString &text, const QByteArray &key, bool encode)
{
    const auto cipher = [&key, encode](QIODevice &in, QIODevice &out) {
        CipherStreamRijndaelCBC(in, out, key, encode);
    };
    if (encode)
        return QString::fromLatin1(RunStreamProcedure(Base64EncodeStream, RunStreamProcedure(cipher, text.toUtf8())));

    const QByteArray plain =
        RunStreamProcedure(cipher, RunStreamProcedure(Base64DecodeStream, AnsiCodePage::encode(text)));
    // A lone byte E9 decodes to U+FFFD, which encodes back as EF BF BD; that mismatch reveals text
    // that was not UTF-8.
    const QString decoded = QString::fromUtf8(plain);
    // Values stored by older versions may hold ANSI bytes, which are no valid UTF-8.
    if (!plain.isEmpty() && decoded.toUtf8() != plain)
        return AnsiCodePage::decode(plain);
    return decoded;
}

const QByteArray &SiteCipherKey()
{
    static const QByteArray key = DeriveCipherKey(16, CipherPassPhrase(TCipherPassPhrase::cppSites));
    return key;
}

QString SiteSecretCipher(const QString &text, bool encode)
{
    return CryptServerString(text, SiteCipherKey(), encode);
}
