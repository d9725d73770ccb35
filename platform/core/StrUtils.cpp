/*
 * Trims, converts and cuts text with 1-based positions. The integer functions all end in
 * parseInteger, which works with the limits of the target type; the Try forms report failure, and
 * the others turn it into an exception or a default. The trim functions share IsTrimmedChar.
 */
#include "platform/core/StrUtils.h"

#include "platform/core/Exception.h"

#include <limits>

namespace {

// Parses into a 64-bit magnitude with the given limits; false on anything that is not a number.
bool parseInteger(const QString &text, qint64 minValue, qint64 maxValue, qint64 &value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    // The sign comes before the "$": "-$10" is -16, while "$-10" fails at the minus.
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    }
    // Blanks, a sign or a "$" with no digit after them are not a number.
    if (i == n)
        return false;
    // Accumulate as unsigned so that the most negative value still fits.
    const quint64 limit = negative ? static_cast<quint64>(-(minValue + 1)) + 1 : static_cast<quint64>(maxValue);
    // For a negative int the limit is 2147483648, one more than for a positive one.
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = HexDigitValue(text[i]);
        // The digit lookup knows hex letters, so in decimal text "A" comes back as 10 and is
        // refused here.
        if (digit < 0 || digit >= base)
            return false;
        // Tested before multiplying, so the magnitude cannot wrap. With limit 2147483647 and
        // magnitude 214748364, a digit 7 passes, but for 8 the bound is 214748363 and the text is
        // refused.
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    // Negating while unsigned lets a magnitude of 2^63 become the lowest qint64 without signed
    // overflow.
    value = negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
    return true;
}

} // namespace

QString Trim(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsTrimmedChar(text[first]))
        ++first;
    while (last > first && IsTrimmedChar(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

QString TrimLeft(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && IsTrimmedChar(text[first]))
        ++first;
    return text.mid(first);
}

QString TrimRight(const QString &text)
{
    qsizetype last = text.size();
    while (last > 0 && IsTrimmedChar(text[last - 1]))
        --last;
    return text.left(last);
}

bool TryStrToInt(const QString &text, int &value)
{
    qint64 wide;
    if (!parseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide))
        return false;
    value = static_cast<int>(wide);
    return true;
}

bool TryStrToInt64(const QString &text, qint64 &value)
{
    return parseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), value);
}

int StrToInt(const QString &text)
{
    int value;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

qint64 StrToInt64(const QString &text)
{
    qint64 value;
    if (!TryStrToInt64(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

int StrToIntDef(const QString &text, int defaultValue)
{
    // The default also covers a number too large for the type.
    int value;
    return TryStrToInt(text, value) ? value : defaultValue;
}

qint64 StrToInt64Def(const QString &text, qint64 defaultValue)
{
    qint64 value;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

QChar CharAt(const QString &text, qsizetype pos)
{
    return pos >= 1 && pos <= text.size() ? text[pos - 1] : QChar();
}

QString Copy(const QString &text, qsizetype index, qsizetype count)
{
    // A start before the text moves to 1 without shortening the count: index -1 and count 2 on
    // "abc" give "ab".
    if (index < 1)
        index = 1;
    if (count <= 0 || index > text.size())
        return QString();
    return text.mid(index - 1, count);
}

qsizetype Pos(const QString &sub, const QString &text)
{
    // indexOf would find an empty text at the start and give 1; here it counts as absent.
    if (sub.isEmpty())
        return 0;
    // The -1 of indexOf becomes 0, the value for absent.
    return text.indexOf(sub) + 1;
}

int HexDigitValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
