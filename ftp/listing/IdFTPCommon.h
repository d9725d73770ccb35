#pragma once
// Small stateless routines shared by the listing parsers: the string operations they rely on,
// line classifiers, and field cutting and splitting. Dates live in IdFTPCommonDates.h,
// permission texts in IdFTPCommonModes.h, host-family tests in IdFTPCommonHosts.h.
//
// Positions in comments are 1-based. Every character access is bounds-safe: a character beyond
// the text never matches.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <initializer_list>
#include <string>

// ---- String operations the parsers build on -------------------------------------------------

/// Cuts the text at the first occurrence of the delimiter (exact characters) and returns the part
/// before it; with deleteFlag the text keeps what follows the delimiter. Without an occurrence
/// (or with an empty delimiter) the whole text is the result and the text becomes empty.
QString Cut(QString &text, QStringView delimiter = u" ", bool deleteFlag = true);
/// The same on a view: the view is advanced past the delimiter.
QStringView CutView(QStringView &text, QStringView delimiter = u" ");
/// "Trim, take a word": drops the leading characters up to U+0020 of the rest, then cuts the
/// next word at a blank. An exhausted rest gives an empty word.
QStringView NextWordView(QStringView &rest);

/// Words: the text trimmed, cut at every blank, each part trimmed (characters up to U+0020),
/// empty parts dropped; runs of blanks count as one separator. The views point into the text.
/// With a limit, only that many words are taken (the first ones).
using TIdWordViews = QVarLengthArray<QStringView, 16>;
void SplitWordViews(QStringView text, TIdWordViews &words, qsizetype limit = -1);
QStringList SplitWords(QStringView text);
/// The word at a 0-based index; empty beyond the last word.
inline QStringView WordAt(const TIdWordViews &words, qsizetype index)
{
    return index >= 0 && index < words.size() ? words[index] : QStringView();
}
/// Whether the words begin with the given ones (exact case); WordsAre: and there are no others.
bool WordsStartWith(const TIdWordViews &words, std::initializer_list<QStringView> expected);
bool WordsAre(const TIdWordViews &words, std::initializer_list<QStringView> expected);

/// The text as a QString, shared with an equal text made recently on this thread, so that the
/// owners, groups and permissions that a listing repeats are stored once.
QString SharedText(QStringView text);

/// Integer conversion with default: the trimmed text in decimal or, after "$", hexadecimal.
int ListStrToIntDef(QStringView text, int defaultValue);
qint64 ListStrToInt64Def(QStringView text, qint64 defaultValue);
/// Conversion without default: EConvertError when the trimmed text is not a number.
int ListStrToInt(QStringView text);
/// An unsigned 32-bit field (a file code, a sector, a memory address): the 64-bit conversion
/// with default, and the default as well when the value lies outside 0..4294967295.
quint32 ListStrToCardinalDef(QStringView text, quint32 defaultValue);
/// A word of hexadecimal digits without "$" (a sector, an address) as such a field; 0 when it
/// is not one.
quint32 HexWordToCardinal(QStringView word);
/// The valid-integer test: no trimming (leading blanks and a sign allowed, nothing after the
/// digits); an empty text is not an integer.
bool IsValidInteger(QStringView text);
/// The same test for a 64-bit integer (sizes).
bool IsValidInteger64(QStringView text);

/// Letter-case-blind start, end and equality tests.
bool StartsText(QStringView text, QStringView prefix);
bool EndsText(QStringView text, QStringView suffix);
bool EqualsText(QStringView a, QStringView b);
/// "0" to "9" only.
bool IsDigit(QChar ch);
/// Not empty and only digits.
bool IsNumericText(QStringView text);
/// Position of the first occurrence of the character (0-based), -1 when absent. A plain scan:
/// quicker than the general search on the short texts of a listing line.
inline qsizetype IndexOfChar(QStringView text, QChar ch)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == ch)
            return i;
    return -1;
}
inline bool HasChar(QStringView text, QChar ch)
{
    return IndexOfChar(text, ch) >= 0;
}
/// Exact equality, quick for short texts.
inline bool SameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::char_traits<char16_t>::compare(a.utf16(), b.utf16(), size_t(a.size())) == 0;
}
/// The upper-case form of a character (quick for ASCII).
QChar UpperChar(QChar ch);
/// "A" to "Z" and "a" to "z" only.
bool IsAsciiLetter(QChar ch);
/// The text without characters up to U+0020 at its start.
QStringView TrimLeftView(QStringView text);
QStringView TrimView(QStringView text);

// ---- Line classifiers ----------------------------------------------------------------------

/// Only tabs and blanks, or empty.
bool IsBlankText(QStringView text);
/// Only blanks, "-", U+0096 and "+", or empty.
bool IsRuleLine(QStringView text);
/// "total 96" and its German, Korean, Chinese and Japanese forms, but not a line ending in ":".
bool IsListingTotalLine(QStringView line);
/// A directory path and a colon heading a section of a recursive listing.
bool IsListingDirHeader(QStringView line);
/// An error line of ls ("/bin/ls: ...").
bool IsLsErrorLine(QStringView line);

// ---- Cutting, counting and splitting -------------------------------------------------------

/// The text without at most n leading blanks.
QString DropLeadingBlanks(const QString &text, int n);
/// The last non-empty part of repeated cuts at the delimiter ("a/b/" gives "b").
QString LastFieldAfter(const QString &text, const QString &delimiter);
int CountCharOccurrences(QChar ch, QStringView text);
/// Parts of repeated cuts at the delimiter, minus one; a trailing delimiter adds no part.
int DelimiterCount(const QString &delimiter, const QString &text);
/// The line at index with each following non-empty line that begins with a tab or a blank
/// appended (trimmed, after one blank).
QString JoinFollowingIndentedLines(const QString &line, int index, const QStringList &listing);
/// The first n characters; with deleteFlag they are removed from the text.
QString CutFixedWidth(QString &text, int n, bool deleteFlag);
/// The text before the delimiter when it occurs within the first n characters (the delimiter is
/// removed with it), else the first n characters.
QString CutFieldWithin(QString &text, int n, const QString &delimiter, bool deleteFlag);
/// The leading digits (commas between them skipped) as a number; without digits 0 when
/// zeroWhenNone, else -1.
qint64 ReadGroupedNumber(QStringView text, bool zeroWhenNone);
/// The text from its first character that is neither a digit nor a comma.
QString DropLeadingNumber(const QString &text);
/// The trimmed text between the first "[" and the first "]", empty unless "[" comes first.
QString TextBetweenBrackets(const QString &text);
/// Drops one leading "<"; a text ending in ">" keeps only its part before the first ">".
QString StripAngleBrackets(const QString &text);
/// Facts before the first nameDelimiter, cut at every factDelimiter into the list (emptied
/// first); returns the name after it (empty when there is none).
QString SplitFactsAndName(const QString &text, QStringList &facts, const QString &factDelimiter = QStringLiteral(";"),
                          const QString &nameDelimiter = QStringLiteral(" "));
/// The value of the first fact named name (any case) among facts such as "type=dir"; empty when
/// there is none.
QString FactValue(const QStringList &facts, QStringView name);
/// As SplitFactsAndName; then the name, taken as 8-bit bytes, is decoded with the character set
/// of the fact "charset" (UTF-8 without one), falling back to the 8-bit text.
QString SplitFactsAndNameDecoded(const QString &text, QStringList &facts,
                                 const QString &factDelimiter = QStringLiteral(";"),
                                 const QString &nameDelimiter = QStringLiteral(" "));
