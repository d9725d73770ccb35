/*
 * Cuts, converts and classifies the text of directory listing lines for the parsers. The number
 * routines with a default trim their text and end in toInteger, which reads plain decimal words
 * itself and hands other forms to the platform conversion. The field routines build on Cut, which
 * shortens the text it is given, so that repeated calls walk along a line. The view variants do
 * the same without copying, and their results are valid only while the underlying text lives.
 * Between calls nothing is kept but the small per-thread cache in SharedText.
 */
#include "ftp/listing/IdFTPCommon.h"

#include "ftp/listing/IdFTPCommonModes.h"
#include "platform/core/AnsiCodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/StrUtils.h"

#include <QStringDecoder>
#include <limits>

namespace {

// Integer text without allocating for the usual short words.
template <class Int>
bool parseInteger(QStringView text, Int &value)
{
    // The target's size picks the 64-bit or the int conversion; the value is written only when
    // that succeeds.
    if constexpr (sizeof(Int) == sizeof(qint64)) {
        qint64 v;
        if (!TryStrToInt64(text.toString(), v))
            return false;
        value = v;
    } else {
        int v;
        if (!TryStrToInt(text.toString(), v))
            return false;
        value = v;
    }
    return true;
}

// Fast path for plain decimal words, which are nearly all the words a listing has. Only texts
// with blanks, "$" or many digits go through the platform conversion; any other character
// means no number.
template <class Int>
bool toInteger(QStringView text, Int &value)
{
    const qsizetype n = text.size();
    if (n == 0)
        return false;
    // Up to 18 characters the sum below cannot overflow, as 999999999999999999 is well inside the
    // qint64 range. Longer texts are left to the platform conversion.
    if (n > 18 || text[0] == u' ' || HasChar(text, u'$'))
        return parseInteger(text, value);
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        i = 1;
    }
    // A sign alone is not a number.
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    if (negative)
        v = -v;
    // The sum is always 64-bit, so a narrower target needs this check: "2147483648" is refused for
    // a 32-bit int but accepted for qint64.
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        return false;
    value = static_cast<Int>(v);
    return true;
}

} // namespace

// The hash picks one of 16 sets and only its 4 texts are compared, so a thread keeps at most 64
// texts. On a miss the oldest entry of the set is overwritten in turn. Results handed out earlier
// stay intact, because QString shares its data by reference count.
QString SharedText(QStringView text)
{
    // Recently made texts of this thread, a few per hash value: listings repeat owners, groups
    // and permissions, and a look-up compares at most a handful of them.
    constexpr size_t kSets = 16;
    constexpr size_t kWays = 4;
    struct Set
    {
        QString Texts[kWays];
        size_t Next = 0;
    };
    thread_local Set recent[kSets];
    // Unused slots hold empty strings, and leaving here keeps an empty text from matching one.
    if (text.isEmpty())
        return QString();
    Set &set = recent[qHash(text) % kSets];
    for (const QString &candidate : set.Texts)
        if (SameText(candidate, text))
            return candidate;
    QString &made = set.Texts[set.Next];
    set.Next = (set.Next + 1) % kWays;
    made = text.toString();
    return made;
}

// Each call with deleteFlag removes at least the delimiter or empties the text, so loops that run
// until the text is empty do end. With deleteFlag off the text stays as it was, even when the
// delimiter is missing.
QString Cut(QString &text, QStringView delimiter, bool deleteFlag)
{
    const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
    if (at < 0) {
        QString result = text;
        if (deleteFlag)
            text.clear();
        return result;
    }
    QString result = text.left(at);
    if (deleteFlag)
        text.remove(0, at + delimiter.size());
    return result;
}

// Unlike Cut, this always advances the view. Without a delimiter in it, the view becomes empty.
QStringView CutView(QStringView &text, QStringView delimiter)
{
    qsizetype at = -1;
    if (delimiter.size() == 1) {
        at = IndexOfChar(text, delimiter[0]);
    } else if (!delimiter.isEmpty()) {
        at = text.indexOf(delimiter);
    }
    if (at < 0) {
        const QStringView result = text;
        text = QStringView();
        return result;
    }
    const QStringView result = text.left(at);
    text = text.mid(at + delimiter.size());
    return result;
}

