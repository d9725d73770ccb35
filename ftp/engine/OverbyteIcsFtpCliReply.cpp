/*
 * Turns control-connection bytes into text lines and reply codes, and command text back into
 * bytes. Buffered bytes leave through Next one line at a time, FtpDecodeLine turns them into text,
 * and Classify decides whether the reply is complete, using FtpReplyNumber for the number at its
 * start. The reader's unread bytes and the tracker's open multi-line code last between calls, so
 * lines must reach the tracker in the order they arrived.
 */
#include "ftp/engine/OverbyteIcsFtpCliReply.h"

#include "platform/core/AnsiCodePage.h"
#include "platform/core/RemoteNameBytes.h"

#include <QStringDecoder>
#include <QStringEncoder>

TFtpReplyReader::TResult TFtpReplyReader::Next(QByteArray &line)
{
    qsizetype end = -1;
    qsizetype cut = -1;
    for (qsizetype i = 0; i < FBuffer.size(); ++i) {
        const char c = FBuffer.at(i);
        // The scan stops at the first line end, so a NUL behind it is met only by a later call.
        // The buffer stays as it is, so the result repeats until Clear.
        if (c == '\0')
            return TResult::HasNul;
        if (c != '\n')
            continue;
        if (FAcceptLF) {
            end = i;
            cut = i;
            break;
        }
        if (i > 0 && FBuffer.at(i - 1) == '\r') {
            end = i;
            cut = i - 1;
            break;
        }
    }
    if (end < 0)
        return FBuffer.size() > MaxLineLength ? TResult::TooLong : TResult::NeedMore;
    if (cut > MaxLineLength)
        return TResult::TooLong;
    line = FBuffer.left(cut);
    // In LF mode the CR is still part of the cut: "220 ok\r\n" gives cut 7, and dropping the CR
    // leaves 6 bytes.
    while (!line.isEmpty() && (line.endsWith('\r') || line.endsWith('\n')))
        line.chop(1);
    FBuffer.remove(0, end + 1);
    return TResult::Line;
}

bool FtpReplyNumber(const QString &line, int &code, bool &continued)
{
    qsizetype i = 0;
    while (i < line.size() && line.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < line.size() && (line.at(i) == u'-' || line.at(i) == u'+')) {
        negative = line.at(i) == u'-';
        ++i;
    }
    const qsizetype first = i;
    qint64 value = 0;
    while (i < line.size() && line.at(i) >= u'0' && line.at(i) <= u'9') {
        // Absurdly long numbers saturate instead of overflowing.
        value = qMin<qint64>(value * 10 + (line.at(i).unicode() - u'0'), 1000000000);
        ++i;
    }
    // The outputs are written only on success; "226-Hi" gives code 226 with continued true.
    if (i == first)
        return false;
    code = static_cast<int>(negative ? -value : value);
    continued = i < line.size() && line.at(i) == u'-';
    return true;
}

TFtpReplyTracker::TKind TFtpReplyTracker::Classify(const QString &line, int &code)
{
    if (FMultiCode >= 0) {
        // The code alone on its line ends the reply too.
        const QString number = QString::number(FMultiCode);
        // Compared as text: while 226 is open, "226 done" ends the reply, but "226-more", "226x"
        // and " 226 done" do not.
        if (line != number && !line.startsWith(number + u' '))
            return TKind::Continuation;
        code = FMultiCode;
        FMultiCode = -1;
        return TKind::Final;
    }
    bool continued = false;
    if (!FtpReplyNumber(line, code, continued))
        return TKind::Text;
    if (continued) {
        // -1 means that no reply is open, so a negative number such as "-5-" cannot open one and
        // counts as text.
        FMultiCode = code < 0 ? -1 : code;
        return FMultiCode < 0 ? TKind::Text : TKind::Continuation;
    }
    return TKind::Final;
}

namespace {

QByteArray CodePageName(unsigned codePage)
{
    return "windows-" + QByteArray::number(codePage);
}

} // namespace

QString FtpDecodeLine(const QByteArray &bytes, unsigned codePage, bool autoDetect)
{
    if (codePage == 65001 || (autoDetect && IsMultiByteUtf8(bytes)))
        return QString::fromUtf8(bytes);
    if (codePage == 0 || codePage == 1252)
        return AnsiCodePage::decode(bytes);
    QStringDecoder decoder(CodePageName(codePage).constData());
    if (!decoder.isValid())
        return AnsiCodePage::decode(bytes);
    return decoder.decode(bytes);
}

QByteArray FtpEncodeLine(const QString &text, unsigned codePage)
{
    // There is no detection here: a peer whose lines were detected as UTF-8 still gets the given
    // code page unless that is 65001.
    if (codePage == 65001)
        return text.toUtf8();
    if (codePage == 0 || codePage == 1252)
        return AnsiCodePage::encode(text);
    QStringEncoder encoder(CodePageName(codePage).constData());
    if (!encoder.isValid())
        return AnsiCodePage::encode(text);
    return encoder.encode(text);
}
