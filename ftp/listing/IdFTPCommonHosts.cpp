/*
 * Recognises lines and codes of particular host families by their shape: permitted characters,
 * words at fixed positions and short code lists. The functions share no changing state, so they
 * can be called in any order.
 */
#include "ftp/listing/IdFTPCommonHosts.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

namespace {

bool onlyChars(QStringView text, QStringView allowed)
{
    // The loop below would accept an empty text, so it is refused here.
    if (text.isEmpty())
        return false;
    for (QChar ch : text)
        if (!allowed.contains(ch))
            return false;
    return true;
}

} // namespace

bool IsNetwareRightsText(QStringView text)
{
    return onlyChars(text, u"-RWCEAFMS");
}

bool LooksLikeNetwarePSULine(const QString &line)
{
    QString text = line;
    // A bracket attached to the first letter would merge two words and shift every index below by
    // one; "d[RWCEAFMS]" becomes "d [RWCEAFMS]".
    if (text.size() >= 2 && text[1] == u'[')
        text.insert(1, u' ');
    // The words are views into text, so text must not change after the split.
    TIdWordViews words;
    SplitWordViews(text, words);
    return words.size() >= 9 && IsValidInteger(words[6]) && IsClockTime(words[7].toString(), QStringLiteral(":"))
        && (words[8].compare(u"AM", Qt::CaseInsensitive) == 0 || words[8].compare(u"PM", Qt::CaseInsensitive) == 0);
}

QString ExtractEightDotThreeName(const QString &line)
{
    QString rest = line.left(12);
    QString name = Cut(rest, u".");
    rest = Trim(rest);
    // Without an extension no dot is added. "README.TXT 99" is first cut to twelve characters,
    // then gives "README" and "TXT", joined again as "README.TXT".
    if (!rest.isEmpty())
        name += u'.' + Cut(rest, u" ");
    return Cut(name, u"/");
}

bool HasFileKindColumn(QStringView line)
{
    TIdWordViews words;
    SplitWordViews(line, words);
    return words.size() >= 5 && (words[2] == u"F" || words[2] == u"D")
        && (IsValidInteger(words[4]) || words[4] == u"-");
}

TIdVSEPQDisposition PowerQueueDispositionOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'A': return IdPQAppendable;
    case u'H': return IdPQHoldUntilReleased;
    case u'K': return IdPQProcessAndKeep;
    case u'L': return IdPQLeaveUntilReleased;
    case u'X': return IdPQErrorHoldUntilDK;
    case u'Y': return IdPQGetOrErrorHoldUntilDK;
    case u'*': return IdPQJobProcessing;
    case u'I': return IdPQSpoolOutputToInputD;
    case u'N': return IdPQSurpressOutputSpooling;
    case u'T': return IdPQSpoolOutputToTape;
    default: return IdPQProcessAndDelete;
    }
}

bool IsCodeInSets(const QString &text, const QStringList &letters, const QStringList &codes)
{
    // The length picks the list, and letter case counts: "TCP" can match a code, "tcp" cannot.
    if (text.size() == 3)
        return text == u"---" || codes.contains(text);
    if (text.size() == 1)
        return letters.contains(text);
    return false;
}

bool IsBatchProtocolCode(const QString &text)
{
    static const QStringList letters = {u"A"_qs, u"B"_qs, u"F"_qs, u"G"_qs, u"H"_qs, u"Q"_qs, u"W"_qs};
    static const QStringList codes = {u"TCP"_qs, u"BSC"_qs, u"FTP"_qs, u"HTTP"_qs, u"ASY"_qs, u"AS2"_qs, u"FTS"_qs};
    return IsCodeInSets(text, letters, codes);
}

bool IsBatchDataCode(const QString &text)
{
    static const QStringList letters = {u"Y"_qs, u"Z"_qs, u"K"_qs};
    static const QStringList codes = {u"BIN"_qs, u"ASC"_qs, u"EBC"_qs};
    return IsCodeInSets(text, letters, codes);
}

bool IsBatchFlagsText(QStringView text)
{
    // The blank belongs to the set, so a text of blanks alone passes.
    return onlyChars(text, u"ACDEGIMNPRTUXS -");
}