// Trimming first keeps a run of blanks from giving empty words: "  rw  3" gives "rw" and leaves "
// 3", whose blank the next call drops.
QStringView NextWordView(QStringView &rest)
{
    rest = TrimLeftView(rest);
    return CutView(rest);
}

void SplitWordViews(QStringView text, TIdWordViews &words, qsizetype limit)
{
    words.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    // The default limit of -1 never equals the size, so it means no limit; 0 takes no words.
    while (i < n && words.size() != limit) {
        const qsizetype start = i;
        while (i < n && text[i] != u' ')
            ++i;
        // Only blanks separate words. A tab at the edge of a part is trimmed away, but one in the
        // middle stays inside the word.
        const QStringView part = TrimView(text.mid(start, i - start));
        if (!part.isEmpty())
            words.append(part);
        ++i; // the blank
    }
}

// Copies the words, so the result may outlive the text, unlike the views.
QStringList SplitWords(QStringView text)
{
    TIdWordViews views;
    SplitWordViews(text, views);
    QStringList result;
    result.reserve(views.size());
    for (QStringView view : views)
        result.append(view.toString());
    return result;
}

bool WordsStartWith(const TIdWordViews &words, std::initializer_list<QStringView> expected)
{
    // Checked first, since the loop indexes the words without a bounds test.
    if (words.size() < qsizetype(expected.size()))
        return false;
    qsizetype i = 0;
    for (QStringView word : expected)
        if (!SameText(words[i++], word))
            return false;
    return true;
}

bool WordsAre(const TIdWordViews &words, std::initializer_list<QStringView> expected)
{
    return words.size() == qsizetype(expected.size()) && WordsStartWith(words, expected);
}

int ListStrToIntDef(QStringView text, int defaultValue)
{
    int value;
    // toInteger leaves the value unset on failure, so it may be read only after success.
    return toInteger(TrimView(text), value) ? value : defaultValue;
}

qint64 ListStrToInt64Def(QStringView text, qint64 defaultValue)
{
    qint64 value;
    return toInteger(TrimView(text), value) ? value : defaultValue;
}

quint32 ListStrToCardinalDef(QStringView text, quint32 defaultValue)
{
    // -1 can stand for failure here because negative values are refused anyway. "4294967295" is
    // the highest value accepted; "4294967296" gives the default.
    const qint64 value = ListStrToInt64Def(text, -1);
    return value >= 0 && value <= qint64(0xFFFFFFFFu) ? quint32(value) : defaultValue;
}

// The "$" sends the word through the hexadecimal conversion: "1F" becomes "$1F" and gives 31. A
// result of 0 can mean a real zero or a bad word.
quint32 HexWordToCardinal(QStringView word)
{
    return ListStrToCardinalDef(u'$' + word.toString(), 0);
}

int ListStrToInt(QStringView text)
{
    return StrToInt(TrimView(text).toString());
}

// The range counts as well as the form: "3000000000" fails here and passes IsValidInteger64. A
// short word with a trailing blank, such as "12 ", fails in both.
bool IsValidInteger(QStringView text)
{
    int value;
    return toInteger(text, value);
}

bool IsValidInteger64(QStringView text)
{
    qint64 value;
    return toInteger(text, value);
}

