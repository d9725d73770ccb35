// The engine under aborts, time-outs, refusals and hostile replies: each request ends exactly
// once, never as a success it was not, and the engine stays usable.
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

const QString LoginScript = Q("send 220 hi\nexpect USER bob\nsend 331 p\nexpect PASS pw\nsend 230 in\n");

void SetLogin(TSslFtpClient &e, quint16 port)
{
    e.SetPort(QString::number(port));
    e.SetUserName(Q("bob"));
    e.SetPassWord(Q("pw"));
}

TEST(FtpEngineAbort, AbortWhileWaitingEndsWith426Once)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect PWD\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->PwdAsync();
    h.PumpFor(100);
    h.Engine->AbortAsync();
    EXPECT_EQ(h.Engine->State(), ftpReady);
    ASSERT_TRUE(h.WaitDone());
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].RqType, ftpPwdAsync);
    EXPECT_EQ(h.Done[0].ErrCode, 426);
    EXPECT_EQ(h.Engine->ErrorMessage(), Q("426 Operation aborted."));
    EXPECT_FALSE(h.Engine->Connected());
}

TEST(FtpEngineAbort, AbortDuringLoginEndsTheCompositeWith426)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect USER bob\nsilence\n")));
    TEngineHarness h;
    SetLogin(*h.Engine, server.Port());
    h.Engine->ConnectAsync();
    ASSERT_TRUE(h.PumpUntil([&] { return h.Engine->State() == ftpWaitingResponse && h.Engine->Connected(); }));
    h.PumpFor(50);
    h.Engine->AbortAsync();
    ASSERT_TRUE(h.WaitDone());
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].RqType, ftpConnectAsync);
    EXPECT_EQ(h.Done[0].ErrCode, 426);
}

TEST(FtpEngineAbort, AbortWhileIdleEndsNothing)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->AbortAsync();
    h.PumpFor(100);
    EXPECT_TRUE(h.Done.empty());
    EXPECT_EQ(h.Engine->State(), ftpReady);
}

// ABOR cuts the waiting request short: it fails with 426, and the replies that belong to it
// (here 426 then 226) can never end the next request.
TEST(FtpEngineAbort, AborRepliesNeverEndTheNextRequest)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect CWD slow\nexpect ABOR\nsend 426 Transfer aborted\nsleep 100\n"
                               "send 226 ABOR successful\nexpect PWD\nsend 257 \"/real\"\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->SetHostDirName(Q("slow"));
    h.Engine->CwdAsync();
    h.PumpFor(100);
    h.Engine->AbortXferAsync();
    ASSERT_TRUE(h.WaitDone());
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].ErrCode, 426);
    EXPECT_EQ(h.Engine->ErrorMessage(), Q("426 Operation aborted."));
    h.Engine->PwdAsync();
    ASSERT_TRUE(h.WaitDone(2));
    ASSERT_EQ(h.Done.size(), 2u);
    EXPECT_EQ(h.Done[1].ErrCode, 0);
    EXPECT_EQ(h.Engine->DirResult(), Q("/real"));
}

// A preliminary reply accepted by QUOTE leaves the final one owed: it must not end PWD.
TEST(FtpEngineAbort, LateFinalReplyOfQuoteIsSkipped)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect RETR x\nsend 150 Opening\nexpect PWD\nsend 425 No data connection\n"
                               "send 257 \"/home\"\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->SetLocalFileName(Q("RETR x"));
    h.Engine->QuoteAsync();
    ASSERT_TRUE(h.WaitDone());
    EXPECT_EQ(h.Done[0].ErrCode, 0);
    h.Engine->PwdAsync();
    ASSERT_TRUE(h.WaitDone(2));
    EXPECT_EQ(h.Done[1].ErrCode, 0);
    EXPECT_EQ(h.Engine->LastResponse(), Q("257 \"/home\""));
}

