// Stored cipher texts come from files: deciphering any input must end in a result or the cipher
// and Base64 exceptions, never in a crash or an endless loop.
#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/hashtools.h"
#include "engine/sites/ovRemoteFileStorageSecrets.h"
#include "platform/core/AnsiCodePage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = AnsiCodePage::decode(bytes);
    static const QByteArray key(16, '\x11');
    try {
        CryptServerString(text, key, false);
    } catch (const Exception &) {
    }
    try {
        DecryptText(text);
    } catch (const Exception &) {
    }
    TCipherState state;
    const auto method = size > 0 ? TEncryptionMethod(data[0] % 6) : TEncryptionMethod::tmNone;
    InitCipher(state, method, QStringLiteral("fuzz"));
    try {
        DecryptMemory(state, bytes);
    } catch (const Exception &) {
    }
    return 0;
}
