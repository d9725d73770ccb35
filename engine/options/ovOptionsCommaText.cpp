/*
 * Turns a string list into one line of text and back. Writing quotes an item only when its bare
 * form would be split, misread or lost. Reading walks the text once with a single index: it takes
 * a quoted or a bare item, then the blanks and at most one comma behind it. Both directions use
 * the same test for blanks, so whatever the reader splits at, the writer has quoted.
 */
#include "engine/options/ovOptionsCommaText.h"

#include <algorithm>

namespace {

bool isSeparatorBlank(QChar ch)
{
    // Tabs and line breaks lie below the space and count as well; a no-break space (U+00A0) does
    // not.
    return ch.unicode() <= u' ';
}

} // namespace

QString CommaTextOf(const QStringList &items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const QString &item : items) {
        // An empty item is quoted too, or it would vanish when read back.
        const bool quote = item.isEmpty()
            || std::any_of(item.begin(), item.end(),
                           [](QChar ch) { return isSeparatorBlank(ch) || ch == u',' || ch == u'"'; });
        if (quote) {
            QString escaped = item;
            escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts.append(QLatin1Char('"') + escaped + QLatin1Char('"'));
        } else {
            parts.append(item);
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList CommaTextToList(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && isSeparatorBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    // Two quotes in a row stand for one literal quote and the item goes on, so
                    // "a""b" reads as a"b. A single quote closes the item; without one the item
                    // runs to the end of the text.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            // Only a comma or a blank ends a bare item, so a quote in its middle is kept as it is.
            // At a comma nothing is taken: ",a" gives an empty item and then "a".
            while (i < n && text.at(i) != u',' && !isSeparatorBlank(text.at(i)))
                item += text.at(i++);
        }
        items.append(item);
        skipBlanks();
        if (i < n && text.at(i) == u',') {
            ++i;
            skipBlanks();
            // A comma at the end leaves one more, empty item.
            if (i == n)
                items.append(QString());
        }
    }
    return items;
}