TEST(FtpEngineTimeout, BlockingCallGivesUpAndTheEngineIsUsableAgain)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(LoginScript + Q("expect CWD slow\nsilence\n")));
    TEngineHarness h;
    SetLogin(*h.Engine, server.Port());
    h.Engine->SetTimeout(1);
    ASSERT_TRUE(h.Engine->Connect());
    h.Engine->SetHostDirName(Q("slow"));
    EXPECT_FALSE(h.Engine->Cwd());
    EXPECT_EQ(h.Engine->ErrorMessage(), Q("426 Timeout"));
    EXPECT_EQ(h.Engine->StatusCode(), 426);
    EXPECT_EQ(h.Engine->State(), ftpReady);
    EXPECT_FALSE(h.Engine->Connected());
    // The aborted request's end still arrives, with its own request type.
    h.PumpFor(100);
    ASSERT_EQ(h.Done.size(), 2u);
    EXPECT_EQ(h.Done[1].RqType, ftpCwdAsync);
    EXPECT_EQ(h.Done[1].ErrCode, 426);
    EXPECT_TRUE(h.Engine->Connect());
    EXPECT_EQ(server.Connections(), 2);
}

TEST(FtpEngineTimeout, CrOnlyLineEndsAreNoLineEnds)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect SYST\nraw 215 UNIX\\r\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->SetTimeout(1);
    EXPECT_FALSE(h.Engine->Syst());
    EXPECT_EQ(h.Engine->ErrorMessage(), Q("426 Timeout"));
}

TEST(FtpEngineTimeout, WithoutAcceptLFOnlyCrLfEndsALine)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect SYST\nraw 215 first\\n215 UNIX\\r\\n\nsilence\n")));
    TEngineHarness h;
    h.Engine->SetOptions({});
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->SetTimeout(5);
    EXPECT_TRUE(h.Engine->Syst());
    EXPECT_EQ(h.Engine->LastResponse(), Q("215 first\n215 UNIX"));
}

TEST(FtpEngineTimeout, ZeroTimeoutWaitsUntilTheReply)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect SYST\nsleep 1500\nsend 215 UNIX\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->SetTimeout(0);
    EXPECT_TRUE(h.Engine->Syst());
}

TEST(FtpEngineRefusals, RequestWhileAnotherRunsLeavesItAlone)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect PWD\nsleep 200\nsend 257 \"/x\"\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->PwdAsync();
    try {
        h.Engine->SystAsync();
        FAIL() << "no refusal";
    } catch (const FtpException &e) {
        EXPECT_EQ(e.Message(), Q("FTP component not ready, state Waiting Response"));
    }
    EXPECT_FALSE(h.Engine->Syst()); // the blocking call answers False at once
    ASSERT_TRUE(h.WaitDone());
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].RqType, ftpPwdAsync);
    EXPECT_EQ(h.Done[0].ErrCode, 0);
    EXPECT_EQ(h.Engine->DirResult(), Q("/x"));
}

TEST(FtpEngineRefusals, ArgumentChecksSendNothing)
{
    TEngineHarness h;
    EXPECT_THROW(h.Engine->CwdAsync(), FtpException); // HostDirName empty
    EXPECT_FALSE(h.Engine->Cwd());
    EXPECT_FALSE(h.Engine->User());
    EXPECT_FALSE(h.Engine->Mfmt());
    // With OnError the refusal is reported there, and the blocking call still says False.
    QStringList errors;
    h.Engine->OnError = [&](TCustomFtpCli *, QString &msg) { errors << msg; };
    EXPECT_FALSE(h.Engine->Cwd());
    h.Engine->SetHostDirName(Q("/x"));
    EXPECT_FALSE(h.Engine->Cwd());
    EXPECT_EQ(errors, (QStringList{Q("HostDirName empty"), Q("FTP component not connected")}));
    EXPECT_TRUE(h.Done.empty());
}

TEST(FtpEngineRefusals, QuitAfterTheServerLeft)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nclose\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    ASSERT_TRUE(h.PumpUntil([&] { return !h.Engine->Connected(); }));
    h.Done.clear();
    h.Engine->QuitAsync();
    ASSERT_TRUE(h.WaitDone());
    EXPECT_EQ(h.Done[0].ErrCode, 0);
    EXPECT_EQ(h.Engine->LastResponse(), Q("200 not connected"));
}

