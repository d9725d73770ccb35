// Composite requests without a data connection, from a fresh engine: the steps on the wire,
// the skips of the sequencer, and the single end with its code.
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/ftp/engine/FtpRequestCase.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

// Drives whole FTP requests of the engine against a scripted server and checks the commands, the
// codes and the replies that come out. One table of rows feeds a parameterized test, which hands
// each row to RunRequestCase; the single tests after it set up their own server and TEngineHarness
// for starts, refusals and TLS commands. Where a server takes part it must be started first, since
// the engine needs its port; the engine is then set up and started, and the event loop has to be
// pumped before recorded completions are read, because the engine runs on the test's own thread.
const QString Login = Q("send 220 hi\nexpect USER bob\nsend 331 pass?\nexpect PASS pw\nsend 230 in\n");

// A row that succeeds pairs 0 with the code of the reported reply, as in 0 and 230; a row that
// fails holds the same code twice, as in 530 and 530. Rows with a HOST step write the banner
// themselves and append Login.mid(12): "send 220 hi" and its line feed are 12 characters, so the
// rest starts at "expect USER bob". Login ends with a line feed, so further script lines can be
// appended directly.
const std::vector<TRequestCase> &Cases()
{
    // Built once, on the first call, when Login above already has its value; being static, it
    // outlives the call, so the returned reference stays valid.
    static const std::vector<TRequestCase> cases = {
        {"ConnectPlain", [](auto &e) { e.ConnectAsync(); }, Login, {Q("USER bob"), Q("PASS pw")}, 0, 230, Q("230 in"), ftpConnectAsync},
        {"ConnectUserTakes230", [](auto &e) { e.ConnectAsync(); }, Q("send 220 hi\nexpect USER bob\nsend 230 welcome"),
         {Q("USER bob")}, 0, 230, Q("230 welcome"), ftpConnectAsync},
        {"ConnectPass332SendsAcct", [](auto &e) { e.SetAccount(Q("acc")); e.ConnectAsync(); },
         Q("send 220 hi\nexpect USER bob\nsend 331 p\nexpect PASS pw\nsend 332 acct?\nexpect ACCT acc\nsend 230 ok"),
         {Q("USER bob"), Q("PASS pw"), Q("ACCT acc")}, 0, 230, Q("230 ok"), ftpConnectAsync},
        {"ConnectPassRefused", [](auto &e) { e.ConnectAsync(); },
         Q("send 220 hi\nexpect USER bob\nsend 331 p\nexpect PASS pw\nsend 530 Login incorrect"),
         {Q("USER bob"), Q("PASS pw")}, 530, 530, Q("530 Login incorrect"), ftpConnectAsync,
         [](auto &e) { EXPECT_EQ(e.ErrorMessage(), Q("530 Login incorrect")); }},
        // A refusal raised while the sequence runs from a socket event still ends the request.
        {"ConnectAcctEmpty", [](auto &e) { e.ConnectAsync(); },
         Q("send 220 hi\nexpect USER bob\nsend 331 p\nexpect PASS pw\nsend 332 acct?"),
         {Q("USER bob"), Q("PASS pw")}, 550, 550, Q("550 Account empty!"), ftpConnectAsync,
         [](auto &e) { EXPECT_EQ(e.ErrorMessage(), Q("550 Account empty!")); }},
        {"ConnectHost", [](auto &e) { e.ConnectHostAsync(); },
         Q("send 220 hi\nexpect HOST [127.0.0.1]\nsend 220 host ok\n") + Login.mid(12),
         {Q("HOST [127.0.0.1]"), Q("USER bob"), Q("PASS pw")}, 0, 230, Q("230 in"), ftpConnectHostAsync},
        {"ConnectFeat", [](auto &e) { e.ConnectFeatAsync(); }, Login + Q("expect FEAT\nsend 211-x\nsend  SIZE\nsend 211 end"),
         {Q("USER bob"), Q("PASS pw"), Q("FEAT")}, 0, 211, Q("211 end"), ftpConnectFeatAsync},
        {"ConnectFeatHost", [](auto &e) { e.ConnectFeatHostAsync(); },
         Q("send 220 hi\nexpect HOST [127.0.0.1]\nsend 502 no\n") + Login.mid(12) + Q("expect FEAT\nsend 211 none"),
         {Q("HOST [127.0.0.1]"), Q("USER bob"), Q("PASS pw"), Q("FEAT")}, 0, 211, Q("211 none"), ftpConnectFeatHostAsync},
        // The reply before QUIT is what the request reports.
        {"SystemReportsSystNotQuit", [](auto &e) { e.SystemAsync(); }, Login + Q("expect SYST\nsend 215 UNIX\nexpect QUIT\nsend 221 bye"),
         {Q("USER bob"), Q("PASS pw"), Q("SYST"), Q("QUIT")}, 0, 215, Q("215 UNIX"), ftpSystemAsync},
        {"MkdirWithCwd", [](auto &e) { e.SetHostDirName(Q("/d")); e.SetHostFileName(Q("n")); e.MkdirAsync(); },
         Login + Q("expect CWD /d\nsend 250 ok\nexpect MKD n\nsend 257 \"/d/n\"\nexpect QUIT\nsend 221 bye"),
         {Q("USER bob"), Q("PASS pw"), Q("CWD /d"), Q("MKD n"), Q("QUIT")}, 0, 257, Q("257 \"/d/n\""), ftpMkdirAsync},
        // A failing step ends the request at once: no QUIT.
        {"MkdirCwdFails", [](auto &e) { e.SetHostDirName(Q("/d")); e.SetHostFileName(Q("n")); e.MkdirAsync(); },
         Login + Q("expect CWD /d\nsend 550 no such dir"), {Q("USER bob"), Q("PASS pw"), Q("CWD /d")}, 550, 550,
         Q("550 no such dir"), ftpMkdirAsync},
        {"RmdirWithoutCwd", [](auto &e) { e.SetHostFileName(Q("n")); e.RmdirAsync(); },
         Login + Q("expect RMD n\nsend 250 gone\nexpect QUIT\nsend 221 bye"),
         {Q("USER bob"), Q("PASS pw"), Q("RMD n"), Q("QUIT")}, 0, 250, Q("250 gone"), ftpRmdirAsync},
        {"Delete", [](auto &e) { e.SetHostFileName(Q("f")); e.DeleteAsync(); },
         Login + Q("expect DELE f\nsend 250 gone\nexpect QUIT\nsend 221 bye"),
         {Q("USER bob"), Q("PASS pw"), Q("DELE f"), Q("QUIT")}, 0, 250, Q("250 gone"), ftpDeleteAsync},
        {"DoQuote", [](auto &e) { e.SetLocalFileName(Q("SITE UMASK 022")); e.DoQuoteAsync(); },
         Login + Q("expect SITE UMASK 022\nsend 200 ok\nexpect QUIT\nsend 221 bye"),
         {Q("USER bob"), Q("PASS pw"), Q("SITE UMASK 022"), Q("QUIT")}, 0, 200, Q("200 ok"), ftpDoQuoteAsync},
        {"Rename", [](auto &e) { e.SetHostFileName(Q("a")); e.SetLocalFileName(Q("b")); e.RenameAsync(); },
         Login + Q("expect RNFR a\nsend 350 ready\nexpect RNTO b\nsend 250 renamed\nexpect QUIT\nsend 221 bye"),
         {Q("USER bob"), Q("PASS pw"), Q("RNFR a"), Q("RNTO b"), Q("QUIT")}, 0, 250, Q("250 renamed"), ftpRenameAsync},
        {"FileSize", [](auto &e) { e.SetHostFileName(Q("f")); e.FileSizeAsync(); },
         Login + Q("expect SIZE f\nsend 213 77\nexpect QUIT\nsend 221 bye"),
         {Q("USER bob"), Q("PASS pw"), Q("SIZE f"), Q("QUIT")}, 0, 213, Q("213 77"), ftpSizeAsync},
        {"OneTimePassword", [](auto &e) { e.SetPassWord(Q("This is a test.")); e.ConnectAsync(); },
         Q("send 220 hi\nexpect USER bob\nsend 331 Response to otp-md5 99 TeSt required.\n"
           "expect PASS BAIL TUFT BITS GANG CHEF THY\nsend 230 in"),
         {Q("USER bob"), Q("PASS BAIL TUFT BITS GANG CHEF THY")}, 0, 230, Q("230 in"), ftpConnectAsync},
        {"BannerNot220", [](auto &e) { e.ConnectAsync(); }, Q("send 421 Too many users"), {}, 500, 500,
         Q("500 Control connection closed - No Error"), ftpConnectAsync,
         [](auto &e) { EXPECT_EQ(e.ErrorMessage(), Q("421 Too many users")); }},
        {"OddMultiLineBanner", [](auto &e) { e.ConnectAsync(); },
         Q("send 220-Welcome\nsend 230 not the end\nsend  220 indented\nsend 220-more\nsend 220 ready\n") + Login.mid(12),
         {Q("USER bob"), Q("PASS pw")}, 0, 230, Q("230 in"), ftpConnectAsync},
        {"CloseInsideReply", [](auto &e) { e.ConnectAsync(); }, Q("send 220 hi\nexpect USER bob\nraw 331-half a rep\nclose"),
         {Q("USER bob")}, 500, 500, Q("500 Control connection closed - No Error"), ftpConnectAsync},
    };
    return cases;
}

