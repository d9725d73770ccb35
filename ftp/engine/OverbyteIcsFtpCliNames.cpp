#include "ftp/engine/OverbyteIcsFtpCliNames.h"

#include "ftp/engine/OverbyteIcsFtpCliReply.h"
#include "platform/core/AnsiCodePage.h"

#include <QHash>
#include <QReadWriteLock>

namespace {

// A bound on the memory of a program that lists huge folders: past it the names start afresh
// (a name listed again is kept again).
constexpr qsizetype kMaxKeptNames = 200000;

struct TKeptNames
{
    QReadWriteLock Lock;
    QHash<QString, QByteArray> Bytes;
};

TKeptNames &KeptNames()
{
    static TKeptNames names;
    return names;
}

bool IsAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

bool FtpIsValidUtf8(const QByteArray &bytes)
{
    return IsAscii(bytes) || IsMultiByteUtf8(bytes);
}

QString FtpDecodeName(const QByteArray &bytes, unsigned codePage)
{
    if (FtpIsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return FtpDecodeLine(bytes, codePage == 65001 ? 0 : codePage, false);
}

QByteArray FtpNameBytes(const QString &name, bool utf8, unsigned codePage)
{
    if (utf8)
        return name.toUtf8();
    return FtpEncodeLine(name, codePage == 65001 ? 0 : codePage);
}

void FtpRememberNameBytes(const QString &name, const QByteArray &bytes, unsigned codePage)
{
    if (name.isEmpty() || name.contains(u'/'))
        return;
    TKeptNames &kept = KeptNames();
    const bool same = FtpEncodeLine(name, codePage) == bytes;
    QWriteLocker lock(&kept.Lock);
    if (same) {
        kept.Bytes.remove(name);
        return;
    }
    if (kept.Bytes.size() >= kMaxKeptNames)
        kept.Bytes.clear();
    kept.Bytes.insert(name, bytes);
}

void FtpRememberReplyPath(const QByteArray &reply, unsigned codePage)
{
    if (!reply.startsWith("257"))
        return;
    const qsizetype first = reply.indexOf('"');
    const qsizetype last = reply.lastIndexOf('"');
    if (first < 0 || last <= first)
        return;
    QByteArray path = reply.mid(first + 1, last - first - 1);
    path.replace("\"\"", "\"");
    for (const QByteArray &component : path.split('/'))
        if (!IsAscii(component))
            FtpRememberNameBytes(FtpDecodeName(component, codePage), component, codePage);
}

QByteArray FtpEncodeCommandLine(const QString &line, unsigned codePage)
{
    TKeptNames &kept = KeptNames();
    QReadLocker lock(&kept.Lock);
    if (kept.Bytes.isEmpty())
        return FtpEncodeLine(line, codePage);
    QByteArray result;
    qsizetype start = 0;
    while (start <= line.size()) {
        qsizetype end = line.indexOf(u'/', start);
        if (end < 0)
            end = line.size();
        // The longest tail of the component that is a kept name: the whole component, or what
        // follows one of its blanks ("RETR name", "MFMT 20240101000000 name").
        qsizetype from = start;
        auto found = kept.Bytes.constEnd();
        while (from < end) {
            found = kept.Bytes.constFind(line.mid(from, end - from));
            if (found != kept.Bytes.constEnd())
                break;
            const qsizetype blank = line.indexOf(u' ', from);
            if (blank < 0 || blank >= end)
                break;
            from = blank + 1;
        }
        if (found != kept.Bytes.constEnd()) {
            result += FtpEncodeLine(line.mid(start, from - start), codePage);
            result += found.value();
        } else {
            result += FtpEncodeLine(line.mid(start, end - start), codePage);
        }
        if (end == line.size())
            break;
        result += '/';
        start = end + 1;
    }
    return result;
}

bool FtpBreaksCommandLine(const QString &line)
{
    return line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(0));
}
