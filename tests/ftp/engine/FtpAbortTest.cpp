// ABOR sent while a download or an upload runs, answered in each form servers use: the
// transfer's 426 then ABOR's 226 (pyftpdlib; proftpd on uploads), the transfer's 226 then
// ABOR's 225 or 226 (a server that reads ABOR only after the transfer: vsftpd, proftpd on
// downloads), ABOR's reply alone, and ABOR's reply with the transfer's coming late. The request ends once with 426 at ABOR's reply, and a late reply never passes
// for the answer to the next command.
#include "tests/fixtures/PyftpdlibServer.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Starts a download or an upload of a large file; the test aborts it once bytes have moved.
void StartTransfer(TSslFtpClient &e, bool upload, const QString &dir)
{
    e.SetLocalFileName(dir + Q("/local"));
    if (upload) {
        ASSERT_TRUE(WriteAll(dir + Q("/local"), QByteArray(16 << 20, 'u')));
        e.SetHostFileName(Q("up"));
        e.PutAsync();
    } else {
        e.SetHostFileName(Q("down"));
        e.GetAsync();
    }
}

/// The request that ABOR cut short ends with 426, once; then PWD gets its own reply.
void ExpectAbortedThenUsable(TEngineHarness &h)
{
    ASSERT_TRUE(h.WaitDone()) << h.Display.join(u'\n').toStdString();
    ASSERT_EQ(h.Done.size(), 1u) << h.Display.join(u'\n').toStdString();
    EXPECT_EQ(h.Done[0].ErrCode, 426);
    EXPECT_EQ(h.Engine->State(), ftpReady);
    h.Done.clear();
    h.Engine->PwdAsync();
    ASSERT_TRUE(h.WaitDone()) << h.Display.join(u'\n').toStdString();
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].ErrCode, 0) << h.Engine->LastResponse().toStdString();
    EXPECT_TRUE(h.Engine->LastResponse().startsWith(Q("257 "))) << h.Engine->LastResponse().toStdString();
}

struct TScriptedAbort
{
    const char *Name;
    const char *Replies; // after ABOR
};

void PrintTo(const TScriptedAbort &c, std::ostream *os) { *os << c.Name; }

class FtpAbortScript : public ::testing::TestWithParam<std::tuple<bool, TScriptedAbort>>
{
};

TEST_P(FtpAbortScript, EndsAtAborsReplyAndSkipsALateOne)
{
    const auto &[upload, c] = GetParam();
    QTemporaryDir dir;
    FakeFtpServer server;
    const QString transfer = upload ? Q("expect STOR up\ndata-accept\nsend 150 go\n")
                                    : Q("expect RETR down\ndata-accept\nsend 150 go\ndata-send hello\n");
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n") + transfer
                             + Q("expect ABOR\ndata-close\n") + Q(c.Replies)
                             + Q("\nexpect PWD\nsend 257 \"/home\" is the folder\nsilence\n")));
    TEngineHarness h;
    h.Engine->SetPassive(true);
    ASSERT_TRUE(h.Open(server.Port()));
    StartTransfer(*h.Engine, upload, dir.path());
    ASSERT_TRUE(TEngineHarness::PumpUntil([&] { return h.Engine->ByteCount() > 0; }));
    h.Engine->AbortXferAsync();
    ExpectAbortedThenUsable(h);
    EXPECT_EQ(h.Engine->DirResult(), Q("/home"));
    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Mismatches().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FtpAbortScript,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(TScriptedAbort{"TransferThenAbor", "send 426 Transfer aborted\nsend 226 ABOR successful"},
                                         TScriptedAbort{"CompleteThenAbor", "send 226 Transfer complete\nsleep 200\nsend 225 No transfer to ABOR"},
                                         TScriptedAbort{"CompleteThenAbor226", "send 226 Transfer complete\nsleep 200\nsend 226 Abort successful"},
                                         TScriptedAbort{"AborOnly226", "send 226 ABOR successful"},
                                         TScriptedAbort{"AborOnly225", "send 225 ABOR successful"},
                                         TScriptedAbort{"AborThenLateTransfer", "send 226 ABOR successful\nsleep 200\nsend 426 Transfer aborted"})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) ? "Upload" : "Download") + std::get<1>(info.param).Name;
    });

// ---------------------------------------------------------------------------------------------
// The same against real servers. What each one answered is kept in the test's properties.

enum class TServer { Vsftpd, Pyftpdlib };

class FtpAbortReal : public ::testing::TestWithParam<std::tuple<TServer, bool>>
{
};

TEST_P(FtpAbortReal, EndsAtAborsReplyAndStaysUsable)
{
    const auto [kind, upload] = GetParam();
    std::unique_ptr<VsftpdServer> vsftpd;
    std::unique_ptr<PyftpdlibServer> pyftpdlib;
    const QByteArray content(64 << 20, 'd');
    QString user, password;
    quint16 port = 0;
    if (kind == TServer::Vsftpd) {
        vsftpd = std::make_unique<VsftpdServer>(VsftpdOptions{});
        ASSERT_TRUE(vsftpd->Start()) << vsftpd->Diagnostics();
        user = vsftpd->User(), password = vsftpd->Password(), port = vsftpd->Port();
        ASSERT_TRUE(upload || vsftpd->Folder().WriteFile(Q("down"), content));
    } else {
        pyftpdlib = std::make_unique<PyftpdlibServer>(PyftpdlibOptions{});
        ASSERT_TRUE(pyftpdlib->Start()) << pyftpdlib->Diagnostics();
        user = pyftpdlib->User(), password = pyftpdlib->Password(), port = pyftpdlib->Port();
        ASSERT_TRUE(upload || WriteAll(pyftpdlib->Root() + Q("/down"), content));
    }
    QTemporaryDir dir;
    TEngineHarness h;
    TSslFtpClient &e = *h.Engine;
    h.UseServer(port, user, password);
    ASSERT_TRUE(e.Connect()) << e.ErrorMessage().toStdString();
    ASSERT_TRUE(e.TypeBinary()) << e.ErrorMessage().toStdString();
    // The ends of both requests are delivered after the calls have returned.
    ASSERT_TRUE(h.WaitDone(2));
    h.Done.clear();
    h.Display.clear();
    bool aborted = false;
    e.OnProgress64 = [&](TCustomFtpCli *, qint64 count, bool &) {
        if (!aborted && count > (1 << 20)) {
            aborted = true;
            e.AbortXferAsync();
        }
    };
    StartTransfer(e, upload, dir.path());
    ExpectAbortedThenUsable(h);
    const qsizetype sent = h.Display.indexOf(Q("> ABOR"));
    ASSERT_GE(sent, 0);
    QStringList replies;
    for (const QString &line : h.Display.mid(sent + 1)) {
        if (line.startsWith(Q("< ")) && !line.startsWith(Q("< 257")))
            replies << line.mid(2);
    }
    RecordProperty("replies", replies.join(Q(" | ")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpAbortReal,
                         ::testing::Combine(::testing::Values(TServer::Vsftpd, TServer::Pyftpdlib), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) == TServer::Vsftpd ? "Vsftpd" : "Pyftpdlib")
                                 + (std::get<1>(info.param) ? "Upload" : "Download");
                         });

} // namespace