// Values with CR, LF or NUL could smuggle commands of their own into the session.
TEST(FtpEngineCommandLines, LineBreaksInValuesAreNeverSent)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect NOOP\nsend 200 ok\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    for (const QString &bad : {Q("a\r\nDELE x"), Q("a\nb"), Q("a\rb"), QString(Q("a")) + QChar(0) + Q("b")}) {
        h.Done.clear();
        h.Engine->SetHostDirName(bad);
        h.Engine->CwdAsync();
        ASSERT_TRUE(h.WaitDone());
        ASSERT_EQ(h.Done.size(), 1u);
        EXPECT_EQ(h.Done[0].ErrCode, 550);
        EXPECT_EQ(h.Engine->ErrorMessage(), Q("550 Command not sent: it holds a CR, LF or NUL character"));
    }
    h.Engine->SetLocalFileName(Q("NOOP"));
    EXPECT_TRUE(h.Engine->Quote());
    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_EQ(server.Commands(), QStringList{Q("NOOP")});
}

TEST(FtpEngineCommandLines, SecretsAreMaskedInTheDisplay)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(LoginScript + Q("expect ACCT acc1\nsend 230 ok\nexpect SITE PSWD pw newpw\nsend 200 ok\n"
                                             "expect pass pw\nsend 230 ok\nsilence\n")));
    TEngineHarness h;
    SetLogin(*h.Engine, server.Port());
    ASSERT_TRUE(h.Engine->Connect());
    h.Engine->SetAccount(Q("acc1"));
    ASSERT_TRUE(h.Engine->acct());
    h.Engine->SetHostFileName(Q("newpw"));
    ASSERT_TRUE(h.Engine->SitePaswd());
    h.Engine->SetLocalFileName(Q("pass pw"));
    ASSERT_TRUE(h.Engine->Quote());
    const QString shown = h.Display.join(u'\n');
    EXPECT_TRUE(shown.contains(Q("> PASS ****")));
    EXPECT_TRUE(shown.contains(Q("> ACCT ****")));
    EXPECT_TRUE(shown.contains(Q("> SITE PSWD ****")));
    EXPECT_TRUE(shown.contains(Q("> pass ****")));
    EXPECT_FALSE(shown.contains(Q("pw"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(Q("acc1")));
}

TEST(FtpEngineCommandLines, OnCommandMayRewriteTheLine)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect STAT\nsend 211 ok\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->OnCommand = [](TCustomFtpCli *, QString &cmd) { cmd = Q("STAT"); };
    EXPECT_FALSE(h.Engine->Syst()); // SYST takes 215 only
    EXPECT_EQ(h.Engine->StatusCode(), 211);
    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_EQ(server.Commands(), QStringList{Q("STAT")});
}

// Replies a hostile or broken server may send end the request instead of hanging it.
struct THostileCase
{
    const char *Name;
    QString Reply;
    QString ErrorMessage;
};

class FtpHostileReply : public ::testing::TestWithParam<THostileCase>
{
};

TEST_P(FtpHostileReply, EndsTheRequest)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect SYST\n") + GetParam().Reply + Q("\nsilence\n")));
    TEngineHarness h;
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->SystAsync();
    ASSERT_TRUE(h.WaitDone());
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].ErrCode, 500);
    EXPECT_EQ(h.Engine->ErrorMessage(), GetParam().ErrorMessage);
    EXPECT_FALSE(h.Engine->Connected());
    EXPECT_EQ(h.Engine->State(), ftpReady);
}

void PrintTo(const THostileCase &c, std::ostream *os) { *os << c.Name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, FtpHostileReply,
    ::testing::Values(THostileCase{"Nul", Q("raw 215 UN\\0IX\\r\\n"), Q("500 Reply holds a NUL byte")},
                      THostileCase{"TooLong", Q("raw 215 ") + QString(70000, u'x'), Q("500 Reply line too long")},
                      THostileCase{"Reset", Q("raw 215-part\\r\\n\nreset"), Q("500 Control connection closed - Connection reset by peer")}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(FtpEngineCodePage, Utf8RepliesAreDetected)
{
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect PWD\nsend 257 \"/caf\\xc3\\xa9\"\nexpect PWD\nsend 257 \"/caf\\xe9\"\nsilence\n")));
    TEngineHarness h;
    TFtpOptions options{ftpAcceptLF, ftpAutoDetectCodePage};
    h.Engine->SetOptions(options);
    ASSERT_TRUE(h.Open(server.Port()));
    ASSERT_TRUE(h.Engine->Pwd());
    EXPECT_EQ(h.Engine->DirResult(), Q("/café"));
    ASSERT_TRUE(h.Engine->Pwd());
    EXPECT_EQ(h.Engine->DirResult(), Q("/café")); // Windows-1252 byte E9
}

} // namespace
