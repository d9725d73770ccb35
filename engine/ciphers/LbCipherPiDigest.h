#pragma once
// PiDigest, the program's 2048-bit digest, and the key derivation every cipher key comes from.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>

// The running state of one digest.
struct TPiDigestContext
{
    quint32 DigestIndex = 0;
    std::array<quint8, 256> Digest{};
    quint32 KeyIndex = 0;
    std::array<quint32, 4> Key{};
};

void InitPiDigest(TPiDigestContext &context);
void UpdatePiDigest(TPiDigestContext &context, const void *data, qint64 size);

// The first min(n, 256) bytes of the digest. The context is consumed by this call.
QByteArray FinalizePiDigest(TPiDigestContext &context, int n);

// The digest of `data` in one call.
QByteArray PiDigest(const QByteArray &data, int n);

// A cipher key: the first n bytes of the PiDigest of the pass phrase's bytes in the ANSI code page.
QByteArray DeriveCipherKey(int n, const QString &passPhrase);
