// Enciphered files: the 9-byte header and the block loop of the method.
#include "engine/ciphers/hashtools.h"

#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbProcBlockLoop.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <functional>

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

// Opens the source, lets `check` look at it (a header to read), refuses a target that is the
// source, and runs `work` with the cipher keyed from the pass phrase into the target. The target
// is written under a temporary name and renamed only when `work` succeeded, so a failed or
// cancelled run never leaves a partial file, and an older target survives it.
bool cipherLocalFile(const QString &source, const QString &target, const QString &passPhrase,
                     TEncryptionMethod method, const std::function<bool(QFile &in)> &check,
                     const std::function<bool(const TCipherState &, QFile &in, QSaveFile &out)> &work)
{
    try {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly) || !check(in) || isSameFile(source, target))
            return false;
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        TCipherState state;
        InitCipher(state, method, passPhrase);
        return work(state, in, out) && out.commit();
    } catch (const std::exception &) {
        return false;
    }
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

bool EncryptLocalFile(const QString &source, const QString &target, const QString &passPhrase,
                      const TCryptProgressEvent &progress, TEncryptionMethod method)
{
    if (CipherBlockSize(method) == 0)
        return false;
    return cipherLocalFile(
        source, target, passPhrase, method, [](QFile &) { return true; },
        [&](const TCipherState &state, QFile &in, QSaveFile &out) {
            quint8 header[kEncryptedFileHeaderSize];
            header[0] = static_cast<quint8>(method);
            qToLittleEndian<qint64>(in.size(), header + 1);
            WriteStreamBytes(out, header, kEncryptedFileHeaderSize);
            return EncryptFileStream(state, in, out, progress);
        });
}

bool DecryptLocalFile(const QString &source, const QString &target, const QString &passPhrase,
                      const TCryptProgressEvent &progress, TEncryptionMethod method)
{
    const qint64 blockSize = CipherBlockSize(method);
    if (blockSize == 0)
        return false;
    qint64 plainSize = 0;
    return cipherLocalFile(
        source, target, passPhrase, method,
        [&](QFile &in) {
            quint8 header[kEncryptedFileHeaderSize];
            if (in.read(reinterpret_cast<char *>(header), kEncryptedFileHeaderSize) != kEncryptedFileHeaderSize
                || header[0] != static_cast<quint8>(method))
                return false;
            // A body that does not fit the plain size was cut or damaged; deciphering it would
            // give a wrong file reported as a good one.
            plainSize = qFromLittleEndian<qint64>(header + 1);
            const qint64 bodySize = in.size() - kEncryptedFileHeaderSize;
            return plainSize >= 0 && bodySize % blockSize == 0 && bodySize / blockSize == plainSize / blockSize + 1;
        },
        [&](const TCipherState &state, QFile &in, QSaveFile &out) {
            return DecryptFileStream(state, in, out, progress) && out.pos() == plainSize;
        });
}
