/*
 * Turns the bytes of a script into a list of calls, or into one error with its line number. The
 * bytes are decoded to text and split into lines; a scanner consumes each line, and the parsing
 * functions take from it what they expect. Anything unexpected throws a refusal, which the reading
 * loop catches before it drops the calls collected so far and stops. The object line must come
 * before the first call, and passwords are already deciphered in the calls returned.
 */
#include "engine/script/ovRecordedScriptReader.h"

#include "platform/core/AnsiCodePage.h"
#include "platform/core/Exception.h"

#include <QStringDecoder>
#include <QStringView>

namespace {

// Refuses the script: the reason travels to ReadRecordedScript, which adds the line number.
struct TRefusal
{
    QString Reason;
};

// One line of a script, read from left to right.
class TLineScanner
{
public:
    explicit TLineScanner(QStringView ALine) : FLine(ALine) {}

    void SkipBlanks()
    {
        while (FPos < FLine.size() && (FLine[FPos] == u' ' || FLine[FPos] == u'\t'))
            ++FPos;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return FPos >= FLine.size();
    }
    QChar Peek()
    {
        // At the end of the line the result is a null character, so Take and the callers'
        // comparisons fail there without a bounds check of their own.
        SkipBlanks();
        return FPos < FLine.size() ? FLine[FPos] : QChar();
    }
    /// Takes AChar after blanks.
    bool Take(QChar AChar)
    {
        if (Peek() != AChar)
            return false;
        ++FPos;
        return true;
    }
    void Expect(QChar AChar, const char *AWhat)
    {
        if (!Take(AChar))
            throw TRefusal{QStringLiteral("%1 expected").arg(QLatin1String(AWhat))};
    }
    /// Letters, digits and "_" after blanks; empty when none.
    QStringView Name()
    {
        SkipBlanks();
        const qsizetype start = FPos;
        while (FPos < FLine.size() && (FLine[FPos].isLetterOrNumber() || FLine[FPos] == u'_')
               && FLine[FPos].unicode() < 0x80)
            ++FPos;
        return FLine.mid(start, FPos - start);
    }
    /// Takes the name ANeeded, compared without regard to case.
    bool TakeName(QLatin1String ANeeded)
    {
        // Name reads the whole word, so "Settings" does not pass for "Set". On a mismatch the
        // position goes back, and the caller can try another reading of the same text.
        const qsizetype start = FPos;
        if (Name().compare(ANeeded, Qt::CaseInsensitive) == 0)
            return true;
        FPos = start;
        return false;
    }
    /// A string literal after blanks; the opening quote is the next character.
    QString Literal()
    {
        SkipBlanks();
        // Steps over the quote without looking at it, so callers Peek for it first.
        ++FPos;
        QString result;
        for (;;) {
            if (FPos >= FLine.size())
                throw TRefusal{QStringLiteral("unterminated string")};
            const QChar ch = FLine[FPos++];
            if (ch != u'"') {
                result += ch;
            } else if (FPos < FLine.size() && FLine[FPos] == u'"') {
                // A doubled quote stands for one: the literal "a""b" yields a"b. The second quote
                // is stepped over, or it would end the literal.
                result += ch;
                ++FPos;
            } else {
                return result;
            }
        }
    }
    /// Decimal digits after blanks, no more than AMax in value; refuses larger ones.
    qint64 Number(qint64 AMax, const char *AWhat)
    {
        SkipBlanks();
        if (FPos >= FLine.size() || !FLine[FPos].isDigit() || FLine[FPos].unicode() >= 0x80)
            throw TRefusal{QStringLiteral("%1 expected").arg(QLatin1String(AWhat))};
        qint64 value = 0;
        while (FPos < FLine.size() && FLine[FPos].unicode() >= u'0' && FLine[FPos].unicode() <= u'9') {
            value = value * 10 + (FLine[FPos++].unicode() - u'0');
            // Testing after each digit keeps value at or below AMax before the next
            // multiplication, so a long run of digits cannot overflow.
            if (value > AMax)
                throw TRefusal{QStringLiteral("%1 out of range").arg(QLatin1String(AWhat))};
        }
        return value;
    }

private:
    // Only a view: the text must outlive the scanner, as the local string in ReadRecordedScript
    // does.
    QStringView FLine;
    qsizetype FPos = 0;
};

// Chr(n) with n 0 to 255: the character of the ANSI code page, as VBScript gives it.
QChar Chr(TLineScanner &AScanner)
{
    AScanner.Expect(u'(', "\"(\"");
    // The limit of 255 makes the cast lossless.
    const auto code = static_cast<unsigned char>(AScanner.Number(255, "character code"));
    AScanner.Expect(u')', "\")\"");
    return code < 0x80 ? QChar(code) : AnsiCodePage::charOf(code);
}

// One argument: a string expression or an integer literal.
QString Argument(TLineScanner &AScanner)
{
    const QChar first = AScanner.Peek();
    if (first == u'-' || (first.isDigit() && first.unicode() < 0x80)) {
        const bool negative = AScanner.Take(u'-');
        // The magnitude may reach 2147483648 because -2147483648 is a valid 32-bit value; without
        // the sign the limit is one less. The value becomes text again, so 007 is returned as "7".
        const qint64 value = AScanner.Number(2147483648LL, "number");
        if (!negative && value > 2147483647LL)
            throw TRefusal{QStringLiteral("number out of range")};
        return QString::number(negative ? -value : value);
    }
    QString result;
    // Each "&" demands another operand: "a" & Chr(9) & "b" gives a, a tab and b, while a trailing
    // "&" or a number after it is refused.
    do {
        if (AScanner.Peek() == u'"')
            result += AScanner.Literal();
        else if (AScanner.TakeName(QLatin1String("Chr")))
            result += Chr(AScanner);
        else
            throw TRefusal{QStringLiteral("string expected")};
    } while (AScanner.Take(u'&'));
    return result;
}

// "Set OrvoFTP = CreateObject("OrvoFtp10.Orvo_FTP_Automation")"; false when the line is no Set.
bool ObjectLine(TLineScanner &AScanner)
{
    // Nothing is consumed when the first word differs, so Call can read the same line from its
    // beginning.
    if (!AScanner.TakeName(QLatin1String("Set")))
        return false;
    if (!AScanner.TakeName(QLatin1String("OrvoFTP")))
        throw TRefusal{QStringLiteral("only the object OrvoFTP may be set")};
    AScanner.Expect(u'=', "\"=\"");
    if (!AScanner.TakeName(QLatin1String("CreateObject")))
        throw TRefusal{QStringLiteral("CreateObject expected")};
    AScanner.Expect(u'(', "\"(\"");
    if (AScanner.Peek() != u'"' || AScanner.Literal().compare(ScriptObjectProgID, Qt::CaseInsensitive) != 0)
        throw TRefusal{QStringLiteral("only the object %1 may be created").arg(ScriptObjectProgID)};
    AScanner.Expect(u')', "\")\"");
    return true;
}

TScriptCall Call(TLineScanner &AScanner)
{
    if (!AScanner.TakeName(QLatin1String("OrvoFTP")))
        throw TRefusal{QStringLiteral("not a call of OrvoFTP")};
    AScanner.Expect(u'.', "\".\"");
    const QString name = AScanner.Name().toString();
    const std::optional<TScriptMember> member = FindScriptMember(name);
    if (!member)
        throw TRefusal{QStringLiteral("unknown member \"%1\"").arg(name)};
    const TScriptMemberInfo &info = ScriptMemberInfo(*member);
    TScriptCall call{*member, {}};
    do {
        // Tested before the next argument is read. DeleteFile takes 2, so a third is refused here
        // and a single one by the test after the loop.
        if (call.Args.size() == info.ArgCount)
            throw TRefusal{QStringLiteral("%1 takes %2 arguments").arg(name).arg(info.ArgCount)};
        call.Args << Argument(AScanner);
    } while (AScanner.Take(u','));
    if (!AScanner.AtEnd())
        throw TRefusal{QStringLiteral("unexpected text after the call")};
    if (call.Args.size() != info.ArgCount)
        throw TRefusal{QStringLiteral("%1 takes %2 arguments").arg(name).arg(info.ArgCount)};
    if (info.PasswordArg >= 0) {
        try {
            // The count has been verified by now, so the index exists.
            call.Args[info.PasswordArg] = DecipherScriptPassword(call.Args.at(info.PasswordArg));
        } catch (const Exception &e) {
            // ReadRecordedScript catches only TRefusal; converted, this error gets its line number
            // like the others.
            throw TRefusal{e.Message()};
        }
    }
    return call;
}

} // namespace