// Adds nothing to the base; it only binds the parameter type, so that GetParam returns a
// TRequestCase, and gives the suite its name.
class FtpComposite : public ::testing::TestWithParam<TRequestCase>
{
};

// The script is the whole session, banner included.
TEST_P(FtpComposite, RunsItsStepsAndEndsOnce)
{
    // Fresh fits the table because every script opens with the server's greeting; a start on an
    // already open connection would have used that greeting up.
    RunRequestCase(GetParam(), TRequestStart::Fresh);
}

// The row's Name becomes the last part of the test name. GoogleTest takes only letters, digits and
// underscores there and refuses duplicates, so a new row needs a unique name of that form.
INSTANTIATE_TEST_SUITE_P(Cases, FtpComposite, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.Name); });

// Unlike the Rename row of the table, this request neither logs in nor quits: RNFR and RNTO are
// its whole exchange, and the 250 to RNTO ends it.
TEST(FtpCompositeRules, RenOnAnOpenConnection)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect RNFR a\nsend 350 ready\nexpect RNTO b\nsend 250 ok\nsilence\n")));
    TEngineHarness h;
    // Open waits for the banner and then clears the recorded completions, so the count checked
    // below covers the rename alone.
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->SetHostFileName(Q("a"));
    h.Engine->SetLocalFileName(Q("b"));
    h.Engine->RenAsync();
    ASSERT_TRUE(h.WaitDone());
    // WaitDone keeps pumping for 60 ms after the first completion, so a request that wrongly ended
    // twice would show up here as 2.
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].RqType, ftpRenAsync);
    EXPECT_EQ(h.Done[0].ErrCode, 0);
}

