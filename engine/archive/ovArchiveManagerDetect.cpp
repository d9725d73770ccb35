// Telling archive kinds apart by their first and last bytes.
#include "engine/archive/ovArchiveManager.h"

#include "engine/globals/OrvoGlobalsNames.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/GzipFile.h"

#include <QtEndian>

namespace {

constexpr int kTarBlock = 512;
// The end-of-central-directory record is 22 bytes plus a comment of up to 64 KiB.
constexpr qint64 kZipTail = 22 + 65535;

bool startsWith(const QByteArray &data, const char *signature, int length)
{
    return data.size() >= length && memcmp(data.constData(), signature, length) == 0;
}

// The numbers of this disk and of the disk holding the central directory, from the end record of
// a zip; false when the tail holds none.
bool zipEndRecord(const QByteArray &tail, quint16 &disk, quint16 &directoryDisk)
{
    for (qsizetype at = tail.lastIndexOf(QByteArrayLiteral("PK\x05\x06")); at >= 0;
         at = at > 0 ? tail.lastIndexOf(QByteArrayLiteral("PK\x05\x06"), at - 1) : -1) {
        if (at + 22 > tail.size())
            continue;
        const auto *record = reinterpret_cast<const uchar *>(tail.constData() + at);
        // The comment must end where the file does.
        if (at + 22 + qFromLittleEndian<quint16>(record + 20) != tail.size())
            continue;
        disk = qFromLittleEndian<quint16>(record + 4);
        directoryDisk = qFromLittleEndian<quint16>(record + 6);
        return true;
    }
    return false;
}

// A tar header block: the "ustar" magic, or a checksum that matches (old tar).
bool isTarHeader(const QByteArray &block)
{
    if (block.size() < kTarBlock || block[0] == '\0')
        return false;
    if (block.mid(257, 5) == "ustar")
        return true;
    qint64 sum = 0;
    for (int i = 0; i < kTarBlock; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : quint8(block[i]);
    bool ok = false;
    const qint64 stored = block.mid(148, 8).trimmed().replace('\0', "").toLongLong(&ok, 8);
    return ok && stored == sum;
}

TAbArchiveType zipType(const QByteArray &head, const QByteArray &tail)
{
    quint16 disk = 0;
    quint16 directoryDisk = 0;
    const bool hasEnd = zipEndRecord(tail, disk, directoryDisk);
    if (startsWith(head, "PK\x07\x08", 4) || startsWith(head, "PK00", 4) || (hasEnd && (disk != 0 || directoryDisk != 0)))
        return atSpannedZip;
    if (startsWith(head, "PK\x03\x04", 4) || startsWith(head, "PK\x05\x06", 4))
        return atZip;
    // A program in front of the zip data: a Windows or a Linux executable.
    if (hasEnd && (startsWith(head, "MZ", 2) || startsWith(head, "\x7F" "ELF", 4)))
        return atSelfExtZip;
    return atUnknown;
}

bool loadsAsCab(const QString &name)
{
    try {
        TArchiveReader reader(name, TArchiveReader::TFormat::Cab);
        TArchiveEntry entry;
        reader.Next(entry);
        return true;
    } catch (const EArchiveError &) {
        return false;
    }
}

} // namespace

TAbArchiveType DetectArchiveType(QIODevice &stream, const QString &name)
{
    const qint64 size = stream.size();
    stream.seek(0);
    const QByteArray head = stream.read(64 * 1024);
    stream.seek(std::max<qint64>(0, size - kZipTail));
    const QByteArray tail = stream.read(kZipTail);
    stream.seek(0);

    if (const TAbArchiveType type = zipType(head, tail); type != atUnknown)
        return type;
    if (isTarHeader(head.left(kTarBlock)))
        return atTar;
    if (startsWith(head, "\x1F\x8B", 2))
        return isTarHeader(GunzipHead(head, kTarBlock)) ? atGzippedTar : atGzip;
    return loadsAsCab(name) ? atCab : atUnknown;
}

bool IsGzipName(const QString &name)
{
    const QString extension = ExtractFileExt(name).toUpper();
    return extension == QLatin1String(".GZ") || extension == QLatin1String(".TGZ");
}

bool IsTarName(const QString &name)
{
    return ExtractFileExt(name).toUpper() == QLatin1String(".TAR");
}
