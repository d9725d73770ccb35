// The pure parts of the engine: line reading, reply classification, decoding, reading results
// out of replies, one-time passwords and the names of requests and states.
#include "ftp/engine/OverbyteIcsFtpCliInterpret.h"
#include "ftp/engine/OverbyteIcsFtpCliOtp.h"
#include "ftp/engine/OverbyteIcsFtpCliReply.h"
#include "platform/core/RemoteNameBytes.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

// Feeds the whole input at once and takes lines until the reader answers something else. That last
// answer goes out through the parameter, so a caller can tell waiting for more from an error.
// Latin-1 maps each byte to one character, so nothing is lost in the comparison.
QStringList ReadLines(const QByteArray &input, bool acceptLF, TFtpReplyReader::TResult &last)
{
    TFtpReplyReader reader;
    reader.SetAcceptLF(acceptLF);
    reader.Feed(input.constData(), input.size());
    QStringList lines;
    QByteArray line;
    while ((last = reader.Next(line)) == TFtpReplyReader::TResult::Line)
        lines << QString::fromLatin1(line);
    return lines;
}

TEST(FtpReplyReader, LineEnds)
{
    using R = TFtpReplyReader::TResult;
    struct TCase { QByteArray Input; bool AcceptLF; QStringList Lines; R Last; };
    // Line ends are not part of the lines, and in "220 a\r\r\n" both CRs go. Without AcceptLF a
    // bare LF is ordinary content, so two lines become one. The row with the NUL gives its length,
    // as a plain C string would end at that byte; the complete line before it is still delivered.
    const TCase cases[] = {
        {"220 a\r\n220 b\r\n", true, {Q("220 a"), Q("220 b")}, R::NeedMore},
        {"220 a\n220 b\n", true, {Q("220 a"), Q("220 b")}, R::NeedMore},
        {"220 a\r\r\n", true, {Q("220 a")}, R::NeedMore},
        {"220 a\r220 b\r", true, {}, R::NeedMore},              // a lone CR ends nothing
        {"220 a\n220 b\r\n", false, {Q("220 a\n220 b")}, R::NeedMore}, // without AcceptLF
        {"220 partial", true, {}, R::NeedMore},
        {QByteArray("220 a\r\n2\0 b\r\n", 14), true, {Q("220 a")}, R::HasNul},
    };
    for (const TCase &c : cases) {
        R last;
        EXPECT_EQ(ReadLines(c.Input, c.AcceptLF, last), c.Lines) << c.Input.toStdString();
        EXPECT_EQ(last, c.Last) << c.Input.toStdString();
    }
}

TEST(FtpReplyReader, NulInsideAPartialLineIsSeenAtOnce)
{
    TFtpReplyReader reader;
    // The length of 5 includes the NUL. No line end has come, yet the reader must not wait for
    // one.
    reader.Feed("220 \0", 5);
    QByteArray line;
    EXPECT_EQ(reader.Next(line), TFtpReplyReader::TResult::HasNul);
}

// The cap counts the content of a line without its end.
TEST(FtpReplyReader, LineCap)
{
    TFtpReplyReader reader;
    const QByteArray full(TFtpReplyReader::MaxLineLength, 'x');
    reader.Feed(full.constData(), full.size());
    QByteArray line;
    // A line of exactly the allowed length is not an error yet: its end may still come, and with
    // the LF below it is delivered in full.
    EXPECT_EQ(reader.Next(line), TFtpReplyReader::TResult::NeedMore);
    reader.Feed("\n", 1);
    EXPECT_EQ(reader.Next(line), TFtpReplyReader::TResult::Line);
    EXPECT_EQ(line.size(), TFtpReplyReader::MaxLineLength);
    const QByteArray over(TFtpReplyReader::MaxLineLength + 1, 'x');
    reader.Feed(over.constData(), over.size());
    // One byte more is refused without waiting for a line end, so a server that never sends one
    // cannot make the buffer grow.
    EXPECT_EQ(reader.Next(line), TFtpReplyReader::TResult::TooLong);
    EXPECT_EQ(reader.Room(), 1);
}

