// The RETR sent ahead for the next file of a folder, against the scripted server: the download
// of that file takes its bytes and replies whenever they came (before it started, after, a
// refusal, an empty file); another request drops it, and its next command goes only once the
// dropped RETR has its final reply, so that those replies never answer a later command.
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString AheadLogin = Q("send 220 hi\nexpect TYPE I\nsend 200 Binary\n");
const QString AheadPasv = Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n");
const QString AheadFirstFile =
    AheadPasv + Q("expect RETR a\ndata-accept\nsend 150 go\ndata-send first\ndata-close\nsend 226 done\n");
// The download of c on a passive reply of its own.
const QString AheadThirdFile = Q("pasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect RETR c\ndata-accept\n"
                                 "send 150 go\ndata-send third\ndata-close\nsend 226 done\n");
// The announced size checks that every byte read before the download's own step ended counts.
const QString AheadSecondFile =
    Q("data-accept\nsend 150 go (6 bytes)\ndata-send second\ndata-close\nsend 226 done\n");

struct TRetrieveAheadCase
{
    const char *Name;
    /// What the server does once the first file has ended.
    QString Script;
    /// What the client does between sending ahead and its next request.
    std::function<void(TEngineHarness &)> Between;
    /// The next request; its end is checked against Code and Reply.
    std::function<void(TEngineHarness &, const QString &)> Next;
    int Code;
    const char *Reply;
    /// The local files afterwards: "b" and "c" with their content, or missing.
    QByteArray B;
    QByteArray C;
    /// The download took the RETR sent ahead.
    bool Served;
};

