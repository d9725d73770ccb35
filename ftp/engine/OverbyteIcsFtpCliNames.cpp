#include "ftp/engine/OverbyteIcsFtpCliNames.h"

#include "ftp/engine/OverbyteIcsFtpCliReply.h"
#include "platform/core/RemoteNameBytes.h"

namespace {

TKeptNameBytes &KeptNames()
{
    static TKeptNameBytes names;
    return names;
}

// A piece of a command line in the code page; where the code page has no byte for one of its
// characters (it would go as "?", and two names would become one), the piece goes as UTF-8,
// which the name rule reads back as the same name.
QByteArray EncodePiece(const QString &text, unsigned codePage, bool &utf8)
{
    QByteArray bytes = FtpEncodeLine(text, codePage);
    if (codePage == 65001 || FtpDecodeLine(bytes, codePage, false) == text)
        return bytes;
    utf8 = true;
    return text.toUtf8();
}

} // namespace

bool FtpIsAscii(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString FtpDecodeName(const QByteArray &bytes, unsigned codePage)
{
    if (IsValidUtf8(bytes))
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
    bool utf8 = false;
    KeptNames().Remember(name, bytes, EncodePiece(name, codePage, utf8));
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
        if (!FtpIsAscii(component))
            FtpRememberNameBytes(FtpDecodeName(component, codePage), component, codePage);
}

QByteArray FtpEncodeCommandLine(const QString &line, unsigned codePage, bool *utf8)
{
    const TKeptNameBytes &kept = KeptNames();
    const bool anyKept = !kept.IsEmpty();
    bool outside = false;
    QByteArray result;
    qsizetype start = 0;
    while (start <= line.size()) {
        qsizetype end = line.indexOf(u'/', start);
        if (end < 0)
            end = line.size();
        // The longest tail of the component that is a kept name: the whole component, or what
        // follows one of its blanks ("RETR name", "MFMT 20240101000000 name").
        qsizetype from = start;
        std::optional<QByteArray> found;
        while (anyKept && from < end) {
            found = kept.Find(line.mid(from, end - from));
            if (found)
                break;
            const qsizetype blank = line.indexOf(u' ', from);
            if (blank < 0 || blank >= end)
                break;
            from = blank + 1;
        }
        if (found) {
            result += EncodePiece(line.mid(start, from - start), codePage, outside);
            result += *found;
        } else {
            result += EncodePiece(line.mid(start, end - start), codePage, outside);
        }
        if (end == line.size())
            break;
        result += '/';
        start = end + 1;
    }
    if (utf8)
        *utf8 = outside;
    return result;
}

bool FtpBreaksCommandLine(const QString &line)
{
    return line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(0));
}