TEST(FtpReplyTracker, MultiLineRepliesEndOnlyAtTheirCode)
{
    using K = TFtpReplyTracker::TKind;
    TFtpReplyTracker tracker;
    struct TStep { const char *Line; K Kind; int Code; };
    // The steps share one tracker and depend on their order. "hello" is plain text because no
    // reply is open, but after "211-Features" the line "200 other code" only continues that reply.
    // It ends at "211" followed by a blank or by nothing; "2110" and "211x" do not count. The
    // number with twenty digits comes out as 1000000000 instead of overflowing.
    const TStep steps[] = {
        {"hello", K::Text, 0},
        {"211-Features", K::Continuation, 0},
        {" 211 indented", K::Continuation, 0},
        {"200 other code", K::Continuation, 0},
        {"211-again", K::Continuation, 0},
        {"2110 longer number", K::Continuation, 0},
        {"211x", K::Continuation, 0},
        {"211 End", K::Final, 211},
        // The code alone ends a reply as well as the code and a blank.
        {"257-\"/a\"", K::Continuation, 0},
        {"257", K::Final, 257},
        {"  200 blanks first", K::Final, 200},
        {"-5 odd", K::Final, -5},
        {"250", K::Final, 250},
        {"99999999999999999999 huge", K::Final, 1000000000},
    };
    for (const TStep &s : steps) {
        int code = 0;
        EXPECT_EQ(tracker.Classify(Q(s.Line), code), s.Kind) << s.Line;
        // The code has a meaning only for a final line; the zeros in the other rows are fillers
        // and are not compared.
        if (s.Kind == K::Final) {
            EXPECT_EQ(code, s.Code) << s.Line;
        }
    }
}

// The last argument of FtpDecodeLine asks for UTF-8 detection: bytes that form valid multi-byte
// UTF-8 are read as such whatever the code page, others fall back to it.
TEST(FtpReplyDecoding, CodePages)
{
    const QByteArray utf8("caf\xc3\xa9");
    const QByteArray ansi("caf\xe9");
    EXPECT_EQ(FtpDecodeLine(utf8, 65001, false), Q("café"));
    EXPECT_EQ(FtpDecodeLine(ansi, 0, false), Q("café"));
    // Without detection the two bytes c3 a9 become two characters of the code page.
    EXPECT_EQ(FtpDecodeLine(utf8, 0, false), Q("cafÃ©"));
    EXPECT_EQ(FtpDecodeLine(utf8, 0, true), Q("café"));
    // A lone e9 at the end is not valid UTF-8, so even with detection on the code page decides.
    EXPECT_EQ(FtpDecodeLine(ansi, 0, true), Q("café"));
    EXPECT_EQ(FtpEncodeLine(Q("café"), 0), ansi);
    EXPECT_EQ(FtpEncodeLine(Q("café"), 65001), utf8);
    EXPECT_TRUE(IsMultiByteUtf8("\xf0\x9f\x98\x80"));
    // Plain ASCII is valid UTF-8 but gives no hint of it; at least one multi-byte sequence is
    // needed for a true answer.
    EXPECT_FALSE(IsMultiByteUtf8("plain"));
    EXPECT_FALSE(IsMultiByteUtf8("\xc0\xaf"));     // overlong
    EXPECT_FALSE(IsMultiByteUtf8("\xed\xa0\x80")); // surrogate
    EXPECT_FALSE(IsMultiByteUtf8("\xc3"));         // cut short
}

