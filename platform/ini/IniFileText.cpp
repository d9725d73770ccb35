/*
 * Turns the bytes of an ini file into an ordered list of sections with their entries, and back.
 * Parse stops at the first line it cannot accept and reports it, leaving in the list what it had
 * read so far. Format writes the list without checking it, so names and values have to pass the
 * Check functions before they are stored. Parse and those functions all answer with an empty
 * string when nothing is wrong.
 */
#include "platform/ini/IniFileText.h"

#include "platform/core/AnsiCodePage.h"

#include <QStringDecoder>

namespace {

bool isBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t';
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

bool isQuote(QChar ch)
{
    return ch == u'"' || ch == u'\'';
}

// The size test keeps a lone quote character from counting as both the opening and the closing
// one.
bool isQuoted(const QString &value)
{
    return value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
}

bool hasLineBreakOrNul(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

// Bytes that are not valid UTF-8 are decoded again as a whole in the ANSI code page, so one bad
// sequence changes how the entire file is read.
QString decode(const QByteArray &data)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        return AnsiCodePage::decode(data);
    return text;
}

// Returns the first match, ignoring case, or null. The pointer leads into the list and is good
// only until the list grows, shrinks or is copied. As a template it serves both the const and the
// plain Find methods.
template <typename List>
auto findByName(List &list, const QString &name) -> decltype(list.data())
{
    for (auto &item : list) {
        if (item.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

} // namespace

IniEntry *IniSection::Find(const QString &name)
{
    return findByName(Entries, name);
}

const IniEntry *IniSection::Find(const QString &name) const
{
    return findByName(Entries, name);
}

IniSection *IniSections::Find(const QString &name)
{
    return findByName(*this, name);
}

const IniSection *IniSections::Find(const QString &name) const
{
    return findByName(*this, name);
}

namespace IniFileText {

QString Parse(const QByteArray &data, IniSections &sections)
{
    const QString text = decode(data);
    IniSection *current = nullptr;
    qsizetype start = 0;
    // "<=" lets an empty text, or the end after a final line break, count as one more empty line,
    // which is skipped. Without a final break, end is the text size and start then passes it,
    // ending the loop.
    for (int lineNumber = 1; start <= text.size(); ++lineNumber) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QString line = trimBlanks(text.mid(start, end - start).remove(u'\r'));
        start = end + 1;

        QString reason;
        // Tested first, so that a NUL counts as damage even in a comment line.
        if (line.contains(QChar(0))) {
            reason = QStringLiteral("NUL character");
        } else if (line.isEmpty() || line.startsWith(u';')) {
            continue;
        } else if (line.startsWith(u'[')) {
            // Text after the first "]" is ignored.
            const qsizetype close = line.indexOf(u']');
            if (close < 0) {
                reason = QStringLiteral("section line without closing bracket");
            } else {
                const QString name = trimBlanks(line.mid(1, close - 1));
                // A repeated section continues the earlier one. Appending may move the sections in
                // memory, so current is taken anew from the list.
                current = sections.Find(name);
                if (!current) {
                    sections.append({name, {}});
                    current = &sections.last();
                }
            }
        } else if (!current) {
            reason = QStringLiteral("value outside a section");
        } else {
            // The first "=" separates: "a=b=c" gives the name "a" and the value "b=c".
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0) {
                reason = QStringLiteral("line without \"=\"");
            } else {
                const QString name = trimBlanks(line.left(equals));
                QString value = trimBlanks(line.mid(equals + 1));
                // Only one pair of quotes goes, after trimming, so blanks inside the quotes
                // survive.
                if (isQuoted(value))
                    value = value.mid(1, value.size() - 2);
                // The first of several entries with the same name wins; later ones are dropped.
                if (!current->Find(name))
                    current->Entries.append({name, value});
            }
        }
        if (!reason.isEmpty())
            return QStringLiteral("line %1: %2").arg(lineNumber).arg(reason);
    }
    return QString();
}

QByteArray Format(const IniSections &sections)
{
    QString out;
    for (const IniSection &section : sections) {
        if (!out.isEmpty())
            out.append(u'\n');
        out.append(u'[' + section.Name + QStringLiteral("]\n"));
        for (const IniEntry &entry : section.Entries) {
            // Quotes protect what Parse would strip: blanks at the ends and a pair of quotes that
            // belongs to the value. The value 'x' is written as "'x'", and Parse takes off just
            // the outer pair.
            const bool quote = isQuoted(entry.Value)
                || (!entry.Value.isEmpty() && (isBlank(entry.Value.front()) || isBlank(entry.Value.back())));
            out.append(entry.Name + u'=');
            out.append(quote ? u'"' + entry.Value + u'"' : entry.Value);
            out.append(u'\n');
        }
    }
    return out.toUtf8();
}

// An empty name passes, since "[]" reads back as a section with an empty name.
QString CheckSectionName(const QString &name)
{
    if (hasLineBreakOrNul(name) || name.contains(u']') || trimBlanks(name) != name)
        return QStringLiteral("invalid section name \"%1\"").arg(name);
    return QString();
}

// A leading "[" or ";" would make the line read back as a section or a comment, and a "=" would
// cut the name short.
QString CheckValueName(const QString &name)
{
    if (name.isEmpty() || hasLineBreakOrNul(name) || name.contains(u'=') || trimBlanks(name) != name
        || name.startsWith(u'[') || name.startsWith(u';'))
        return QStringLiteral("invalid value name \"%1\"").arg(name);
    return QString();
}

// Blanks and quotes are no obstacle here, as Format puts quotes around such values.
QString CheckValue(const QString &value)
{
    if (hasLineBreakOrNul(value))
        return QStringLiteral("a value cannot hold a line break or a NUL character");
    return QString();
}

} // namespace IniFileText
