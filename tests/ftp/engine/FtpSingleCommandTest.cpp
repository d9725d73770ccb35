// Every single-command request against the scripted server: the command line on the wire,
// the end code, StatusCode, LastResponse and what the engine read out of the reply.
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/ftp/engine/FtpRequestCase.h"

#include "platform/core/DateTime.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Rows give, in the order of TRequestCase, the name, the request, the server's script after the
// banner, the lines expected on the wire, the end code, the status code, the last reply, the
// request type and sometimes a check. The end code is 0 for success and otherwise the reply code
// itself: DELE answered by 450 ends with 450. Which replies count as success depends on the
// request, so a new row cannot take its end code from the reply alone: QUOTE accepts 421 and HOST
// accepts 502, while MODE Z fails on 504.
const std::vector<TRequestCase> &CommandCases()
{
    static const std::vector<TRequestCase> cases = {
        {"UserAsks331", [](auto &e) { e.SetUserName(Q("bob")); e.UserAsync(); },
         Q("expect USER bob\nsend 331 Password required"), {Q("USER bob")}, 0, 331, Q("331 Password required"), ftpUserAsync},
        {"UserTakes230", [](auto &e) { e.SetUserName(Q("bob")); e.UserAsync(); },
         Q("expect USER bob\nsend 230 Logged in"), {Q("USER bob")}, 0, 230, Q("230 Logged in"), ftpUserAsync},
        {"UserRefused", [](auto &e) { e.SetUserName(Q("bob")); e.UserAsync(); },
         Q("expect USER bob\nsend 530 Not allowed"), {Q("USER bob")}, 530, 530, Q("530 Not allowed"), ftpUserAsync,
         [](auto &e) { EXPECT_EQ(e.ErrorMessage(), Q("530 Not allowed")); }},
        {"UserThroughFtpProxy", [](auto &e) { e.SetConnectionType(ftpProxy); e.SetUserName(Q("bob")); e.SetHostName(Q("far.example")); e.SetPort(Q("2121")); e.UserAsync(); },
         Q("expect USER bob@far.example:2121\nsend 331 ok"), {Q("USER bob@far.example:2121")}, 0, 331, Q("331 ok"), ftpUserAsync},
        {"UserThroughFtpProxyPort21", [](auto &e) { e.SetConnectionType(ftpProxy); e.SetUserName(Q("bob")); e.SetHostName(Q("far.example")); e.SetPort(Q("21")); e.UserAsync(); },
         Q("expect USER bob@far.example\nsend 331 ok"), {Q("USER bob@far.example")}, 0, 331, Q("331 ok"), ftpUserAsync},
        {"Pass230", [](auto &e) { e.SetPassWord(Q("secret")); e.PassAsync(); },
         Q("expect PASS secret\nsend 230 in"), {Q("PASS secret")}, 0, 230, Q("230 in"), ftpPassAsync},
        {"Pass332", [](auto &e) { e.SetPassWord(Q("secret")); e.PassAsync(); },
         Q("expect PASS secret\nsend 332 Need account"), {Q("PASS secret")}, 0, 332, Q("332 Need account"), ftpPassAsync},
        {"Acct", [](auto &e) { e.SetAccount(Q("acc")); e.AcctAsync(); },
         Q("expect ACCT acc\nsend 202 Superfluous"), {Q("ACCT acc")}, 0, 202, Q("202 Superfluous"), ftpAccountAsync},
        {"CwdWithoutQuotes", [](auto &e) { e.SetHostDirName(Q("/pub")); e.CwdAsync(); },
         Q("expect CWD /pub\nsend 250 Okay"), {Q("CWD /pub")}, 0, 250, Q("250 Okay"), ftpCwdAsync,
         [](auto &e) { EXPECT_EQ(e.DirResult(), QString()); }},
        {"CwdRefused", [](auto &e) { e.SetHostDirName(Q("/nope")); e.CwdAsync(); },
         Q("expect CWD /nope\nsend 550 No such directory"), {Q("CWD /nope")}, 550, 550, Q("550 No such directory"), ftpCwdAsync},
        {"PwdDoubledQuote", [](auto &e) { e.PwdAsync(); },
         Q("expect PWD\nsend 257 \"/a\"\"b\" is current"), {Q("PWD")}, 0, 257, Q("257 \"/a\"\"b\" is current"), ftpPwdAsync,
         [](auto &e) { EXPECT_EQ(e.DirResult(), Q("/a\"b")); }},
        {"CDup", [](auto &e) { e.CDupAsync(); }, Q("expect CDUP\nsend 250 ok"), {Q("CDUP")}, 0, 250, Q("250 ok"), ftpCDupAsync},
        {"Mkd", [](auto &e) { e.SetHostFileName(Q("new dir")); e.MkdAsync(); },
         Q("expect MKD new dir\nsend 257 \"/new dir\" created"), {Q("MKD new dir")}, 0, 257, Q("257 \"/new dir\" created"), ftpMkdAsync,
         [](auto &e) { EXPECT_EQ(e.DirResult(), Q("/new dir")); }},
        {"Rmd", [](auto &e) { e.SetHostFileName(Q("d")); e.RmdAsync(); }, Q("expect RMD d\nsend 250 gone"), {Q("RMD d")}, 0, 250, Q("250 gone"), ftpRmdAsync},
        {"Dele", [](auto &e) { e.SetHostFileName(Q("f")); e.DeleAsync(); }, Q("expect DELE f\nsend 250 gone"), {Q("DELE f")}, 0, 250, Q("250 gone"), ftpDeleAsync},
        {"RenFrom", [](auto &e) { e.SetHostFileName(Q("a")); e.RenFromAsync(); }, Q("expect RNFR a\nsend 350 go on"), {Q("RNFR a")}, 0, 350, Q("350 go on"), ftpRenFromAsync},
        {"RenTo", [](auto &e) { e.SetLocalFileName(Q("b")); e.RenToAsync(); }, Q("expect RNTO b\nsend 250 done"), {Q("RNTO b")}, 0, 250, Q("250 done"), ftpRenToAsync},
        {"Syst", [](auto &e) { e.SystAsync(); }, Q("expect SYST\nsend 215 UNIX Type: L8"), {Q("SYST")}, 0, 215, Q("215 UNIX Type: L8"), ftpSystAsync},
        {"SizeBeyond32Bits", [](auto &e) { e.SetHostFileName(Q("big")); e.SizeAsync(); },
         Q("expect SIZE big\nsend 213 4294967296"), {Q("SIZE big")}, 0, 213, Q("213 4294967296"), ftpSizeAsync,
         [](auto &e) { EXPECT_EQ(e.SizeResult(), Q_INT64_C(4294967296)); }},
        {"TypeBinary", [](auto &e) { e.TypeBinaryAsync(); }, Q("expect TYPE I\nsend 200 ok"), {Q("TYPE I")}, 0, 200, Q("200 ok"), ftpTypeSetAsync},
        {"TypeAscii", [](auto &e) { e.TypeAsciiAsync(); }, Q("expect TYPE A\nsend 200 ok"), {Q("TYPE A")}, 0, 200, Q("200 ok"), ftpTypeSetAsync},
        {"QuoteNoop", [](auto &e) { e.SetLocalFileName(Q("NOOP")); e.QuoteAsync(); }, Q("expect NOOP\nsend 200 NOOP ok"), {Q("NOOP")}, 0, 200, Q("200 NOOP ok"), ftpQuoteAsync},
        // Callers take any reply below 500 as success, 421 included.
        {"Quote421IsSuccess", [](auto &e) { e.SetLocalFileName(Q("SITE CHMOD 644 f")); e.QuoteAsync(); },
         Q("expect SITE CHMOD 644 f\nsend 421 closing"), {Q("SITE CHMOD 644 f")}, 0, 421, Q("421 closing"), ftpQuoteAsync},
        {"Quote500Fails", [](auto &e) { e.SetLocalFileName(Q("XYZ")); e.QuoteAsync(); },
         Q("expect XYZ\nsend 500 Unknown"), {Q("XYZ")}, 500, 500, Q("500 Unknown"), ftpQuoteAsync},
        {"AborIdle", [](auto &e) { e.AbortXferAsync(); }, Q("expect ABOR\nsend 225 No transfer"), {Q("ABOR")}, 0, 225, Q("225 No transfer"), ftpAbortXferAsync},
        {"RestWithoutLocalFileSendsNothing", [](auto &e) { e.SetLocalFileName(Q("/nonexistent/x")); e.SetResumeAt(500); e.RestAsync(); },
         Q(""), {}, 0, 220, Q("220 ready"), ftpRestAsync, [](auto &e) { EXPECT_EQ(e.ResumeAt(), -1); }},
        {"Mlst", [](auto &e) { e.SetHostFileName(Q("f")); e.MlstAsync(); },
         Q("expect MLST f\nsend 250-Listing f\nsend  type=file;size=3; f\nsend 250 End"), {Q("MLST f")}, 0, 250, Q("250 End"), ftpMlstAsync,
         [](auto &e) { EXPECT_EQ(e.RemFacts(), Q("type=file;size=3; f")); }},
        {"Feat", [](auto &e) { e.FeatAsync(); },
         Q("expect FEAT\nsend 211-Features:\nsend  MDTM\nsend  SIZE\nsend  REST STREAM\nsend  MLST type*;size*;modify*;\n"
           "send  AUTH TLS\nsend  PROT\nsend  UTF8\nsend 211 End"),
         {Q("FEAT")}, 0, 211, Q("211 End"), ftpFeatAsync,
         [](auto &e) {
             // The set is built from the lines between "211-Features:" and "211 End", each of
             // which starts with a space. The last reply of the request is only "211 End", so the
             // features have to be collected while the lines arrive.
             const TFtpExtensions x = e.SupportedExtensions();
             // PROT is announced without a level, and the engine reports it as ftpFeatProtC. The
             // streamed value tells which feature of the loop failed.
             for (TFtpExtension f : {ftpFeatMDTM, ftpFeatSize, ftpFeatRest, ftpFeatMLST, ftpFeatAuthTLS, ftpFeatProtC, ftpFeatUtf8})
                 EXPECT_TRUE(x.Has(f)) << f;
             // Close relatives of announced features must stay out: MDTM does not imply
             // ftpFeatMDTMYY, AUTH TLS does not imply ftpFeatAuthSSL, and PROT does not imply
             // ftpFeatProtP. MFMT does not occur in the reply at all.
             for (TFtpExtension f : {ftpFeatMDTMYY, ftpFeatAuthSSL, ftpFeatProtP, ftpFeatMFMT})
                 EXPECT_FALSE(x.Has(f)) << f;
             // The text after "MLST " is kept as the server wrote it, with its asterisks and the
             // last semicolon.
             EXPECT_EQ(e.MLSTFacts(), Q("type*;size*;modify*;"));
         }},
        {"Mdtm", [](auto &e) { e.SetHostFileName(Q("f")); e.MdtmAsync(); },
         Q("expect MDTM f\nsend 213 20220208153045"), {Q("MDTM f")}, 0, 213, Q("213 20220208153045"), ftpMdtmAsync,
         [](auto &e) { EXPECT_DOUBLE_EQ(e.RemFileDT(), EncodeDate(2022, 2, 8) + EncodeTime(15, 30, 45, 0)); }},
        {"MdtmWithTime", [](auto &e) { e.SetHostFileName(Q("f")); e.SetRemFileDT(EncodeDate(2021, 12, 31) + EncodeTime(23, 59, 58, 0)); e.MdtmyyAsync(); },
         Q("expect MDTM 20211231235958 f\nsend 253 Date changed"), {Q("MDTM 20211231235958 f")}, 0, 253, Q("253 Date changed"), ftpMdtmyyAsync},
        {"Mfmt", [](auto &e) { e.SetHostFileName(Q("f")); e.SetRemFileDT(EncodeDate(2020, 1, 2) + EncodeTime(3, 4, 5, 0)); e.MfmtAsync(); },
         Q("expect MFMT 20200102030405 f\nsend 213 Modify=20200102030405; f"), {Q("MFMT 20200102030405 f")}, 0, 213, Q("213 Modify=20200102030405; f"), ftpMfmtAsync},
        {"Md5", [](auto &e) { e.SetHostFileName(Q("a b")); e.Md5Async(); },
         Q("expect MD5 a b\nsend 251 \"a b\" 0123abcd"), {Q("MD5 a b")}, 0, 251, Q("251 \"a b\" 0123abcd"), ftpMd5Async,
         [](auto &e) { EXPECT_EQ(e.DirResult(), Q("a b")); EXPECT_EQ(e.Md5Result(), Q("0123abcd")); }},
        {"XMd5WithRange", [](auto &e) { e.SetHostFileName(Q("f")); e.SetPosStart(0); e.SetPosEnd(100); e.XMd5Async(); },
         Q("expect XMD5 \"f\" 0 100\nsend 250 FFEE"), {Q("XMD5 \"f\" 0 100")}, 0, 250, Q("250 FFEE"), ftpMd5Async,
         [](auto &e) { EXPECT_EQ(e.Md5Result(), Q("FFEE")); }},
        {"XCrcWithoutRange", [](auto &e) { e.SetHostFileName(Q("f")); e.XCrcAsync(); },
         Q("expect XCRC \"f\"\nsend 250 XCRC 1A2B3C4D"), {Q("XCRC \"f\"")}, 0, 250, Q("250 XCRC 1A2B3C4D"), ftpXCrcAsync,
         [](auto &e) { EXPECT_EQ(e.CrcResult(), Q("1A2B3C4D")); }},
        {"OptsUtf8", [](auto &e) { e.SetNewOpts(Q("UTF8 ON")); e.OptsAsync(); }, Q("expect OPTS UTF8 ON\nsend 200 Always"), {Q("OPTS UTF8 ON")}, 0, 200, Q("200 Always"), ftpOptsAsync},
        {"ModeZ", [](auto &e) { e.ModeZAsync(); }, Q("expect MODE Z\nsend 504 No"), {Q("MODE Z")}, 504, 504, Q("504 No"), ftpModeZAsync},
        {"Clnt", [](auto &e) { e.SetClientIdStr(Q("me")); e.ClntAsync(); }, Q("expect CLNT me\nsend 200 hi"), {Q("CLNT me")}, 0, 200, Q("200 hi"), ftpClntAsync},
        {"Allo", [](auto &e) { e.SetPosEnd(5000000000); e.AlloAsync(); }, Q("expect ALLO 5000000000\nsend 200 ok"), {Q("ALLO 5000000000")}, 0, 200, Q("200 ok"), ftpAlloAsync},
        {"Comb", [](auto &e) { e.SetHostFileName(Q("x")); e.CombAsync(); }, Q("expect COMB x\nsend 200 ok"), {Q("COMB x")}, 0, 200, Q("200 ok"), ftpCombAsync},
        {"SitePswd", [](auto &e) { e.SetPassWord(Q("old")); e.SetHostFileName(Q("new")); e.SitePaswdAsync(); },
         Q("expect SITE PSWD old new\nsend 200 changed"), {Q("SITE PSWD old new")}, 0, 200, Q("200 changed"), ftpSitePaswdAsync},
        {"SiteExec", [](auto &e) { e.SetHostFileName(Q("ls")); e.SiteExecAsync(); }, Q("expect SITE EXEC ls\nsend 200 ok"), {Q("SITE EXEC ls")}, 0, 200, Q("200 ok"), ftpSiteExecAsync},
        {"SiteZone", [](auto &e) { e.SiteZoneAsync(); }, Q("expect SITE ZONE\nsend 210 UTC+60"), {Q("SITE ZONE")}, 0, 210, Q("210 UTC+60"), ftpSiteZoneAsync},
        {"SiteMsg", [](auto &e) { e.SetHostFileName(Q("hi")); e.SiteMsgAsync(); }, Q("expect SITE MSG hi\nsend 200 ok"), {Q("SITE MSG hi")}, 0, 200, Q("200 ok"), ftpSiteMsgAsync},
        {"Rein", [](auto &e) { e.ReinAsync(); }, Q("expect REIN\nsend 220 again"), {Q("REIN")}, 0, 220, Q("220 again"), ftpReinAsync},
        {"HostLiteralInBrackets", [](auto &e) { e.HostAsync(); }, Q("expect HOST [127.0.0.1]\nsend 502 No HOST"), {Q("HOST [127.0.0.1]")}, 0, 502, Q("502 No HOST"), ftpHostAsync},
        {"Lang", [](auto &e) { e.LangAsync(); }, Q("expect LANG EN\nsend 200 EN"), {Q("LANG EN")}, 0, 200, Q("200 EN"), ftpLangAsync},
        {"Quit", [](auto &e) { e.QuitAsync(); }, Q("expect QUIT\nsend 221 Bye"), {Q("QUIT")}, 0, 221, Q("221 Bye"), ftpQuitAsync,
         [](auto &e) { EXPECT_FALSE(e.Connected()); }},
        {"QuitRefused", [](auto &e) { e.QuitAsync(); }, Q("expect QUIT\nsend 500 What"), {Q("QUIT")}, 500, 500, Q("500 What"), ftpQuitAsync},
        // Lines of other codes inside a multi-line reply do not end it.
        {"MultiLineEndsOnlyAtItsCode", [](auto &e) { e.PwdAsync(); },
         Q("expect PWD\nsend 257-first\nsend 200 not the end\nsend  257 indented\nsend 257-still\nsend 257 \"/x\" done"),
         {Q("PWD")}, 0, 257, Q("257 \"/x\" done"), ftpPwdAsync, [](auto &e) { EXPECT_EQ(e.DirResult(), Q("/x")); }},
        {"BareLfLineEnds", [](auto &e) { e.SystAsync(); }, Q("expect SYST\nraw 215-a\\n215 UNIX\\n"), {Q("SYST")}, 0, 215, Q("215 UNIX"), ftpSystAsync},
        {"TextLineIgnored", [](auto &e) { e.SystAsync(); }, Q("expect SYST\nsend hello there\nsend 215 UNIX"), {Q("SYST")}, 0, 215, Q("215 UNIX"), ftpSystAsync},
        {"Answer450", [](auto &e) { e.SetHostFileName(Q("f")); e.DeleAsync(); }, Q("expect DELE f\nsend 450 Busy"), {Q("DELE f")}, 450, 450, Q("450 Busy"), ftpDeleAsync},
    };
    // The table is static, so the reference stays valid after the return and the rows are built
    // only once.
    return cases;
}

