/*
 * Turns a key tree into hive text and back. Parse cuts the bytes into lines, decodes each by
 * itself and hands it to the key or value parser, which share one pointer to the key opened last.
 * The parsers report by returned text: an empty reason means success, and the first other one ends
 * the reading with its line number. Format walks the tree in the opposite direction and writes
 * what Parse accepts, with NeedsEscape deciding which characters appear as code units.
 */
#include "platform/registry/RegistryText.h"

#include "platform/core/StrUtils.h"
#include "platform/registry/RegistryKey.h"

#include <QStringDecoder>

namespace RegistryText {

const char Signature[] = "ORVO-FTP Registry 1";

namespace {

const QString DwordPrefix = QStringLiteral("dword:");

// Reads Count hex digits at Pos; false when there are fewer.
bool readHex(const QString &line, qsizetype pos, int count, quint32 &value)
{
    // Pos is a copy here, so the callers move past the digits themselves, and only after success.
    if (pos + count > line.size())
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = HexDigitValue(line[pos + i]);
        if (digit < 0)
            return false;
        // Each digit shifts the earlier ones up by four bits: "000a" gives 10, and eight digits
        // just fill the 32 bits.
        value = value << 4 | static_cast<quint32>(digit);
    }
    return true;
}

void appendQuoted(QString &out, const QString &text)
{
    out.append(u'"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\\' || ch == u'"') {
            out.append(u'\\');
            out.append(ch);
        } else if (NeedsEscape(text, i)) {
            out.append(QStringLiteral("\\u%1").arg(uint(ch.unicode()), 4, 16, QLatin1Char('0')));
        } else {
            out.append(ch);
        }
    }
    out.append(u'"');
}

// Reads a quoted text starting at Pos (which holds the opening quote) and leaves Pos after the
// closing quote. Returns the reason when the text is damaged.
QString readQuoted(const QString &line, qsizetype &pos, QString &text)
{
    text.clear();
    ++pos;
    while (pos < line.size()) {
        const QChar ch = line[pos++];
        if (ch == u'"')
            return QString();
        if (ch != u'\\') {
            text.append(ch);
            continue;
        }
        // A backslash as the last character has nothing to escape and counts as unterminated text.
        if (pos >= line.size())
            break;
        const QChar escaped = line[pos++];
        if (escaped == u'\\' || escaped == u'"') {
            text.append(escaped);
        } else if (escaped == u'u') {
            quint32 unit = 0;
            if (!readHex(line, pos, 4, unit))
                return QStringLiteral("bad \\u escape");
            // The unit is appended as it is, without pairing surrogates, so that a lone one comes
            // back unchanged.
            text.append(QChar(static_cast<char16_t>(unit)));
            pos += 4;
        } else {
            return QStringLiteral("unknown escape \\%1").arg(escaped);
        }
    }
    return QStringLiteral("unterminated text");
}

QString parseKeyLine(const QString &line, RegistryKey &root, RegistryKey *&current)
{
    if (line.size() < 2 || !line.endsWith(u']'))
        return QStringLiteral("key line without closing bracket");
    const QString path = line.mid(1, line.size() - 2);
    // Empty parts are kept on purpose: a doubled backslash gives an empty name, which the check
    // below rejects. "[]" gives no names and so selects the root.
    const QStringList names = path.isEmpty() ? QStringList() : path.split(u'\\');
    for (const QString &name : names) {
        if (!RegistryKey::IsValidKeyName(name))
            return QStringLiteral("invalid key name");
    }
    // Reached only when all names have passed, so a damaged key line creates no keys. A key listed
    // twice is opened again and its values are merged.
    current = root.CreatePath(names);
    return QString();
}