TEST(FtpInterpret, ScannerTokensAndQuotes)
{
    TFtpReplyScanner pwd(Q("257 \"/a\"\"b c\" is current"));
    // A doubled quote inside the quoted text stands for one quote, so the text does not end there.
    // The next token is then taken from behind the closing quote.
    EXPECT_EQ(pwd.NextQuoted(), Q("/a\"b c"));
    EXPECT_EQ(pwd.NextToken(), Q("is"));
    TFtpReplyScanner bare(Q("250 Okay"));
    EXPECT_FALSE(bare.QuoteNext());
    // Looking for a quoted text that is not there gives an empty string and uses up nothing:
    // "Okay" is still the next token. The reply code is not handed out as a token.
    EXPECT_EQ(bare.NextQuoted(), QString());
    EXPECT_EQ(bare.NextToken(), Q("Okay"));
    TFtpReplyScanner open(Q("257 \"unterminated"));
    // A missing closing quote is tolerated; the text runs to the end of the line.
    EXPECT_EQ(open.NextQuoted(), Q("unterminated"));
}

TEST(FtpInterpret, MdtmTimeStamps)
{
    struct TCase { const char *Token; TDateTime Expected; };
    const TDateTime base = EncodeDate(2022, 2, 8) + EncodeTime(15, 30, 45, 0);
    // Digits after the point are a decimal fraction, so ".5" is 500 milliseconds and ".25" is 250.
    // Two failure values are kept apart: 0 for a token of the wrong form or with a month or day
    // outside the simple range, and -1 where that check passes but no such date or time exists, as
    // with 30 February or hour 25.
    const TCase cases[] = {
        {"20220208153045", base},
        {"20220208153045.5", base + EncodeTime(0, 0, 0, 500)},
        {"20220208153045.25", base + EncodeTime(0, 0, 0, 250)},
        {"20220208153045.123", base + EncodeTime(0, 0, 0, 123)},
        {"20221308153045", 0},  // month 13
        {"20220200153045", 0},  // day 0
        {"20220230153045", -1}, // 30 February
        {"20220208253045", -1}, // hour 25
        {"2022020815304", 0},   // too short
        {"2022x208153045", 0},
    };
    // The values are floating-point days, and adding up date, time and fraction may differ in the
    // last bits, so they are compared with a small tolerance.
    for (const TCase &c : cases)
        EXPECT_DOUBLE_EQ(FtpMdtmToDateTime(Q(c.Token)), c.Expected) << c.Token;
    EXPECT_EQ(FtpDateTimeToMdtm(base), Q("20220208153045"));
}

TEST(FtpInterpret, FeatLines)
{
    struct TCase { const char *Line; std::vector<TFtpExtension> Flags; };
    // Keywords must match as whole words, so "SIZES" gives nothing. What follows can choose the
    // flag: a bare MDTM and one with the time pattern set different flags, and "PROT C;P" sets
    // only ftpFeatProtC while "PROT P" sets ftpFeatProtP. The first and last line of the reply
    // carry no feature.
    const TCase cases[] = {
        {" SIZE", {ftpFeatSize}},
        {" SIZES", {}},
        {" REST STREAM", {ftpFeatRest}},
        {" MDTM", {ftpFeatMDTM}},
        {" MDTM YYYYMMDDHHMMSS[+-TZ];filename", {ftpFeatMDTMYY}},
        {" AUTH TLS;SSL", {ftpFeatAuthTLS, ftpFeatAuthSSL}},
        {" PROT P", {ftpFeatProtP}},
        {" PROT C;P", {ftpFeatProtC}},
        {" PROT", {ftpFeatProtC}},
        {" MODE Z", {ftpFeatModeZ}},
        {" SITE INDEX;ZONE;MSG", {ftpFeatSiteIndex, ftpFeatSiteZone, ftpFeatSiteMsg}},
        {" XCRC \"filename\" SP EP", {ftpFeatXCrc}},
        {" XMD5 filename", {ftpFeatXMD5}},
        {" CCC", {ftpFeatCcc}},
        {" UTF8", {ftpFeatUtf8}},
        {" HOST", {ftpFeatHost}},
        {"211-Features:", {}},
        {"211 End", {}},
    };
    for (const TCase &c : cases) {
        // A new set for each line, so flags from one row cannot hide a miss in the next.
        TFtpExtensions ext;
        QString facts, langs;
        FtpFeatLine(Q(c.Line), ext, facts, langs);
        TFtpExtensions expected;
        for (TFtpExtension f : c.Flags)
            expected.Include(f);
        // The whole sets are compared, so a flag too many fails just as one too few does.
        EXPECT_TRUE(ext == expected) << c.Line;
    }
    TFtpExtensions ext;
    QString facts, langs;
    FtpFeatLine(Q(" LANG EN*;FR"), ext, facts, langs);
    EXPECT_TRUE(ext.Has(ftpFeatLang));
    // The language list is handed over as the server wrote it, with its star and semicolons, and
    // not split up.
    EXPECT_EQ(langs, Q("EN*;FR"));
}

