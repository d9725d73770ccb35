#pragma once
// String helpers with the semantics the system's code relies on. Positions handed in and out
// are 1-based, as in the original; every access is bounds-safe.
#include <QString>
#include <QStringList>

/// Whether the trim functions drop the character: U+0000 to U+0020 (not Unicode white space in
/// general).
inline bool IsTrimmedChar(QChar ch)
{
    return ch.unicode() <= 0x20;
}

// Removes characters up to U+0020 at the ends (not Unicode white space in general).
QString Trim(const QString &text);
QString TrimLeft(const QString &text);
QString TrimRight(const QString &text);

// Integer conversion: optional leading blanks, a sign, then decimal digits or "$" and hex digits;
// nothing may follow. Overflow is not a number.
bool TryStrToInt(const QString &text, int &value);
bool TryStrToInt64(const QString &text, qint64 &value);
// Raise EConvertError when the text is not a number.
int StrToInt(const QString &text);
qint64 StrToInt64(const QString &text);
int StrToIntDef(const QString &text, int defaultValue);
qint64 StrToInt64Def(const QString &text, qint64 defaultValue);

// The value of a hex digit (either case), or -1.
int HexDigitValue(QChar ch);

// The character at a 1-based position, or a null QChar outside the text.
QChar CharAt(const QString &text, qsizetype pos);
// Count characters from a 1-based index, clipped to the text.
QString Copy(const QString &text, qsizetype index, qsizetype count);
// 1-based position of the first occurrence, 0 when absent.
qsizetype Pos(const QString &sub, const QString &text);