QString parseValueLine(const QString &line, RegistryKey *current)
{
    if (!current)
        return QStringLiteral("value outside a key");
    RegistryValue value;
    qsizetype pos = 0;
    QString reason = readQuoted(line, pos, value.Name);
    if (!reason.isEmpty())
        return reason;
    if (pos >= line.size() || line[pos] != u'=')
        return QStringLiteral("missing \"=\" after the value name");
    ++pos;
    if (pos < line.size() && line[pos] == u'"') {
        value.DataType = rdString;
        reason = readQuoted(line, pos, value.Text);
        if (!reason.isEmpty())
            return reason;
    } else if (QStringView(line).mid(pos).startsWith(DwordPrefix)) {
        value.DataType = rdInteger;
        pos += DwordPrefix.size();
        if (!readHex(line, pos, 8, value.Number))
            return QStringLiteral("a dword needs eight hex digits");
        pos += 8;
    } else {
        return QStringLiteral("unknown value type");
    }
    // The whole line is checked before the value is stored, so a damaged line leaves the key
    // unchanged. When a name appears twice in a key, the later data wins.
    if (pos != line.size())
        return QStringLiteral("text after the value");
    current->SetValue(value);
    return QString();
}

} // namespace

bool NeedsEscape(const QString &text, qsizetype index)
{
    const QChar ch = text[index];
    const char16_t c = ch.unicode();
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    // A surrogate is fine only beside its partner. Alone it has no UTF-8 form, and toUtf8 in
    // Format would lose it.
    if (ch.isHighSurrogate())
        return index + 1 >= text.size() || !text[index + 1].isLowSurrogate();
    if (ch.isLowSurrogate())
        return index == 0 || !text[index - 1].isHighSurrogate();
    return false;
}

QString Parse(const QByteArray &data, RegistryKey &root)
{
    // Text of nothing but white space counts as empty too, and needs no signature.
    if (data.trimmed().isEmpty())
        return QString();
    RegistryKey *current = nullptr;
    qsizetype start = 0;
    // The bound includes data.size(), so text ending in a line feed yields one last empty line,
    // which is skipped.
    for (int lineNumber = 1; start <= data.size(); ++lineNumber) {
        // Cutting before decoding is sound because in UTF-8 the line feed byte is never part of a
        // longer character. An encoding error thus stays with its own line number.
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArrayView bytes(data.constData() + start, end - start);
        start = end + 1;
        if (bytes.endsWith('\r'))
            bytes.chop(1);

        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = decoder.decode(bytes);
        QString reason;
        // A byte order mark would otherwise make the comparison with the signature fail.
        if (lineNumber == 1 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (decoder.hasError())
            reason = QStringLiteral("not UTF-8");
        else if (lineNumber == 1)
            reason = line == QLatin1String(Signature) ? QString() : QStringLiteral("not a registry file");
        else if (line.trimmed().isEmpty() || line.startsWith(u';'))
            continue;
        else if (line.startsWith(u'['))
            reason = parseKeyLine(line, root, current);
        else if (line.startsWith(u'"'))
            reason = parseValueLine(line, current);
        else
            reason = QStringLiteral("unreadable line");
        if (!reason.isEmpty())
            return QStringLiteral("line %1: %2").arg(lineNumber).arg(reason);
    }
    return QString();
}

QByteArray Format(const RegistryKey &root)
{
    QString out = QLatin1String(Signature) + u'\n';
    QStringList path;
    // Keys without values still get their line, so that they exist again after reading. Parents
    // come first, each with its full path.
    root.Walk([&out](const RegistryKey &key, const QStringList &names) {
        // The root needs a line of its own only when it holds values.
        if (names.isEmpty() && !key.HasValues())
            return;
        out.append(u'\n');
        out.append(u'[' + names.join(u'\\') + QStringLiteral("]\n"));
        key.ForEachValue([&out](const RegistryValue &value) {
            appendQuoted(out, value.Name);
            out.append(u'=');
            // The number is padded to the eight digits that parseValueLine demands: 10 becomes
            // 0000000a. Any type other than rdInteger is written as quoted text.
            if (value.DataType == rdInteger)
                out.append(DwordPrefix + QStringLiteral("%1").arg(value.Number, 8, 16, QLatin1Char('0')));
            else
                appendQuoted(out, value.Text);
            out.append(u'\n');
        });
    }, path);
    return out.toUtf8();
}

} // namespace RegistryText
