/*
 * Turns server reply text into flags, sizes and time stamps. The scanner keeps the line and one
 * position that moves only forward: the constructor passes the reply code, then NextToken and
 * NextQuoted each continue where the last call stopped, so they must be called in the order of the
 * fields. FtpFeatLine takes one FEAT line per call and only adds to the caller's set, so flags
 * build up over a listing. The remaining functions keep no state and convert a single value.
 */
#include "ftp/engine/OverbyteIcsFtpCliInterpret.h"

#include "platform/core/StrUtils.h"

#include <limits>

// For "213 1024" the position ends at 3, before the blank. A line that starts with a letter has no
// code to pass, so its first word is still there for NextToken.
TFtpReplyScanner::TFtpReplyScanner(const QString &line) : FLine(line)
{
    SkipBlanks();
    if (FPos < FLine.size() && (FLine.at(FPos) == u'-' || FLine.at(FPos) == u'+'))
        ++FPos;
    while (FPos < FLine.size() && FLine.at(FPos).isDigit())
        ++FPos;
}

void TFtpReplyScanner::SkipBlanks()
{
    while (FPos < FLine.size() && FLine.at(FPos) == u' ')
        ++FPos;
}

QString TFtpReplyScanner::NextToken()
{
    SkipBlanks();
    const qsizetype start = FPos;
    while (FPos < FLine.size() && FLine.at(FPos) != u' ')
        ++FPos;
    return FLine.mid(start, FPos - start);
}

bool TFtpReplyScanner::QuoteNext() const
{
    // Looks ahead with its own index, so asking leaves FPos alone and NextToken can still read an
    // unquoted value.
    qsizetype i = FPos;
    while (i < FLine.size() && FLine.at(i) == u' ')
        ++i;
    return i < FLine.size() && FLine.at(i) == u'"';
}

QString TFtpReplyScanner::NextQuoted()
{
    if (!QuoteNext())
        return QString();
    SkipBlanks();
    ++FPos; // the opening quote
    QString result;
    while (FPos < FLine.size()) {
        const QChar c = FLine.at(FPos++);
        if (c != u'"') {
            result += c;
            continue;
        }
        // In "/a""b" the pair after a gives one quote and the result is /a"b; the quote after b
        // ends it. A line that ends without a closing quote returns what was gathered.
        if (FPos < FLine.size() && FLine.at(FPos) == u'"') {
            result += c;
            ++FPos;
            continue;
        }
        break;
    }
    return result;
}