QString RecordedScriptText(const QByteArray &ABytes)
{
    if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
        return QStringDecoder(ABytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE)
            .decode(ABytes.mid(2));
    const QByteArray body = ABytes.startsWith("\xEF\xBB\xBF") ? ABytes.mid(3) : ABytes;
    // Stateless also reports a sequence cut off at the end. One error anywhere sends the whole
    // body to the ANSI code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    return utf8.hasError() ? AnsiCodePage::decode(body) : text;
}

TRecordedScript ReadRecordedScript(const QByteArray &ABytes)
{
    TRecordedScript result;
    if (ABytes.size() > MaxRecordedScriptSize) {
        result.Error = QStringLiteral("the script is larger than 16 MiB");
        return result;
    }
    const QString text = RecordedScriptText(ABytes);
    bool objectCreated = false;
    int lineNumber = 0;
    qsizetype from = 0;
    // With "<=", text that ends in a line break yields one more, empty line, which is skipped as
    // blank. The position grows by at least 1 each round, so the loop ends.
    while (from <= text.size()) {
        // A line ends at CR LF, LF or CR.
        qsizetype end = from;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(from, end - from);
        from = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        ++lineNumber;
        try {
            TLineScanner scanner(line);
            // Blank and comment lines are already counted here, so reported numbers match the
            // file.
            if (scanner.AtEnd() || scanner.Peek() == u'\'')
                continue;
            if (ObjectLine(scanner)) {
                if (!scanner.AtEnd())
                    throw TRefusal{QStringLiteral("unexpected text after the line")};
                // A repeated object line is accepted, but the number of the first one is kept.
                if (!objectCreated)
                    result.ObjectLine = lineNumber;
                objectCreated = true;
                continue;
            }
            if (!objectCreated)
                throw TRefusal{QStringLiteral("OrvoFTP is used before it is created")};
            TScriptCall call = Call(scanner);
            call.Line = lineNumber;
            result.Calls << call;
        } catch (const TRefusal &refusal) {
            // The calls before the bad line go too, so no part of a refused script is left to run.
            result.Calls.clear();
            result.Error = refusal.Reason;
            result.ErrorLine = lineNumber;
            return result;
        }
    }
    // Text of only blank and comment lines also ends here, accepted with no calls and ObjectLine
    // 0.
    return result;
}
