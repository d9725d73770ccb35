// The passive command sent ahead for the next transfer, against the scripted server: the next
// download goes on with its answer whether it came before the download started or after, a
// refusal or an answer that is no passive reply makes the download ask again, and a command sent
// in between takes its own reply, never the passive one.
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString FirstFile = Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                            "expect RETR a\ndata-accept\nsend 150 go\ndata-send first\ndata-close\nsend 226 done\n");
const QString SecondRetr = Q("expect RETR b\ndata-accept\nsend 150 go\ndata-send second\ndata-close\nsend 226 done\n");
const QString Pasv = Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n");

struct TAheadCase
{
    const char *Name;
    /// What the server does after the first file, up to the second file's RETR.
    QString Script;
    /// What the client does between the passive command sent ahead and the second download.
    std::function<void(TEngineHarness &)> Between;
    /// The passive command went only once for the second file.
    bool OnePassiveCommand;
};

void Get(TEngineHarness &AHarness, const QString &AName, const QString &ADir)
{
    AHarness.Engine->SetHostFileName(AName);
    AHarness.Engine->SetLocalFileName(ADir + u'/' + AName);
    AHarness.Engine->GetAsync();
}

QByteArray Content(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Nothing(TEngineHarness &) {}

void LetTheAnswerCome(TEngineHarness &) { TEngineHarness::PumpFor(300); }

// A CWD between the two files must end on its own 250, not on the passive reply before it.
void ChangeFolder(TEngineHarness &AHarness)
{
    AHarness.Engine->SetHostDirName(Q("/d"));
    AHarness.Engine->CwdAsync();
    ASSERT_TRUE(AHarness.WaitDone(2));
    EXPECT_EQ(AHarness.Done.back().ErrCode, 0);
    EXPECT_TRUE(AHarness.Done.back().LastResponse.startsWith(Q("250"))) << AHarness.Done.back().LastResponse.toStdString();
}

std::vector<TAheadCase> AheadCases()
{
    return {
        {"AnsweredBeforeTheNextDownload", Pasv, LetTheAnswerCome, true},
        {"AnsweredAfterTheNextDownloadStarted",
         Q("expect PASV\nsleep 300\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"), Nothing, true},
        {"RefusedAhead", Q("expect PASV\nsend 425 No passive port\n") + Pasv, LetTheAnswerCome, false},
        {"AnswerThatIsNoPassiveReply", Q("expect PASV\nsend 200 Fine\n") + Pasv, LetTheAnswerCome, false},
        {"CommandInBetweenUnanswered",
         Q("expect PASV\nexpect CWD /d\nsleep 100\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
           "send 250 Changed\n")
             + Pasv,
         ChangeFolder, false},
        {"CommandInBetweenAnswered", Pasv + Q("expect CWD /d\nsend 250 Changed\n") + Pasv,
         [](TEngineHarness &AHarness) {
             LetTheAnswerCome(AHarness);
             ChangeFolder(AHarness);
         },
         false},
    };
}

class FtpPassiveAhead : public ::testing::TestWithParam<TAheadCase>
{
};

void PrintTo(const TAheadCase &c, std::ostream *os) { *os << c.Name; }

TEST_P(FtpPassiveAhead, NextDownloadMovesItsBytesAndRepliesStayWithTheirCommands)
{
    const TAheadCase &c = GetParam();
    QTemporaryDir dir;
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\n") + FirstFile + c.Script + SecondRetr + Q("silence\n")));
    TEngineHarness h;
    h.Engine->SetPassive(true);
    ASSERT_TRUE(h.Open(server.Port()));

    Get(h, Q("a"), dir.path());
    EXPECT_FALSE(h.Engine->SendPassiveAhead()) << "a request runs";
    ASSERT_TRUE(h.WaitDone(1));
    ASSERT_EQ(h.Done.back().ErrCode, 0);
    ASSERT_TRUE(h.Engine->SendPassiveAhead());
    EXPECT_FALSE(h.Engine->SendPassiveAhead()) << "one goes ahead at a time";
    c.Between(h);
    const size_t before = h.Done.size();
    Get(h, Q("b"), dir.path());
    ASSERT_TRUE(h.WaitDone(before + 1));
    ASSERT_EQ(h.Done.size(), before + 1);
    EXPECT_EQ(h.Done.back().ErrCode, 0) << h.Done.back().LastResponse.toStdString();
    EXPECT_EQ(Content(dir.filePath(Q("a"))), "first");
    EXPECT_EQ(Content(dir.filePath(Q("b"))), "second");
    EXPECT_EQ(h.Engine->State(), ftpReady);

    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Mismatches().join(u'\n').toStdString();
    EXPECT_EQ(server.Commands().count(Q("PASV")), c.OnePassiveCommand ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, FtpPassiveAhead, ::testing::ValuesIn(AheadCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(FtpPassiveAheadRefused, OnlyAPassiveIdleConnectedEngineSendsAhead)
{
    TEngineHarness notConnected;
    notConnected.Engine->SetPassive(true);
    EXPECT_FALSE(notConnected.Engine->SendPassiveAhead());

    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("send 220 hi\nsilence\n")));
    TEngineHarness active;
    active.Engine->SetPassive(false);
    ASSERT_TRUE(active.Open(server.Port()));
    EXPECT_FALSE(active.Engine->SendPassiveAhead());
    active.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_TRUE(server.Commands().isEmpty()) << server.Commands().join(u'\n').toStdString();
}

} // namespace