QByteArray AheadContent(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void AheadGet(TEngineHarness &AHarness, const QString &AName, const QString &ADir)
{
    AHarness.Engine->SetHostFileName(AName);
    AHarness.Engine->SetLocalFileName(ADir + u'/' + AName);
    AHarness.Engine->GetAsync();
}

void AheadGetB(TEngineHarness &AHarness, const QString &ADir) { AheadGet(AHarness, Q("b"), ADir); }
void AheadGetC(TEngineHarness &AHarness, const QString &ADir) { AheadGet(AHarness, Q("c"), ADir); }

void AheadResumeB(TEngineHarness &AHarness, const QString &ADir)
{
    QFile part(ADir + Q("/b"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("sec");
    part.close();
    AHarness.Engine->SetHostFileName(Q("b"));
    AHarness.Engine->SetLocalFileName(ADir + Q("/b"));
    AHarness.Engine->SetResumeAt(3);
    AHarness.Engine->RestGetAsync();
}

void AheadChangeFolder(TEngineHarness &AHarness, const QString &)
{
    AHarness.Engine->SetHostDirName(Q("/d"));
    AHarness.Engine->CwdAsync();
}

// Everything the server sends up to the reply starting with ACode has come. A fixed pause is
// not enough on a loaded machine, where the replies can come after the download started.
std::function<void(TEngineHarness &)> AheadUntilReply(const char *ACode)
{
    return [ACode](TEngineHarness &AHarness) {
        bool came = false;
        AHarness.Engine->OnResponse = [&](TCustomFtpCli *AEngine) {
            came = came || AEngine->LastResponse().startsWith(QLatin1String(ACode));
        };
        ASSERT_TRUE(TEngineHarness::PumpUntil([&] { return came; }, 10000));
        AHarness.Engine->OnResponse = nullptr;
        // A data connection closed before the reply was sent is seen in the same pass or the next.
        TEngineHarness::PumpFor(100);
    };
}

// Only the passive reply has come: the RETR has just gone.
void AheadOnlyThePassiveReply(TEngineHarness &AHarness)
{
    ASSERT_TRUE(TEngineHarness::PumpUntil([&] { return AHarness.Display.contains(Q("> RETR b")); }, 5000));
}

const QByteArray AheadMissing("<missing>");

std::vector<TRetrieveAheadCase> AheadCases()
{
    const QString aheadB = AheadPasv + Q("expect RETR b\n");
    return {
        {"EverythingCameBeforeTheDownload", aheadB + AheadSecondFile, AheadUntilReply("226"), AheadGetB, 0, "226", "second", AheadMissing, true},
        {"RepliesCameAfterTheDownloadStarted", aheadB + Q("sleep 300\n") + AheadSecondFile, AheadOnlyThePassiveReply, AheadGetB, 0,
         "226", "second", AheadMissing, true},
        {"OnlyThePreliminaryReplyBeforeTheDownload",
         aheadB + Q("data-accept\nsend 150 go (6 bytes)\ndata-send second\nsleep 600\ndata-close\nsend 226 done\n"),
         AheadUntilReply("150"), AheadGetB, 0, "226", "second", AheadMissing, true},
        {"EmptyFile", aheadB + Q("data-accept\nsend 150 go\ndata-close\nsend 226 done\n"), AheadUntilReply("226"), AheadGetB, 0, "226", "",
         AheadMissing, true},
        {"RefusedAhead", aheadB + Q("send 550 No such file\n"), AheadUntilReply("550"), AheadGetB, 550, "550", AheadMissing, AheadMissing, true},
        {"ConnectionClosedEarly",
         aheadB + Q("data-accept\nsend 150 go\ndata-send sec\ndata-close\nsend 426 Connection closed\n"), AheadUntilReply("426"),
         AheadGetB, 426, "426", "sec", AheadMissing, true},
        {"AnotherFileAfterItsEnd",
         aheadB + AheadSecondFile + AheadPasv + Q("expect RETR c\ndata-accept\nsend 150 go\ndata-send third\ndata-close\n"
                                        "send 226 done\n"),
         AheadUntilReply("226"), AheadGetC, 0, "226", AheadMissing, "third", false},
        {"AnotherFileWhileItRuns",
         aheadB + Q("data-accept\nsend 150 go\ndata-wait-closed\nsend 426 Connection closed\nexpect PASV\n")
             + AheadThirdFile,
         AheadOnlyThePassiveReply, AheadGetC, 0, "226", AheadMissing, "third", false},
        {"AResumedDownloadOfTheSameFile",
         aheadB + Q("data-accept\nsend 150 go\ndata-wait-closed\nsend 426 Connection closed\nexpect PASV\npasv-listen\n"
                    "send 227 Entering Passive Mode ({pasv})\nexpect REST 3\nsend 350 Restarting\nexpect RETR b\n"
                    "data-accept\nsend 150 go\ndata-send ond\ndata-close\nsend 226 done\n"),
         AheadOnlyThePassiveReply, AheadResumeB, 0, "226", "second", AheadMissing, false},
        {"AnotherCommandAfterItsEnd",
         aheadB + Q("data-accept\nsend 150 go\ndata-wait-closed\nsend 426 Connection closed\nexpect CWD /d\n"
                    "send 250 Changed\n"),
         AheadOnlyThePassiveReply, AheadChangeFolder, 0, "250", AheadMissing, AheadMissing, false},
        // A server that runs no command while the transfer runs (proftpd) refuses one sent then,
        // and only then ends the transfer: its 426 would answer the next command.
        {"AServerBusyWithItsTransfer",
         aheadB + Q("data-accept\nsend 150 go\ndata-send sec\ndata-wait-closed-busy 450 PASV: data transfer in progress\n"
                    "send 426 Transfer aborted. Data connection closed.\nexpect PASV\n")
             + AheadThirdFile,
         AheadUntilReply("150"), AheadGetC, 0, "226", AheadMissing, "third", false},
        // Its final reply came before it was withdrawn: the next command goes at once.
        {"AnotherFileAfterItsRefusal",
         aheadB + Q("send 550 No such file\nexpect PASV\n") + AheadThirdFile, AheadUntilReply("550"), AheadGetC, 0,
         "226", AheadMissing, "third", false},
    };
}

class FtpRetrieveAhead : public ::testing::TestWithParam<TRetrieveAheadCase>
{
};

void PrintTo(const TRetrieveAheadCase &c, std::ostream *os) { *os << c.Name; }

TEST_P(FtpRetrieveAhead, TheNextRequestGetsItsOwnBytesAndReplies)
{
    const TRetrieveAheadCase &c = GetParam();
    QTemporaryDir dir;
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(AheadLogin + AheadFirstFile + c.Script + Q("silence\n")));
    TEngineHarness h;
    h.Engine->SetPassive(true);
    h.Engine->SetBinary(true);
    ASSERT_TRUE(h.Open(server.Port()));
    h.Engine->TypeSetAsync();
    ASSERT_TRUE(h.WaitDone(1));
    AheadGet(h, Q("a"), dir.path());
    ASSERT_TRUE(h.WaitDone(2));
    ASSERT_EQ(h.Done.back().ErrCode, 0) << h.Done.back().LastResponse.toStdString();

    ASSERT_TRUE(h.Engine->SendPassiveAhead(Q("b")));
    EXPECT_TRUE(h.Engine->RetrieveAheadAwaitsPassive());
    c.Between(h);
    EXPECT_FALSE(h.Engine->RetrieveAheadAwaitsPassive());
    c.Next(h, dir.path());
    ASSERT_TRUE(h.WaitDone(3));
    ASSERT_EQ(h.Done.size(), 3u) << h.Display.join(u'\n').toStdString();
    EXPECT_EQ(h.Done.back().ErrCode, c.Code) << h.Done.back().LastResponse.toStdString();
    EXPECT_TRUE(h.Done.back().LastResponse.startsWith(QLatin1String(c.Reply)))
        << h.Done.back().LastResponse.toStdString();
    EXPECT_EQ(AheadContent(dir.filePath(Q("b"))), c.B);
    EXPECT_EQ(AheadContent(dir.filePath(Q("c"))), c.C);
    EXPECT_EQ(h.Display.contains(Q("! The RETR sent ahead serves this transfer")), c.Served)
        << h.Display.join(u'\n').toStdString();
    EXPECT_EQ(h.Engine->State(), ftpReady);

    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Mismatches().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, FtpRetrieveAhead, ::testing::ValuesIn(AheadCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

// A text transfer, or a session whose type is not known to be binary, sends only the passive
// command ahead: the download asks for its file itself.
TEST(FtpRetrieveAheadRefused, OnlyABinarySessionSendsTheRetrAhead)
{
    QTemporaryDir dir;
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\n") + AheadFirstFile + AheadPasv
                             + Q("expect RETR b\n") + AheadSecondFile + Q("silence\n")));
    TEngineHarness h;
    h.Engine->SetPassive(true);
    h.Engine->SetBinary(true);
    ASSERT_TRUE(h.Open(server.Port()));
    AheadGet(h, Q("a"), dir.path());
    ASSERT_TRUE(h.WaitDone(1));
    ASSERT_TRUE(h.Engine->SendPassiveAhead(Q("b")));
    EXPECT_FALSE(h.Engine->RetrieveAheadAwaitsPassive());
    TEngineHarness::PumpFor(300);
    EXPECT_FALSE(h.Display.contains(Q("> RETR b"))) << h.Display.join(u'\n').toStdString();
    AheadGet(h, Q("b"), dir.path());
    ASSERT_TRUE(h.WaitDone(2));
    EXPECT_EQ(h.Done.back().ErrCode, 0) << h.Done.back().LastResponse.toStdString();
    EXPECT_EQ(AheadContent(dir.filePath(Q("b"))), "second");
    EXPECT_TRUE(h.Display.contains(Q("! The passive command sent ahead serves this transfer")));
    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Mismatches().join(u'\n').toStdString();
}

} // namespace