TEST(FtpNames, RequestAndStateNames)
{
    EXPECT_EQ(RequestName(ftpNone), Q("none"));
    EXPECT_EQ(RequestName(ftpCwdAsync), Q("CwdAsync"));
    EXPECT_EQ(RequestName(ftpCccAsync), Q("CCCAsync"));
    EXPECT_EQ(RequestName(ftpSiteMsgAsync), Q("SiteMagAsync"));
    EXPECT_EQ(RequestName(ftpConnectFeatHostAsync), Q("ConnectFeatHostAsync"));
    // Numbers just outside the table must give a text, not read past its ends. 77 is the first one
    // after ftpConnectFeatHostAsync, so a request added behind that one moves this limit.
    EXPECT_EQ(RequestName(77), Q("unknown"));
    EXPECT_EQ(RequestName(-1), Q("unknown"));
    // Callers compare these numbers.
    EXPECT_EQ(int(ftpGetAsync), 10);
    EXPECT_EQ(int(ftpPutAsync), 18);
    EXPECT_EQ(int(ftpRestPutAsync), 41);
    EXPECT_EQ(int(ftpConnectFeatHostAsync), 76);
    EXPECT_EQ(int(ftpFctXDmlsd), 55);
    EXPECT_EQ(FtpStateName(ftpWaitingResponse), Q("Waiting Response"));
    EXPECT_EQ(FtpStateName(ftpPasvReady), Q("PASV Ready"));
    EXPECT_EQ(FtpStateName(10), Q("unknown"));
}

