// The program's own gzip header check and the gunzip loop over zlib's gzip file functions.
#include "engine/archive/ovArchiveManagerSteps.h"

#include "engine/archive/ovArchiveManagerTarget.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "platform/archive/GzipFile.h"

#include <QFile>

namespace {

// RFC 1952 flag bits.
constexpr quint8 kExtraField = 0x04;
constexpr quint8 kStoredName = 0x08;
constexpr quint8 kComment = 0x10;
constexpr quint8 kReservedFlags = 0xE0;

[[noreturn]] void badHeader(const QString &archive, const char *why)
{
    // Both values go into one arg call, so a "%2" inside the archive's own name is not taken for a
    // placeholder.
    throw EArchiveError(QStringLiteral("\"%1\" is no usable gzip file: %2").arg(archive, QString::fromLatin1(why)));
}

// The zero-terminated text at the file's position; false when the file ends inside it.
bool readText(QFile &file, QByteArray &text)
{
    text.clear();
    char ch;
    while (file.getChar(&ch)) {
        if (ch == '\0')
            return true;
        text.append(ch);
    }
    return false;
}

} // namespace

// Reads the optional fields in the order the format fixes, because each one starts where the one
// before it ends and none can be found by itself.
void CheckGzipHeader(const QString &archive)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        throw EArchiveError(QStringLiteral("Cannot open \"%1\": %2").arg(archive, file.errorString()));
    const QByteArray fixed = file.read(10);
    if (fixed.size() < 10 || quint8(fixed[0]) != 0x1F || quint8(fixed[1]) != 0x8B)
        badHeader(archive, "no gzip signature");
    if (fixed[2] != 8)
        badHeader(archive, "unknown compression method");
    const quint8 flags = quint8(fixed[3]);
    if (flags & kReservedFlags)
        badHeader(archive, "unknown header flags");
    if (flags & kExtraField) {
        const QByteArray length = file.read(2);
        if (length.size() < 2)
            badHeader(archive, "the header is cut short");
        // Low byte first: the bytes 0x05 0x01 give 5 + 256 = 261. The casts to quint8 keep bytes
        // above 0x7F from turning negative.
        const qint64 extra = quint8(length[0]) | (quint8(length[1]) << 8);
        // 12 is the ten fixed bytes plus the two length bytes. The test is needed because the
        // result of seek is not looked at, and a file may be positioned past its end.
        if (extra + 12 > file.size())
            badHeader(archive, "the header is cut short");
        file.seek(file.pos() + extra);
    }
    // The text is dropped; it is read only to move past the field and to notice a file that ends
    // inside it.
    QByteArray text;
    if ((flags & kStoredName) && !readText(file, text))
        badHeader(archive, "the header is cut short");
    if ((flags & kComment) && !readText(file, text))
        badHeader(archive, "the header is cut short");
}

QString GunzippedName(const QString &archive)
{
    const QString name = ExtractFileNameNoExt(archive);
    if (name.isEmpty())
        throw EArchiveError(QStringLiteral("\"%1\" gives no name for the unpacked file").arg(archive));
    return name;
}

void GunzipInto(const QString &archive, const QString &folder, const QString &name, const TUnpackQuestions &questions)
{
    TGzipReader reader(archive);
    // WriteFile calls the reader only while it runs, so holding it by reference is enough. No time
    // is passed, so the file keeps the time of its writing.
    TArchiveTargetFolder(folder, questions).WriteFile(name, [&reader](char *buffer, qint64 size) { return reader.Read(buffer, size); });
}
