#pragma once
// The program's block ciphers. Each context is keyed once for one direction and then applied to
// whole blocks in place; it holds no state shared with other contexts, so threads may cipher at
// the same time. AES and DES come from OpenSSL; the Blowfish variant and DigestBlockCipher are
// the program's own.
#include "platform/core/Exception.h"

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <memory>

// Raised by the cipher procedures for a short or damaged enciphered stream.
class ECipherException : public Exception
{
public:
    using Exception::Exception;
};

// One keyed block cipher in one direction, applied in ECB fashion.
class TBlockCipher
{
public:
    virtual ~TBlockCipher() = default;

    virtual int BlockSize() const = 0;

    // Enciphers or deciphers (as keyed) `count` consecutive blocks of `data` in place.
    virtual void CipherBlocks(quint8 *data, qint64 count) = 0;
};

struct EvpCipherContext;

// Shared base of the ciphers that OpenSSL supplies (ECB, no padding).
class TEvpBlockCipher : public TBlockCipher
{
public:
    ~TEvpBlockCipher() override;
    int BlockSize() const override { return FBlockSize; }
    void CipherBlocks(quint8 *data, qint64 count) override;

protected:
    // `cipherName` is an OpenSSL cipher name such as "AES-128-ECB".
    TEvpBlockCipher(const char *cipherName, const QByteArray &key, bool encipher);

private:
    std::unique_ptr<EvpCipherContext> FContext;
    int FBlockSize = 0;
};

// Rijndael as published (AES-128, AES-192, AES-256 by key length 16, 24 or 32).
class TRijndaelContext : public TEvpBlockCipher
{
public:
    TRijndaelContext(const QByteArray &key, bool encipher);

    // One CBC step: enciphering XORs the block with `chain` first and then makes the cipher block
    // the new chain; deciphering deciphers, XORs with `chain`, and keeps the cipher block.
    void CipherBlockCBC(quint8 *block, std::array<quint8, 16> &chain);

private:
    bool FEncipher;
};

// DES (8-byte key; parity bits ignored).
class TDESContext : public TEvpBlockCipher
{
public:
    TDESContext(const QByteArray &key, bool encipher);
};

// Two-key triple DES, EDE: K1 = key bytes 0-7, K2 = bytes 8-15.
class TTripleDESContext : public TEvpBlockCipher
{
public:
    TTripleDESContext(const QByteArray &key, bool encipher);
};

// The program's Blowfish: published key schedule and tables, but the round function always
// reads the halves the block had on entry. Files made with it need exactly this transformation.
class TBlowfishContext : public TBlockCipher
{
public:
    // `key` holds 16 bytes.
    TBlowfishContext(const QByteArray &key, bool encipher);
    ~TBlowfishContext() override;

    int BlockSize() const override { return 8; }
    void CipherBlocks(quint8 *data, qint64 count) override;

    // The block transformation on the two little-endian words of a block.
    void EncryptWords(quint32 &left, quint32 &right) const;
    void DecryptWords(quint32 &left, quint32 &right) const;

private:
    quint32 F(quint32 x) const;

    std::array<quint32, 18> FP;
    std::array<std::array<quint32, 256>, 4> FS;
    bool FEncipher;
};

// The 128-bit Feistel cipher inside PiDigest; only enciphering is ever needed.
class TDigestBlockCipher
{
public:
    // `key` holds 16 bytes; `rounds` is clamped to 4..16.
    TDigestBlockCipher(const quint8 *key, int rounds);
    ~TDigestBlockCipher();

    void EncryptBlock(quint8 *block) const;

private:
    std::array<quint32, 32> FSubkeys;
    int FRounds;
};