// Through an FTP proxy the engine connects to the proxy and names the server in USER.
TEST(FtpCompositeRules, ConnectThroughAnFtpProxy)
{
    FakeFtpServer proxy;
    ASSERT_TRUE(proxy.Start(Q("send 220 proxy\nexpect USER bob@far.example:2121\nsend 331 p\nexpect PASS pw\nsend 230 in\nsilence\n")));
    TEngineHarness h;
    h.Engine->SetConnectionType(ftpProxy);
    h.Engine->SetProxyServer(Q("127.0.0.1"));
    h.Engine->SetProxyPort(QString::number(proxy.Port()));
    h.Engine->SetHostName(Q("far.example"));
    h.Engine->SetPort(Q("2121"));
    h.Engine->SetUserName(Q("bob"));
    h.Engine->SetPassWord(Q("pw"));
    h.Engine->ConnectAsync();
    ASSERT_TRUE(h.WaitDone());
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].ErrCode, 0);
    EXPECT_EQ(h.Engine->LastResponse(), Q("230 in"));
}

// No OnError handler is set, so the refusal reaches the caller as an exception, and no completion
// may follow it.
TEST(FtpCompositeRules, ConnectWhileConnectedIsRefused)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    try {
        h.Engine->ConnectAsync();
        // FAIL returns from the test, so a ConnectAsync that does not throw ends it here.
        FAIL() << "no refusal";
    } catch (const FtpException &e) {
        EXPECT_EQ(e.Message(), Q("FTP component already connected"));
    }
    // Completions arrive through the event loop, so it has to run for a while before an empty list
    // means anything. Open has already dropped the completion of its own request.
    h.PumpFor(50);
    EXPECT_TRUE(h.Done.empty());
}

// The first step, USER, is sent, so the request is under way when the 331 makes the sequence ask
// for a password that was never set. By then no caller is left to throw to: the handler gets the
// refusal, and the request must still complete with an error.
TEST(FtpCompositeRules, RefusedStepWithOnErrorStillEndsTheRequest)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect USER bob\nsend 331 p\nsilence\n")));
    TEngineHarness h;
    QStringList errors;
    h.Engine->OnError = [&](TCustomFtpCli *, QString &msg) { errors << msg; };
    h.Engine->SetPort(QString::number(server.Port()));
    h.Engine->SetUserName(Q("bob"));
    h.Engine->ConnectAsync(); // no password
    ASSERT_TRUE(h.WaitDone());
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].ErrCode, 550);
    // The handler gets the bare text, while ErrorMessage carries it with the code in front:
    // "Password empty" becomes "550 Password empty". The list comparison also proves that the
    // handler ran just once.
    EXPECT_EQ(errors, QStringList{Q("Password empty")});
    EXPECT_EQ(h.Engine->ErrorMessage(), Q("550 Password empty"));
}