void FtpFeatLine(const QString &rawLine, TFtpExtensions &ext, QString &mlstFacts, QString &langSupport)
{
    const QString line = Trim(rawLine);
    struct TExact { const char *text; TFtpExtension flag; };
    static const TExact exact[] = {
        {"SIZE", ftpFeatSize}, {"REST STREAM", ftpFeatRest}, {"MDTM", ftpFeatMDTM},
        {"MFMT", ftpFeatMFMT}, {"MD5", ftpFeatMD5}, {"CCC", ftpFeatCcc}, {"PBSZ", ftpFeatPbsz},
        {"CLNT", ftpFeatClnt}, {"COMB", ftpFeatComb}, {"UTF8", ftpFeatUtf8}, {"HOST", ftpFeatHost},
        {"XCMLSD", ftpFeatXCmlsd}, {"XDMLSD", ftpFeatXDmlsd},
    };
    for (const TExact &e : exact) {
        // The whole trimmed line must match, case included, so MDTM YYYYMMDDHHMMSS does not set
        // ftpFeatMDTM here; the prefix test below gives it ftpFeatMDTMYY instead.
        if (line == QLatin1String(e.text))
            ext.Include(e.flag);
    }
    auto begins = [&line](const char *prefix) { return line.startsWith(QLatin1String(prefix)); };
    if (begins("MDTM YYYYMMDDHHMMSS"))
        ext.Include(ftpFeatMDTMYY);
    if (begins("MLST")) {
        ext.Include(ftpFeatMLST);
        if (line.size() > 6)
            mlstFacts = Trim(Copy(line, 6, 99));
    }
    if (begins("AUTH")) {
        if (line.indexOf(QLatin1String("SSL"), 5) >= 0)
            ext.Include(ftpFeatAuthSSL);
        if (line.indexOf(QLatin1String("TLS"), 5) >= 0)
            ext.Include(ftpFeatAuthTLS);
    }
    if (begins("PROT")) {
        const QString levels = Copy(line, 5, 5);
        // P without C gives ftpFeatProtP; a line with both, or with neither, gives ftpFeatProtC.
        ext.Include(levels.contains(u'P') && !levels.contains(u'C') ? ftpFeatProtP : ftpFeatProtC);
    }
    if (begins("MODE Z"))
        ext.Include(ftpFeatModeZ);
    if (begins("XCRC"))
        ext.Include(ftpFeatXCrc);
    if (begins("XMD5"))
        ext.Include(ftpFeatXMD5);
    if (begins("SITE")) {
        // The added semicolon lets the last command match too: SITE PSWD;EXEC is searched as "
        // PSWD;EXEC;", which contains "EXEC;".
        const QString commands = line.mid(4) + u';';
        struct TSite { const char *text; TFtpExtension flag; };
        static const TSite site[] = {
            {"PSWD;", ftpFeatSitePaswd}, {"EXEC;", ftpFeatSiteExec}, {"INDEX;", ftpFeatSiteIndex},
            {"ZONE;", ftpFeatSiteZone}, {"MSG;", ftpFeatSiteMsg}, {"CMLSD;", ftpFeatSiteCmlsd},
            {"DMLSD;", ftpFeatSiteDmlsd},
        };
        for (const TSite &s : site) {
            if (commands.contains(QLatin1String(s.text)))
                ext.Include(s.flag);
        }
    }
    if (begins("LANG")) {
        ext.Include(ftpFeatLang);
        if (line.size() > 6)
            langSupport = Trim(Copy(line, 6, 99));
    }
}

namespace {

bool Digits(const QString &text, qsizetype from, qsizetype count, int &value)
{
    value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        // isDigit also accepts digits of other scripts; the bound at 9 leaves only ASCII ones, for
        // which the subtraction below holds.
        if (i >= text.size() || !text.at(i).isDigit() || text.at(i).unicode() > u'9')
            return false;
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return true;
}

} // namespace

TDateTime FtpMdtmToDateTime(const QString &token)
{
    if (token.size() < 14)
        return 0;
    int year, month, day, hour, minute, second;
    if (!Digits(token, 0, 4, year) || !Digits(token, 4, 2, month) || !Digits(token, 6, 2, day)
        || !Digits(token, 8, 2, hour) || !Digits(token, 10, 2, minute) || !Digits(token, 12, 2, second))
        return 0;
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    int msec = 0;
    if (token.size() >= 16 && token.size() <= 18 && token.at(14) == u'.') {
        // The size check leaves one to three digits, scaled to milliseconds: .5 gives 500, .25
        // gives 250. A longer or non-numeric fraction counts as zero and the time still stands.
        const qsizetype count = token.size() - 15;
        int fraction = 0;
        if (Digits(token, 15, count, fraction))
            msec = count == 1 ? fraction * 100 : count == 2 ? fraction * 10 : fraction;
    }
    TDateTime date = 0, time = 0;
    // 31 February passes the range test above and is rejected here, as is hour 25; both give -1
    // instead of 0.
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, msec, time))
        return -1;
    return ComposeDateTime(date, time);
}

QString FtpDateTimeToMdtm(TDateTime value)
{
    int year, month, day, hour, minute, second, msec;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    return QString::asprintf("%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
}

qint64 FtpTokenToInt64(const QString &token)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < token.size() && (token.at(i) == u'-' || token.at(i) == u'+'))
        negative = token.at(i++) == u'-';
    qint64 value = 0;
    for (; i < token.size() && token.at(i) >= u'0' && token.at(i) <= u'9'; ++i) {
        // Stops before the multiplication can overflow: at the largest value let through,
        // 922337203685477579, appending a 9 still fits.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return 0; // not a size anyone has
        value = value * 10 + (token.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}
