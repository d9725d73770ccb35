// Enciphered files: the 9-byte header and the block loop of the method.
#include "engine/hashtools.h"

#include "engine/LbCipher.h"
#include "engine/LbProcBlockLoop.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <sys/stat.h>

namespace {

bool CipherFileBlocks(const TCipherState &state, QIODevice &source, QIODevice &target,
                      const TCryptProgressEvent &progress, bool encipher)
{
    const std::unique_ptr<TBlockCipher> cipher = MakeMethodCipher(state, encipher);
    if (!cipher)
        return true;
    TBlockLoopProgress loopProgress;
    if (progress) {
        loopProgress = [&progress](qint64 block, qint64 total) {
            bool cancel = false;
            progress(nullptr, block, cancel, total);
            return !cancel;
        };
    }
    return CipherBlockStream(source, target, *cipher, encipher, QStringLiteral("Invalid File Format"), loopProgress);
}

// On Linux nothing stops a file from being opened for reading and writing at once, so writing a
// target that is the source (another name, a link) would destroy the source: refuse it.
bool isSameFile(const QString &a, const QString &b)
{
    struct stat first{};
    struct stat second{};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

bool EncryptFileStream(const TCipherState &state, QIODevice &source, QIODevice &target,
                       const TCryptProgressEvent &progress)
{
    return CipherFileBlocks(state, source, target, progress, true);
}

bool DecryptFileStream(const TCipherState &state, QIODevice &source, QIODevice &target,
                       const TCryptProgressEvent &progress)
{
    return CipherFileBlocks(state, source, target, progress, false);
}

// Both operations write the target under a temporary name and rename it only when complete, so a
// failed or cancelled run never leaves a partial file, and an older target survives it.
bool EncryptLocalFile(const QString &source, const QString &target, const QString &passPhrase,
                      const TCryptProgressEvent &progress, TEncryptionMethod method)
{
    if (CipherBlockSize(method) == 0)
        return false;
    try {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly) || isSameFile(source, target))
            return false;
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        TCipherState state;
        InitCipher(state, method, passPhrase);
        quint8 header[kEncryptedFileHeaderSize];
        header[0] = static_cast<quint8>(method);
        qToLittleEndian<qint64>(in.size(), header + 1);
        WriteStreamBytes(out, header, kEncryptedFileHeaderSize);
        return EncryptFileStream(state, in, out, progress) && out.commit();
    } catch (const std::exception &) {
        return false;
    }
}

bool DecryptLocalFile(const QString &source, const QString &target, const QString &passPhrase,
                      const TCryptProgressEvent &progress, TEncryptionMethod method)
{
    const qint64 blockSize = CipherBlockSize(method);
    if (blockSize == 0)
        return false;
    try {
        QFile in(source);
        quint8 header[kEncryptedFileHeaderSize];
        if (!in.open(QIODevice::ReadOnly) || in.read(reinterpret_cast<char *>(header), kEncryptedFileHeaderSize)
                != kEncryptedFileHeaderSize || header[0] != static_cast<quint8>(method))
            return false;
        // A body that does not fit the plain size was cut or damaged; deciphering it would give a
        // wrong file reported as a good one.
        const qint64 plainSize = qFromLittleEndian<qint64>(header + 1);
        const qint64 bodySize = in.size() - kEncryptedFileHeaderSize;
        if (plainSize < 0 || bodySize % blockSize != 0 || bodySize / blockSize != plainSize / blockSize + 1)
            return false;
        if (isSameFile(source, target))
            return false;
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        TCipherState state;
        InitCipher(state, method, passPhrase);
        return DecryptFileStream(state, in, out, progress) && out.pos() == plainSize && out.commit();
    } catch (const std::exception &) {
        return false;
    }
}
