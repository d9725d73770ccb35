// The standard ciphers (AES, DES, two-key triple DES) on OpenSSL's libcrypto.
#include "engine/ciphers/LbCipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

// Owns the OpenSSL context. Allocation may give null, which the TEvpBlockCipher constructor checks
// and the free call accepts.
struct EvpCipherContext
{
    EVP_CIPHER_CTX *Ctx = EVP_CIPHER_CTX_new();
    ~EvpCipherContext() { EVP_CIPHER_CTX_free(Ctx); }
};

namespace {

// A failure here is a broken OpenSSL installation or a wrong key length, never bad input data.
[[noreturn]] void raiseUnavailable(const char *cipherName)
{
    throw ECipherException(QStringLiteral("Cipher %1 is not available").arg(QLatin1String(cipherName)));
}

} // namespace

TEvpBlockCipher::TEvpBlockCipher(const char *cipherName, const QByteArray &key, bool encipher)
    : FContext(std::make_unique<EvpCipherContext>())
{
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, cipherName, nullptr);
    // The order matters: the init call is given no key length and reads as many bytes as the
    // cipher needs, so the size is compared first. Padding is switched off because OpenSSL would
    // otherwise hold back the last block when deciphering, and CipherBlocks expects as many bytes
    // out as in.
    const bool usable = cipher && FContext->Ctx && EVP_CIPHER_get_key_length(cipher) == key.size()
        && EVP_CipherInit_ex2(FContext->Ctx, cipher, reinterpret_cast<const unsigned char *>(key.constData()),
                              nullptr, encipher ? 1 : 0, nullptr) == 1
        && EVP_CIPHER_CTX_set_padding(FContext->Ctx, 0) == 1;
    if (cipher)
        FBlockSize = EVP_CIPHER_get_block_size(cipher);
    // The initialised context keeps its own reference to the cipher. Releasing ours before the
    // throw below means a failure leaks nothing.
    EVP_CIPHER_free(cipher);
    if (!usable)
        raiseUnavailable(cipherName);
}

// Defined here because unique_ptr needs the complete EvpCipherContext to delete it.
TEvpBlockCipher::~TEvpBlockCipher() = default;

void TEvpBlockCipher::CipherBlocks(quint8 *data, qint64 count)
{
    // EVP takes int lengths: feed very large runs in pieces of whole blocks.
    const qint64 maxBlocks = (INT_MAX / FBlockSize);
    // With 16-byte blocks one call takes at most 134217727 blocks. Input and output are the same
    // memory, so blocks ciphered before a failure stay changed.
    while (count > 0) {
        const qint64 blocks = qMin(count, maxBlocks);
        int written = 0;
        if (EVP_CipherUpdate(FContext->Ctx, data, &written, data, static_cast<int>(blocks * FBlockSize)) != 1
            || written != blocks * FBlockSize)
            throw ECipherException(QStringLiteral("Cipher operation failed"));
        data += blocks * FBlockSize;
        count -= blocks;
    }
}

namespace {

// Called while the base class is being constructed, so a key of another length raises before any
// OpenSSL object exists.
const char *rijndaelName(qsizetype keyLength)
{
    switch (keyLength) {
    case 16: return "AES-128-ECB";
    case 24: return "AES-192-ECB";
    case 32: return "AES-256-ECB";
    default: raiseUnavailable("AES");
    }
}

} // namespace

TRijndaelContext::TRijndaelContext(const QByteArray &key, bool encipher)
    : TEvpBlockCipher(rijndaelName(key.size()), key, encipher), FEncipher(encipher)
{
}

// The caller keeps `chain` from one call to the next and passes the blocks in stream order.
void TRijndaelContext::CipherBlockCBC(quint8 *block, std::array<quint8, 16> &chain)
{
    if (FEncipher) {
        for (int i = 0; i < 16; ++i)
            block[i] ^= chain[i];
        CipherBlocks(block, 1);
        std::copy(block, block + 16, chain.begin());
    } else {
        // Deciphering overwrites the block in place, so the cipher bytes are saved first; they are
        // the chain for the next block.
        std::array<quint8, 16> cipherBlock;
        std::copy(block, block + 16, cipherBlock.begin());
        CipherBlocks(block, 1);
        for (int i = 0; i < 16; ++i)
            block[i] ^= chain[i];
        chain = cipherBlock;
    }
}

namespace {

// OpenSSL 3's default provider has no single DES; EDE with K1 = K2 is the same function.
QByteArray doubledDesKey(const QByteArray &key)
{
    // Checked before doubling, so the error names DES; the 16 bytes returned are the length the
    // EDE cipher requires.
    if (key.size() != 8)
        raiseUnavailable("DES");
    return key + key;
}

} // namespace

TDESContext::TDESContext(const QByteArray &key, bool encipher)
    : TEvpBlockCipher("DES-EDE-ECB", doubledDesKey(key), encipher)
{
}

// The base constructor refuses a key that is not 16 bytes long.
TTripleDESContext::TTripleDESContext(const QByteArray &key, bool encipher)
    : TEvpBlockCipher("DES-EDE-ECB", key, encipher)
{
}