// Empty on purpose: it only ties the suite to its parameter type. Server and engine are created
// inside RunRequestCase, so no row sees the connection or the settings left by another.
class FtpSingleCommand : public ::testing::TestWithParam<TRequestCase>
{
};

TEST_P(FtpSingleCommand, SendsTheLineAndEndsWithTheReply)
{
    // With AfterBanner the helper sends the banner and opens the connection first, which is why
    // the scripts in the table begin with the command. For the row CDup the server plays "send 220
    // ready", "expect CDUP", "send 250 ok" and "silence".
    RunRequestCase(GetParam(), TRequestStart::AfterBanner);
}

// The row's name becomes the last part of the test's name, so it must be unique in the table and
// use only characters that gtest allows there, without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, FtpSingleCommand, ::testing::ValuesIn(CommandCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

// The offset sent with REST is the size of the local file, not the value set before. This is the
// counterpart of the row RestWithoutLocalFileSendsNothing, where the file cannot be opened, no
// command goes out and ResumeAt ends as -1.
TEST(FtpSingleCommandLocal, RestartOffsetComesFromTheLocalFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(Q("part"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
    // QFile buffers its writes. Closing puts all 1000 bytes on disk before the engine looks at the
    // file; otherwise it could find a shorter one and send another offset.
    file.close();
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 ready\nexpect REST 1000\nsend 350 Restarting at 1000\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->SetLocalFileName(path);
    // Differs from the file's size so that the two sources can be told apart: the script expects
    // REST 1000, and a REST 500 would not match it.
    h.Engine->SetResumeAt(500);
    h.Engine->RestAsync();
    ASSERT_TRUE(h.WaitDone());
    EXPECT_EQ(h.Done[0].ErrCode, 0);
    // The size found also replaces the 500 in the engine, so a transfer that follows can use the
    // same offset that the server was given.
    EXPECT_EQ(h.Engine->ResumeAt(), 1000);
}

// The lines of the multi-line reply are the result here. Each one loses its "200-" and is written
// with CR LF, while the closing "200 End" goes only to LastResponse. Two names of 5 characters
// thus give 2 times 7, or 14 bytes.
TEST(FtpSingleCommandLocal, SiteIndexStreamsItsLinesToTheLocalFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(Q("index"));
    FakeFtpServer server;
    // The first line of the reply is already an entry, not a heading, so a.txt must reach the file
    // like the line after it.
    ASSERT_TRUE(server.Start(Q("send 220 ready\nexpect SITE INDEX *.txt\nsend 200-a.txt\nsend 200-b.txt\nsend 200 End\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->SetLocalFileName(path);
    h.Engine->SetHostFileName(Q("*.txt"));
    h.Engine->SiteIndexAsync();
    ASSERT_TRUE(h.WaitDone());
    EXPECT_EQ(h.Done[0].ErrCode, 0);
    EXPECT_EQ(h.Engine->LastResponse(), Q("200 End"));
    // The engine still exists at this point. The file must therefore be completely written by the
    // time the request reports its end, not only when the engine is destroyed.
    QFile result(path);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // The file was opened without QIODevice::Text, so the line ends are compared as they are on
    // disk; in text mode Qt would turn each CR LF into a single LF.
    EXPECT_EQ(result.readAll(), QByteArray("a.txt\r\nb.txt\r\n"));
}

// The 550 comes from the engine itself: the script holds no reply after the banner. A caller sees
// a local failure in the same way as a refusal by the server, through the end code and
// LastResponse.
TEST(FtpSingleCommandLocal, SiteIndexWithoutLocalFileEndsWith550)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 ready\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    // The folder is missing as well, so opening the file for writing cannot create it.
    h.Engine->SetLocalFileName(Q("/nonexistent-dir/index"));
    h.Engine->SiteIndexAsync();
    ASSERT_TRUE(h.WaitDone());
    EXPECT_EQ(h.Done[0].ErrCode, 550);
    // Only the start is compared. The reason after the colon is left open, so the test does not
    // depend on its wording.
    EXPECT_TRUE(h.Engine->LastResponse().startsWith(Q("Unable to open local file /nonexistent-dir/index: ")));
    // Ending the session first makes the list of commands final. That it is empty shows that the
    // local file is tried before SITE INDEX is sent.
    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_TRUE(server.Commands().isEmpty());
}

} // namespace