// No server is started: the port comes from FreePort, so that nothing answers there and the
// connect is refused.
TEST(FtpCompositeRules, ConnectionRefusedGivesTheSocketError)
{
    TEngineHarness h;
    h.Engine->SetPort(QString::number(ServerProcess::FreePort()));
    h.Engine->SetUserName(Q("bob"));
    h.Engine->SetPassWord(Q("pw"));
    h.Engine->ConnectAsync();
    ASSERT_TRUE(h.WaitDone());
    ASSERT_EQ(h.Done.size(), 1u);
    // The completion carries the raw socket error, while StatusCode and the reply text use 500, so
    // a caller can tell a refused connect from a server's answer.
    EXPECT_EQ(h.Done[0].ErrCode, WSAECONNREFUSED);
    EXPECT_EQ(h.Engine->StatusCode(), 500);
    // The system's text, without the engine's number.
    EXPECT_TRUE(h.Engine->LastResponse().startsWith(Q("500 Connect error - Connection refused to 127.0.0.1:")))
        << h.Engine->LastResponse().toStdString();
    // 10061 is the value of WSAECONNREFUSED; it belongs in the completion's code and not in the
    // text shown to a user.
    EXPECT_FALSE(h.Engine->LastResponse().contains(Q("#10061"))) << h.Engine->LastResponse().toStdString();
    EXPECT_FALSE(h.Engine->Connected());
}

// Counterpart to a refusal in mid-sequence: here not even the first step can start, so the
// exception is the only report, no completion comes, and the state stays ftpReady.
TEST(FtpCompositeRules, RefusedFirstStepGoesToTheCaller)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nsilence\n")));
    TEngineHarness h;
    // Not connected: the transfer request cannot start, and says so to its caller.
    EXPECT_THROW(h.Engine->GetAsync(), FtpException);
    h.PumpFor(50);
    EXPECT_TRUE(h.Done.empty());
    EXPECT_EQ(h.Engine->State(), ftpReady);
    // The engine goes on as before.
    ASSERT_TRUE(h.Open(server.Port()));
    // Both names are needed because a rename sends one with RNFR and the other with RNTO.
    h.Engine->SetHostFileName(Q("x"));
    h.Engine->SetLocalFileName(Q("y"));
    h.Engine->RenAsync();
    h.PumpFor(50);
    // The script has no answer to RNFR, so there is no end to wait for. That the engine took the
    // rename as its current request shows that the earlier refusal did not block it.
    EXPECT_EQ(h.Engine->RequestType(), ftpRenAsync);
}

} // namespace

namespace {

// When the server turns AUTH TLS down with 530, the connect must end with that code and must not
// fall back to sending the user name and password in plain text.
TEST(FtpTlsCommands, ExplicitTlsAsksForAuthBeforeUser)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect AUTH TLS\nsend 530 Not here\nsilence\n")));
    TEngineHarness h;
    h.Engine->SetSslType(sslTypeAuthTls);
    h.Engine->SetPort(QString::number(server.Port()));
    h.Engine->SetUserName(Q("bob"));
    h.Engine->SetPassWord(Q("pw"));
    h.Engine->ConnectAsync();
    ASSERT_TRUE(h.WaitDone());
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].ErrCode, 530);
    // The engine is destroyed first, which finishes the session, and the commands are read after
    // WaitForEnd, so the list is final and a stray USER would be in it.
    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_EQ(server.Commands(), QStringList{Q("AUTH TLS")});
}

// ProtLevel is what the caller asks for, ProtDataFlag what the server has granted. The script
// refuses the first PROT P with 534 and accepts the second with 200, so the flag must stay false
// after one call and turn true after the other.
TEST(FtpTlsCommands, ProtectionLevel)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect PROT P\nsend 534 Refused\nexpect PROT P\nsend 200 ok\n"
                               "expect PBSZ 0\nsend 200 ok\nsilence\n")));
    TEngineHarness h;
    // An unknown level is thrown back at once and leaves the old value, C, in place.
    EXPECT_THROW(h.Engine->SetProtLevel(Q("X")), Exception);
    EXPECT_EQ(h.Engine->ProtLevel(), Q("C"));
    h.Engine->SetProtLevel(Q("P"));
    ASSERT_TRUE(h.Open(server.Port()));
    EXPECT_FALSE(h.Engine->Prot());
    EXPECT_FALSE(h.Engine->ProtDataFlag());
    EXPECT_TRUE(h.Engine->Prot());
    EXPECT_TRUE(h.Engine->ProtDataFlag());
    EXPECT_TRUE(h.Engine->Pbsz());
}

// TFtpClient is the engine without TLS: setting a TLS type throws and leaves sslTypeNone, while
// the blocking Auth reports its failure by returning false.
TEST(FtpTlsCommands, PlainEngineRefusesTls)
{
    TFtpClient engine;
    EXPECT_THROW(engine.SetSslType(sslTypeAuthTls), FtpException);
    EXPECT_EQ(engine.SslType(), sslTypeNone);
    EXPECT_FALSE(engine.Auth());
}

} // namespace