bool StartsText(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool EndsText(QStringView text, QStringView suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

bool EqualsText(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Narrower than QChar::isDigit, which also accepts the digits of other scripts.
bool IsDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// No sign is accepted and no range is checked, so a passing text can still be too long to convert.
bool IsNumericText(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar ch : text)
        if (!IsDigit(ch))
            return false;
    return true;
}

QChar UpperChar(QChar ch)
{
    const char16_t c = ch.unicode();
    // ASCII letters differ from their capitals by 0x20: "a" is 0x61 and "A" is 0x41. Other
    // characters use Qt's Unicode mapping.
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? QChar(c - 0x20) : ch;
    return ch.toUpper();
}

bool IsAsciiLetter(QChar ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

QStringView TrimLeftView(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsTrimmedChar(text[i]))
        ++i;
    return text.mid(i);
}

QStringView TrimView(QStringView text)
{
    text = TrimLeftView(text);
    qsizetype n = text.size();
    while (n > 0 && IsTrimmedChar(text[n - 1]))
        --n;
    return text.left(n);
}

bool IsBlankText(QStringView text)
{
    for (QChar ch : text)
        if (ch != u' ' && ch != u'\t')
            return false;
    return true;
}

bool IsRuleLine(QStringView text)
{
    for (QChar ch : text)
        if (ch != u' ' && ch != u'-' && ch != QChar(0x96) && ch != u'+')
            return false;
    return true;
}

bool IsListingTotalLine(QStringView line)
{
    // Refused before the word tests, so that the heading of a folder such as "totals:" is not
    // taken for a total line.
    if (line.endsWith(u':'))
        return false;
    return StartsText(line, u"TOTAL") || StartsText(line, u"GESAMT") || StartsText(line, u"INSGESAMT")
        || line.startsWith(QChar(0xCD1D)) || line.startsWith(u"\u603B\u6570") || line.startsWith(u"\u5408\u8A08");
}

bool IsListingDirHeader(QStringView line)
{
    // The second test keeps out an entry line whose file name happens to end in a colon.
    return line.endsWith(u':') && !LooksLikeUnixModeText(line, false);
}

bool IsLsErrorLine(QStringView line)
{
    return StartsText(line, u"/bin/ls:");
}

QString DropLeadingBlanks(const QString &text, int n)
{
    qsizetype i = 0;
    while (i < n && i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

// The cut that reaches a closing delimiter leaves the rest empty and ends the loop, so "a/b/"
// gives "b". An empty delimiter gives the whole text.
QString LastFieldAfter(const QString &text, const QString &delimiter)
{
    QString rest = text;
    QString last;
    while (!rest.isEmpty())
        last = Cut(rest, delimiter);
    return last;
}

int CountCharOccurrences(QChar ch, QStringView text)
{
    return static_cast<int>(text.count(ch));
}

// "a/b/c" is cut into 3 parts and gives 2; "a/b/" is cut into 2 and gives 1. An empty text gives
// 0.
int DelimiterCount(const QString &delimiter, const QString &text)
{
    QString rest = text;
    int parts = 0;
    while (!rest.isEmpty()) {
        Cut(rest, delimiter);
        ++parts;
    }
    return parts > 0 ? parts - 1 : 0;
}

// Stops at the first line that is empty or not indented. The line comes back untrimmed when
// nothing follows it. The listing is not changed, so the caller still has the joined lines in it.
QString JoinFollowingIndentedLines(const QString &line, int index, const QStringList &listing)
{
    QString result = line;
    // The sum is made in qsizetype, and the test for 1 keeps a negative index from joining
    // anything.
    for (qsizetype i = qsizetype(index) + 1; i >= 1 && i < listing.size(); ++i) {
        const QString &next = listing[i];
        if (next.isEmpty() || (next[0] != u' ' && next[0] != u'\t'))
            break;
        result = Trim(result) + u' ' + Trim(next);
    }
    return result;
}

QString CutFixedWidth(QString &text, int n, bool deleteFlag)
{
    // QString::left returns the whole text for a negative count, hence the lower bound of 0. A
    // text shorter than n is taken whole.
    const QString result = text.left(qMax(n, 0));
    if (deleteFlag)
        text.remove(0, result.size());
    return result;
}

QString CutFieldWithin(QString &text, int n, const QString &delimiter, bool deleteFlag)
{
    if (!delimiter.isEmpty()) {
        const qsizetype at = text.indexOf(delimiter);
        // The position is 0-based, so the delimiter must start inside the field. With n = 5, "ab
        // cdefg" gives "ab" and leaves "cdefg", while "abcde f" gives "abcde" and leaves " f" with
        // its blank.
        if (at >= 0 && at < n) {
            const QString result = text.left(at);
            if (deleteFlag)
                text.remove(0, at + delimiter.size());
            return result;
        }
    }
    return CutFixedWidth(text, n, deleteFlag);
}

// "1,234,567 bytes" gives 1234567, as the scan stops at the blank. Digits that exceed 64 bits give
// the same result as no digits.
qint64 ReadGroupedNumber(QStringView text, bool zeroWhenNone)
{
    QString digits;
    for (QChar ch : text) {
        if (IsDigit(ch))
            digits += ch;
        else if (ch != u',')
            break;
    }
    const qint64 none = zeroWhenNone ? 0 : -1;
    return digits.isEmpty() ? none : ListStrToInt64Def(digits, none);
}

// Skips the same characters that ReadGroupedNumber reads, so the two can split one field: "1,234
// blocks" leaves " blocks".
QString DropLeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (IsDigit(text[i]) || text[i] == u','))
        ++i;
    return text.mid(i);
}

QString TextBetweenBrackets(const QString &text)
{
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.indexOf(u']');
    if (open < 0 || close < 0 || open > close)
        return QString();
    return Trim(text.mid(open + 1, close - open - 1));
}

// "<DIR>" becomes "DIR>" and then "DIR". A text without a closing ">" loses only its opening "<".
QString StripAngleBrackets(const QString &text)
{
    QString result = text.startsWith(u'<') ? text.mid(1) : text;
    if (result.endsWith(u'>'))
        result = result.left(result.indexOf(u'>'));
    return result;
}

// "type=dir;size=0; my docs" gives the facts "type=dir" and "size=0" and the name "my docs". Only
// the first nameDelimiter splits, so the name may contain more of them. Without one, the whole
// text is cut into facts.
QString SplitFactsAndName(const QString &text, QStringList &facts, const QString &factDelimiter,
                          const QString &nameDelimiter)
{
    facts.clear();
    const qsizetype at = nameDelimiter.isEmpty() ? -1 : text.indexOf(nameDelimiter);
    const QString name = at < 0 ? QString() : text.mid(at + nameDelimiter.size());
    QString rest = at < 0 ? text : text.left(at);
    while (!rest.isEmpty())
        facts.append(Cut(rest, factDelimiter));
    return name;
}

// The first "=" ends the fact's name, so a value may contain further ones. A matching fact without
// "=" ends the search with an empty value, which looks the same as a missing fact.
QString FactValue(const QStringList &facts, QStringView name)
{
    for (const QString &fact : facts) {
        const qsizetype eq = fact.indexOf(u'=');
        const QStringView factName = eq < 0 ? QStringView(fact) : QStringView(fact).left(eq);
        if (factName.compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : fact.mid(eq + 1);
    }
    return QString();
}

// Expects a name whose bytes were read in the 8-bit code page. The name is turned back into those
// bytes and decoded again: on a Western code page, "Ã©" is the bytes C3 A9, which are "é" in
// UTF-8. Plain ASCII names come out unchanged.
QString SplitFactsAndNameDecoded(const QString &text, QStringList &facts, const QString &factDelimiter,
                                 const QString &nameDelimiter)
{
    const QString name = SplitFactsAndName(text, facts, factDelimiter, nameDelimiter);
    QString charset = QStringLiteral("UTF-8");
    for (const QString &fact : facts) {
        const qsizetype eq = fact.indexOf(u'=');
        if (eq >= 0 && QStringView(fact).left(eq).compare(u"charset", Qt::CaseInsensitive) == 0) {
            charset = fact.mid(eq + 1);
            break;
        }
    }
    // A name read as UTF-8 already holds characters that no byte of the code page stands for.
    if (!AnsiCodePage::canEncode(name))
        return name;
    const QByteArray bytes = AnsiCodePage::encode(name);
    QStringDecoder decoder(charset.toLatin1().constData());
    // An unknown charset name gives an invalid decoder; the code page text is used then, as it is
    // when the bytes do not fit the charset.
    if (!decoder.isValid())
        return AnsiCodePage::decode(bytes);
    const QString decoded = decoder.decode(bytes);
    return decoder.hasError() ? AnsiCodePage::decode(bytes) : decoded;
}
