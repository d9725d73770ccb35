/*
 * Reads a whole file into memory, decodes it, drops surplus white space in one pass and writes the
 * rest back in the encoding it was read with. The read is complete before the target is opened, so
 * a source that cannot be read leaves the target untouched.
 */
#include "engine/globals/OrvoGlobalsTextFile.h"

#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "platform/core/AnsiCodePage.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

// The encoding named by a byte-order mark, else UTF-8.
QStringConverter::Encoding detectEncoding(const QByteArray &data)
{
    if (data.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (data.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    return QStringConverter::Utf8;
}

// Compares each character with last, the one written most recently, not the one read. With tabs
// on, "a", two tabs, "b" becomes "a b": the second tab finds the blank already written. With
// returns on, CR LF CR LF becomes one LF, since the first CR writes it and the other three find it
// there.
QString optimized(const QString &text)
{
    const TSettingsPtr settings = ThreadSettings();
    const bool tabs = settings->g_HC_Tabs;
    const bool returns = settings->g_HC_Returns;
    const bool spaces = settings->g_HC_Spaces;
    QString result;
    result.reserve(text.size());
    QChar last;
    for (const QChar ch : text) {
        if (ch == u'\t' && tabs) {
            if (last != u' ')
                result += (last = u' ');
        } else if ((ch == u'\n' || ch == u'\r') && returns) {
            if (last != u'\n')
                result += (last = u'\n');
        } else if (ch == u' ' && spaces && last == u' ') {
            continue;
        } else {
            result += (last = ch);
        }
    }
    return result;
}

} // namespace

double OptimizeTextFile(const QString &Source, const QString &Target)
{
    QFile source(Source);
    if (!source.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return -1;

    // The mark is kept as the first character and so written back as it was read. Bytes that do
    // not decode are read in the ANSI code page, which reads any byte.
    std::optional<QStringConverter::Encoding> encoding = detectEncoding(data);
    QString text;
    {
        QStringDecoder decoder(*encoding, QStringConverter::Flag::ConvertInitialBom);
        text = decoder.decode(data);
        if (decoder.hasError())
            encoding.reset();
    }
    if (!encoding)
        text = AnsiCodePage::decode(data);

    const QString result = optimized(text);
    QByteArray bytes;
    if (encoding) {
        // The default flags write no mark of their own, so the one kept in the text is not
        // doubled.
        QStringEncoder encoder(*encoding, QStringConverter::Flag::Default);
        bytes = encoder.encode(result);
    } else {
        bytes = AnsiCodePage::encode(result);
    }

    QFile target(Target);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(bytes) != bytes.size()
        || !target.flush())
        return -1;
    target.close();
    // An empty source is turned away before the division by its size.
    if (target.error() != QFileDevice::NoError || data.isEmpty())
        return -1;
    // 1000 bytes shrunk to 800 give 0.8.
    return double(bytes.size()) / double(data.size());
}
