/*
 * Joins the block ciphers to the shared block loop. Each stream procedure keys a cipher for the
 * wanted direction and leaves the reading, the writing and the final count block to
 * CipherBlockStream. For CBC an adapter presents the chaining as an ordinary block cipher, so the
 * same loop serves it.
 */
#include "engine/ciphers/LbProc.h"

#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbProcBlockLoop.h"

#include <QBuffer>
#include <openssl/rand.h>

namespace {

QString invalidFormat()
{
    return QStringLiteral("Invalid file format");
}

// Rijndael blocks chained in CBC mode, one step per block.
class TRijndaelCBCChain : public TBlockCipher
{
public:
    // Holds the cipher by reference, so the cipher must outlive the adapter; the chain is copied.
    TRijndaelCBCChain(TRijndaelContext &cipher, const std::array<quint8, 16> &chain)
        : FCipher(cipher), FChain(chain) {}
    int BlockSize() const override { return 16; }
    void CipherBlocks(quint8 *data, qint64 count) override
    {
        // FChain persists between calls, so the loop may split the stream into runs of any size as
        // long as the blocks come in order.
        for (qint64 k = 0; k < count; ++k)
            FCipher.CipherBlockCBC(data + 16 * k, FChain);
    }

private:
    TRijndaelContext &FCipher;
    std::array<quint8, 16> FChain;
};

} // namespace

void CipherStreamBlowfish(QIODevice &in, QIODevice &out, const QByteArray &key, bool encipher)
{
    TBlowfishContext cipher(key, encipher);
    CipherBlockStream(in, out, cipher, encipher, invalidFormat());
}

void CipherStreamTripleDES(QIODevice &in, QIODevice &out, const QByteArray &key, bool encipher)
{
    TTripleDESContext cipher(key, encipher);
    CipherBlockStream(in, out, cipher, encipher, invalidFormat());
}

void CipherStreamRijndael(QIODevice &in, QIODevice &out, const QByteArray &key, bool encipher)
{
    TRijndaelContext cipher(key, encipher);
    CipherBlockStream(in, out, cipher, encipher, invalidFormat());
}

void CipherStreamRijndaelCBC(QIODevice &in, QIODevice &out, const QByteArray &key, bool encipher)
{
    // Keyed before anything is written, so a wrong key length leaves the output untouched.
    TRijndaelContext cipher(key, encipher);
    std::array<quint8, 16> chain;
    if (encipher) {
        // The first block's content is free; random bytes keep equal values from giving equal texts.
        if (RAND_bytes(chain.data(), 16) != 1)
            throw ECipherException(QStringLiteral("No random bytes available"));
        // The enciphered block is both what is written and the starting chain, so deciphering uses
        // the 16 bytes it reads as they are.
        cipher.CipherBlocks(chain.data(), 1);
        WriteStreamBytes(out, chain.data(), 16);
    } else if (in.read(reinterpret_cast<char *>(chain.data()), 16) != 16) {
        throw ECipherException(invalidFormat());
    }
    // The loop counts only what follows the first block: 20 plain bytes give 16 + 32 = 48 bytes,
    // and deciphering finds two blocks after the first 16 bytes.
    TRijndaelCBCChain chained(cipher, chain);
    CipherBlockStream(in, out, chained, encipher, invalidFormat());
}

QByteArray RunStreamProcedure(const std::function<void(QIODevice &, QIODevice &)> &procedure,
                              const QByteArray &input)
{
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer out(&result);
    out.open(QIODevice::WriteOnly);
    // An exception passes through to the caller, and the partial result is dropped.
    procedure(in, out);
    return result;
}
