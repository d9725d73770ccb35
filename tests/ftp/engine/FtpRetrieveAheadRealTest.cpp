// The RETR sent ahead and withdrawn while the server still sends its file, against real servers:
// the next download gets its own replies and bytes. pyftpdlib, given a command while it sends,
// closes the transfer without any reply; the command then has to wait for the transfer's end.
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FtpRetrieveAheadReal : public ::testing::TestWithParam<TServerCase>
{
};

void PrintTo(const TServerCase &c, std::ostream *os) { *os << c.Name; }

QByteArray ReadWhole(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_P(FtpRetrieveAheadReal, AWithdrawnRetrieveLeavesTheNextDownloadItsOwnReplies)
{
    TAnyServer server(GetParam());
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    // Far more than the sockets hold: the server still sends when the RETR is withdrawn.
    const QByteArray big = PseudoRandomBytes(32 << 20, 1);
    const QByteArray next = PseudoRandomBytes(70000, 2);
    ASSERT_TRUE(server.WriteFile(Q("a.bin"), "first"));
    ASSERT_TRUE(server.WriteFile(Q("big.bin"), big));
    ASSERT_TRUE(server.WriteFile(Q("c.bin"), next));
    QTemporaryDir dir;
    TEngineHarness h;
    TSslFtpClient &e = *h.Engine;
    h.UseServer(server.Port(), server.User(), server.Password());
    e.SetTimeout(60);
    ASSERT_TRUE(e.Connect()) << e.ErrorMessage().toStdString();
    ASSERT_TRUE(e.TypeBinary()) << e.ErrorMessage().toStdString();
    e.SetHostFileName(Q("a.bin"));
    e.SetLocalFileName(dir.filePath(Q("a.bin")));
    ASSERT_TRUE(e.Get()) << e.ErrorMessage().toStdString();

    ASSERT_TRUE(e.SendPassiveAhead(Q("big.bin")));
    bool started = false;
    e.OnResponse = [&](TCustomFtpCli *AEngine) { started = started || AEngine->LastResponse().startsWith(u'1'); };
    ASSERT_TRUE(TEngineHarness::PumpUntil([&] { return started; }, 20000)) << h.Display.join(u'\n').toStdString();
    e.OnResponse = nullptr;

    e.SetHostFileName(Q("c.bin"));
    e.SetLocalFileName(dir.filePath(Q("c.bin")));
    EXPECT_TRUE(e.Get()) << e.LastResponse().toStdString() << "\n" << h.Display.join(u'\n').toStdString();
    EXPECT_EQ(ReadWhole(dir.filePath(Q("c.bin"))), next);
    EXPECT_TRUE(h.Display.contains(Q("! The RETR sent ahead is not wanted: its data connection is closed")));
    // The session goes on as before.
    e.SetHostFileName(Q("a.bin"));
    e.SetLocalFileName(dir.filePath(Q("again.bin")));
    EXPECT_TRUE(e.Get()) << e.LastResponse().toStdString();
    EXPECT_EQ(ReadWhole(dir.filePath(Q("again.bin"))), "first");
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpRetrieveAheadReal,
                         ::testing::Values(TServerCase{"vsftpd", TServerKind::Vsftpd, FtpTls::None},
                                           TServerCase{"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None}),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