// The published test vectors of the one-time-password standard.
TEST(FtpOtp, StandardVectors)
{
    // Count is the number of further hash rounds after the first one, so 0 still hashes phrase and
    // seed once. Hex is the 64-bit key with its first byte at the top. Words is the same key as
    // text: 64 bits and a 2-bit checksum make six words of 11 bits each.
    struct TCase { TOtpMethod Method; const char *Phrase; const char *Seed; int Count; quint64 Hex; const char *Words; };
    const TCase cases[] = {
        {TOtpMethod::Md4, "This is a test.", "TeSt", 0, 0xD1854218EBBB0B51ULL, "ROME MUG FRED SCAN LIVE LACE"},
        {TOtpMethod::Md4, "This is a test.", "TeSt", 1, 0x63473EF01CD0B444ULL, "CARD SAD MINI RYE COL KIN"},
        {TOtpMethod::Md4, "This is a test.", "TeSt", 99, 0xC5E612776E6C237AULL, "NOTE OUT IBIS SINK NAVE MODE"},
        {TOtpMethod::Md4, "AbCdEfGhIjK", "alpha1", 0, 0x50076F47EB1ADE4EULL, "AWAY SEN ROOK SALT LICE MAP"},
        {TOtpMethod::Md4, "OTP's are good", "correct", 99, 0x3F3BF4B4145FD74BULL, "TAG SLOW NOV MIN WOOL KENO"},
        {TOtpMethod::Md5, "This is a test.", "TeSt", 0, 0x9E876134D90499DDULL, "INCH SEA ANNE LONG AHEM TOUR"},
        {TOtpMethod::Md5, "This is a test.", "TeSt", 1, 0x7965E05436F5029FULL, "EASE OIL FUM CURE AWRY AVIS"},
        {TOtpMethod::Md5, "This is a test.", "TeSt", 99, 0x50FE1962C4965880ULL, "BAIL TUFT BITS GANG CHEF THY"},
        {TOtpMethod::Md5, "AbCdEfGhIjK", "alpha1", 1, 0x7CD34C1040ADD14BULL, "FACT HOOF AT FIST SITE KENT"},
        {TOtpMethod::Md5, "OTP's are good", "correct", 0, 0xF205753943DE4CF9ULL, "ULAN NEW ARMY FUSE SUIT EYED"},
        {TOtpMethod::Sha1, "This is a test.", "TeSt", 0, 0xBB9E6AE1979D8FF4ULL, "MILT VARY MAST OK SEES WENT"},
        {TOtpMethod::Sha1, "This is a test.", "TeSt", 1, 0x63D936639734385BULL, "CART OTTO HIVE ODE VAT NUT"},
        {TOtpMethod::Sha1, "This is a test.", "TeSt", 99, 0x87FEC7768B73CCF9ULL, "GAFF WAIT SKID GIG SKY EYED"},
        {TOtpMethod::Sha1, "AbCdEfGhIjK", "alpha1", 0, 0xAD85F658EBE383C9ULL, "LEST OR HEEL SCOT ROB SUIT"},
        {TOtpMethod::Sha1, "OTP's are good", "correct", 99, 0x4F296A74FE1567ECULL, "AURA ALOE HURL WING BERG WAIT"},
    };
    for (const TCase &c : cases) {
        // The seed goes in as "TeSt", but the standard hashes it in lower case, so OtpKey has to
        // convert it itself. The phrase keeps its case.
        const quint64 key = OtpKey(c.Method, QByteArray(c.Phrase), c.Count, Q(c.Seed));
        EXPECT_EQ(key, c.Hex) << c.Phrase << " " << c.Count;
        // Uses the computed key, so a wrong key shows up in both checks.
        EXPECT_EQ(OtpSixWords(key), Q(c.Words)) << c.Phrase << " " << c.Count;
    }
}

TEST(FtpOtp, Challenges)
{
    struct TCase { const char *Reply; bool Valid; TOtpMethod Method; int Sequence; const char *Seed; };
    // The challenge may stand behind other words, and words after the seed are ignored. The seed
    // comes out in lower case, "TeSt" as "test". It must be there, hold at most 16 characters and
    // have no punctuation. The count must be a number that is not negative; 0 is allowed.
    const TCase cases[] = {
        {"331 Response to otp-md5 499 ke1234 required.", true, TOtpMethod::Md5, 499, "ke1234"},
        {"331 otp-sha1 99 TeSt ext", true, TOtpMethod::Sha1, 99, "test"},
        {"331 otp-md4 0 x", true, TOtpMethod::Md4, 0, "x"},
        {"331 Password required", false, TOtpMethod::None, 0, ""},
        {"331 otp-md5 99", false, TOtpMethod::None, 0, ""},
        {"331 otp-md5 abc seed", false, TOtpMethod::None, 0, ""},
        {"331 otp-md5 -1 seed", false, TOtpMethod::None, 0, ""},
        {"331 otp-md5 999999999 seed", false, TOtpMethod::None, 0, ""}, // would hash for minutes
        {"331 otp-md5 9 seedthatislongerthan16", false, TOtpMethod::None, 0, ""},
        {"331 otp-md5 9 se:ed", false, TOtpMethod::None, 0, ""},
    };
    for (const TCase &c : cases) {
        TOtpChallenge challenge;
        ASSERT_EQ(OtpParseChallenge(Q(c.Reply), challenge), c.Valid) << c.Reply;
        // Rows of refused replies carry fillers in the remaining fields, and the challenge's
        // content after a refusal is not looked at.
        if (!c.Valid)
            continue;
        EXPECT_EQ(challenge.Method, c.Method) << c.Reply;
        EXPECT_EQ(challenge.Sequence, c.Sequence) << c.Reply;
        EXPECT_EQ(challenge.Seed, Q(c.Seed)) << c.Reply;
    }
}

} // namespace
