// Transfers through the blocking calls against real servers on loopback: vsftpd plain, with
// explicit and with implicit TLS (protected data connections that must resume the control
// connection's TLS session), in passive and active mode, also with the bandwidth throttle;
// pyftpdlib for MLSD. Every file is compared byte for byte (SHA-256) with what it should be.
#include "tests/fixtures/PyftpdlibServer.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Hex digests keep a failed comparison short: it prints 64 characters for each side instead of
// megabytes of file content.
QByteArray Sha256(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// callers. Comparing the result with known non-empty content catches both.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so earlier content is replaced. A short write counts as failure, and the
// file is closed on return, ready for the engine or a server to read.
bool WriteWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The buffer is filled in 32-bit words, size / 4 of them, so size has to be a multiple of four:
// 100000 bytes are 25000 words, while 100002 would leave the last two bytes uninitialized. Random
// content also makes a lost, doubled or swapped block change the digest, which a repeating pattern
// might hide.
QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

struct TVsftpdCase
{
    const char *Name;
    FtpTls Tls;
    bool Passive;
    // Makes SetUp confine the engine's data ports to three consecutive ones. It is set for an
    // active-mode case, where the client is the side that listens for the data connection.
    bool PortRange = false;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const TVsftpdCase &c, std::ostream *os) { *os << c.Name; }

// Gives each test a vsftpd of its own and an engine already logged in, in binary type and, with
// TLS, with protected data connections. The tests start their transfers straight away, and any
// test that connects again has to restore such session settings itself.
class FtpTransferVsftpd : public ::testing::TestWithParam<TVsftpdCase>
{
protected:
    // Port, mode, port range and TLS context are set before Connect, the session commands come
    // after it. A failed ASSERT here makes GoogleTest skip the test body, so the tests may rely on
    // a working session.
    void SetUp() override
    {
        const TVsftpdCase &c = GetParam();
        Server = std::make_unique<VsftpdServer>(VsftpdOptions{.Tls = c.Tls});
        ASSERT_TRUE(Server->Start()) << Server->Diagnostics();
        TSslFtpClient &e = *H.Engine;
        e.SetPort(QString::number(Server->Port()));
        e.SetUserName(Server->User());
        e.SetPassWord(Server->Password());
        e.SetPassive(c.Passive);
        // Refusals (a request that could not start) join the display lines a failure shows.
        e.OnError = [this](TCustomFtpCli *, QString &message) { H.Display << message; };
        if (c.PortRange) {
            // Zero means that no free range was found. Both ends belong to the range: a base of
            // 50000 gives the ports 50000, 50001 and 50002.
            const unsigned base = ServerProcess::FreePortRange(3);
            ASSERT_NE(base, 0u);
            e.SetDataPortRangeStart(base);
            e.SetDataPortRangeEnd(base + 2);
        }
        if (c.Tls != FtpTls::None) {
            auto context = std::make_shared<TlsContext>();
            // The server's own certificate serves as the CA file, so verification stays on and
            // still succeeds without a system-wide CA.
            context->SetCaFile(Server->CertificatePath());
            e.SetSslContext(context);
            e.SetSslType(c.Tls == FtpTls::Implicit ? sslTypeImplicit : sslTypeAuthTls);
        }
        ASSERT_TRUE(e.Connect()) << e.ErrorMessage().toStdString();
        ASSERT_TRUE(e.TypeBinary()) << e.ErrorMessage().toStdString();
        if (c.Tls != FtpTls::None) {
            // FTP over TLS wants PBSZ before PROT. Without level P the control connection would be
            // encrypted while file data went in plain text.
            ASSERT_TRUE(e.Pbsz()) << e.ErrorMessage().toStdString();
            e.SetProtLevel(Q("P"));
            ASSERT_TRUE(e.Prot()) << e.ErrorMessage().toStdString();
        }
    }

    // Sets both names, runs the blocking call and passes on its result. A failure is recorded here
    // with the engine's messages and the last 600 characters of the display log, so callers only
    // wrap the call in ASSERT_TRUE to stop the test. The names stay set in the engine afterwards.
    bool Transfer(const std::function<bool(TSslFtpClient &)> &call, const QString &remote, const QString &local)
    {
        H.Engine->SetHostFileName(remote);
        H.Engine->SetLocalFileName(local);
        const bool ok = call(*H.Engine);
        if (!ok)
            ADD_FAILURE() << H.Engine->ErrorMessage().toStdString() << " / " << H.Engine->LastResponse().toStdString()
                          << " / " << H.Display.join(u'\n').right(600).toStdString();
        return ok;
    }

    QString Local(const char *name) const { return Dir.filePath(Q(name)); }
    QString Remote(const char *name) const { return Server->Folder().FilePath(Q(name)); }

    // Members are destroyed in reverse order, so the engine in H goes away before the server it
    // talks to.
    std::unique_ptr<VsftpdServer> Server;
    TEngineHarness H;
    QTemporaryDir Dir;
};

// The steps build on each other: the upload creates the remote up.bin, the append lengthens it,
// and the resumed download expects the lengthened file. Changing the order changes the expected
// contents.
TEST_P(FtpTransferVsftpd, UploadDownloadAppendResumeAndList)
{
    TSslFtpClient &e = *H.Engine;
    const QByteArray content = RandomBytes(3 << 20);
    const QByteArray more = RandomBytes(100000);
    ASSERT_TRUE(WriteWhole(Local("up.bin"), content));
    ASSERT_TRUE(Transfer([](auto &x) { return x.Put(); }, Q("up.bin"), Local("up.bin")));
    EXPECT_EQ(Sha256(ReadAll(Remote("up.bin"))), Sha256(content));
    EXPECT_EQ(e.ByteCount(), content.size());

    ASSERT_TRUE(Transfer([](auto &x) { return x.Get(); }, Q("up.bin"), Local("down.bin")));
    EXPECT_EQ(Sha256(ReadAll(Local("down.bin"))), Sha256(content));

    ASSERT_TRUE(WriteWhole(Local("more.bin"), more));
    ASSERT_TRUE(Transfer([](auto &x) { return x.Append(); }, Q("up.bin"), Local("more.bin")));
    EXPECT_EQ(Sha256(ReadAll(Remote("up.bin"))), Sha256(content + more));

    // A partly downloaded file goes on from its size.
    ASSERT_TRUE(WriteWhole(Local("part.bin"), content.left(1000000)));
    // Since the append the remote file has 3145728 + 100000 = 3245728 bytes, so 2245728 are left
    // after the first 1000000. The digest of the whole shows that the seam neither repeats nor
    // skips a byte.
    ASSERT_TRUE(Transfer([](auto &x) { return x.RestGet(); }, Q("up.bin"), Local("part.bin")));
    EXPECT_EQ(Sha256(ReadAll(Local("part.bin"))), Sha256(content + more));

    // A partly uploaded file goes on from the offset given.
    ASSERT_TRUE(Server->Folder().WriteFile(Q("half.bin"), content.left(1234567)));
    // The local up.bin is complete, so the engine has to skip its first 1234567 bytes and send the
    // other 1911161. Sending from the start would leave a longer file with a different digest.
    e.SetResumeAt(1234567);
    ASSERT_TRUE(Transfer([](auto &x) { return x.RestPut(); }, Q("half.bin"), Local("up.bin")));
    EXPECT_EQ(Sha256(ReadAll(Remote("half.bin"))), Sha256(content));

    QBuffer listing;
    listing.open(QIODevice::WriteOnly);
    // The last transfer left half.bin as the host file name. It is cleared so that the listings
    // cover the directory, not that one file.
    e.SetHostFileName(QString());
    e.SetLocalStream(&listing);
    ASSERT_TRUE(e.Dir()) << e.ErrorMessage().toStdString();
    // The leading space and the CR LF tie the match to a whole name at the end of a listing line.
    EXPECT_TRUE(listing.data().contains(" up.bin\r\n")) << listing.data().constData();
    QBuffer names;
    names.open(QIODevice::WriteOnly);
    e.SetLocalStream(&names);
    ASSERT_TRUE(e.Ls()) << e.ErrorMessage().toStdString();
    EXPECT_TRUE(names.data().contains("half.bin")) << names.data().constData();
    // The buffers are locals of this test while the engine lives in the fixture, so it must not
    // keep a pointer to them. The upload that follows also has to read from its local file.
    e.SetLocalStream(nullptr);

    // With a unique store the server chooses the name, so the name passed below must not turn up
    // in its folder.
    e.StoreUnique = true;
    ASSERT_TRUE(Transfer([](auto &x) { return x.Put(); }, Q("ignored"), Local("more.bin")));
    e.StoreUnique = false;
    EXPECT_FALSE(QFile::exists(Remote("ignored")));
}

TEST_P(FtpTransferVsftpd, AbortInTheMiddleThenTransferAgain)
{
    TSslFtpClient &e = *H.Engine;
    const QByteArray content = RandomBytes(32 << 20);
    ASSERT_TRUE(Server->Folder().WriteFile(Q("big.bin"), content));
    // Asks for the abort once more than 1 MiB of the 32 MiB has been counted, which leaves plenty
    // of the file outstanding when the transfer stops.
    e.OnProgress64 = [](TCustomFtpCli *, qint64 count, bool &abort) { abort = count > (1 << 20); };
    e.SetHostFileName(Q("big.bin"));
    e.SetLocalFileName(Local("big.bin"));
    EXPECT_FALSE(e.Get());
    EXPECT_EQ(e.State(), ftpReady);
    EXPECT_LT(QFileInfo(Local("big.bin")).size(), content.size());

    // Progress comes in coalesced steps that never go back, the last one with the whole file,
    // both ways (an upload's blocks go to the socket straight from the file's buffer).
    std::vector<qint64> counts;
    e.OnProgress64 = [&](TCustomFtpCli *, qint64 count, bool &) { counts.push_back(count); };
    // Checks the steps of one transfer and empties the list, so the upload is not judged by the
    // download's counts. An ASSERT inside a lambda leaves only the lambda, not the test.
    const auto expectWholeFileProgress = [&] {
        ASSERT_FALSE(counts.empty());
        EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
        EXPECT_EQ(counts.back(), content.size());
        counts.clear();
    };
    ASSERT_TRUE(e.Connect()) << e.ErrorMessage().toStdString();
    // The protection level belongs to the FTP session, so the new connection needs PROT again. The
    // level P chosen in SetUp is still set in the engine.
    if (GetParam().Tls != FtpTls::None) {
        ASSERT_TRUE(e.Prot()) << e.ErrorMessage().toStdString();
    }
    // Drops anything reported before the transfer, as the sorted check must see the counts of one
    // transfer only.
    counts.clear();
    ASSERT_TRUE(Transfer([](auto &x) { return x.Get(); }, Q("big.bin"), Local("big.bin")));
    EXPECT_EQ(Sha256(ReadAll(Local("big.bin"))), Sha256(content));
    expectWholeFileProgress();
    EXPECT_EQ(e.ByteCount(), content.size());
    ASSERT_TRUE(Transfer([](auto &x) { return x.Put(); }, Q("up.bin"), Local("big.bin")));
    EXPECT_EQ(Sha256(ReadAll(Remote("up.bin"))), Sha256(content));
    expectWholeFileProgress();
    e.OnProgress64 = nullptr;
}

// An upload stopped midway, or whose file is cut while it is sent, fails: the server's part is
// never reported as the whole file. It is the file's own first bytes, and an upload from its
// size (REST) completes the file.
TEST_P(FtpTransferVsftpd, UploadStoppedOrCutMidwayFailsThenResumes)
{
    TSslFtpClient &e = *H.Engine;
    const QByteArray content = RandomBytes(32 << 20);
    // The second pass uploads over the complete file that the first one left on the server. The
    // check below for a shorter remote file therefore also shows that the old content was
    // replaced.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "stopped");
        ASSERT_TRUE(WriteWhole(Local("up.bin"), content));
        // Lets the handler act once. Later progress calls, which may still come while the transfer
        // winds down, must not cut or abort again.
        bool acted = false;
        e.OnProgress64 = [&](TCustomFtpCli *, qint64 count, bool &abort) {
            if (acted || count < (1 << 20))
                return;
            acted = true;
            // The cut leaves 524288 bytes at a moment when at least 1048576 have been counted, so
            // the file ends before the position already reached.
            if (cut)
                ASSERT_TRUE(QFile::resize(Local("up.bin"), 1 << 19)); // below what has gone
            else
                abort = true;
        };
        e.SetHostFileName(Q("up.bin"));
        e.SetLocalFileName(Local("up.bin"));
        EXPECT_FALSE(e.Put());
        // The handler refers to a variable of this loop pass, so it is removed before the pass
        // ends.
        e.OnProgress64 = nullptr;
        EXPECT_EQ(e.State(), ftpReady);
        if (cut) {
            EXPECT_TRUE(e.ErrorMessage().startsWith(Q("426 The local file ended after")))
                << e.ErrorMessage().toStdString();
        }
        const QByteArray part = ReadAll(Remote("up.bin"));
        // Stops here if the server holds the whole file, as there would be nothing left to resume.
        ASSERT_LT(part.size(), content.size());
        EXPECT_EQ(Sha256(part), Sha256(content.left(part.size())));

        // Whether the control connection outlives the failure is left open. If it is gone,
        // transfer type and protection level have to be set again, because both belong to the
        // session.
        if (!e.Connected()) {
            ASSERT_TRUE(e.Connect()) << e.ErrorMessage().toStdString();
            ASSERT_TRUE(e.TypeBinary()) << e.ErrorMessage().toStdString();
            if (GetParam().Tls != FtpTls::None) {
                ASSERT_TRUE(e.Prot()) << e.ErrorMessage().toStdString();
            }
        }
        // Restores the bytes that the cut removed. Without this the resumed upload would find a
        // file of only 512 KiB.
        ASSERT_TRUE(WriteWhole(Local("up.bin"), content));
        e.SetResumeAt(part.size());
        ASSERT_TRUE(Transfer([](auto &x) { return x.RestPut(); }, Q("up.bin"), Local("up.bin")));
        EXPECT_EQ(Sha256(ReadAll(Remote("up.bin"))), Sha256(content));
        // The count covers the resumed transfer alone: with a part of 2000000 bytes it would be
        // 33554432 - 2000000 = 31554432.
        EXPECT_EQ(e.ByteCount(), content.size() - part.size());
    }
}

// The throttle of the data socket delays bytes but must never lose or reorder any.
TEST_P(FtpTransferVsftpd, BandwidthLimitKeepsEveryByte)
{
    TSslFtpClient &e = *H.Engine;
    TFtpOptions options = e.Options();
    options.Include(ftpBandwidthControl);
    e.SetOptions(options);
    const int limit = 4 << 20;
    e.SetBandwidthLimit(limit);
    e.SetBandwidthSampling(100);
    // A set folds equal readings into one. The final comparison with a set of just the limit fails
    // if any reading differed, and also if no progress was reported at all, since the set would
    // then be empty.
    std::set<qint64> limits;
    // The limit is read from the data socket while a transfer runs, which shows that the engine's
    // setting reached the socket that carries the bytes.
    e.OnProgress64 = [&](TCustomFtpCli *, qint64, bool &) { limits.insert(e.DataSocket()->BandwidthLimit()); };
    const QByteArray content = RandomBytes(2 << 20);
    ASSERT_TRUE(WriteWhole(Local("up.bin"), content));
    ASSERT_TRUE(Transfer([](auto &x) { return x.Put(); }, Q("up.bin"), Local("up.bin")));
    EXPECT_EQ(Sha256(ReadAll(Remote("up.bin"))), Sha256(content));
    ASSERT_TRUE(Transfer([](auto &x) { return x.Get(); }, Q("up.bin"), Local("down.bin")));
    EXPECT_EQ(Sha256(ReadAll(Local("down.bin"))), Sha256(content));
    EXPECT_EQ(e.ByteCount(), content.size());
    EXPECT_EQ(limits, std::set<qint64>{limit});
}

// The data socket's buffers are minimums: where the system grows them further by itself they
// are left to it, and a large transfer takes them well past twice the minimum.
TEST_P(FtpTransferVsftpd, DataSocketBuffersGrowPastTheMinimum)
{
    // 262144 is four times the 65536 asked for. Linux reports twice the size that was set, 131072
    // here, so a threshold at that level could be met without any growth.
    constexpr int grown = 256 << 10;
    // Where the system's limit does not exceed the threshold in both directions, the expectations
    // below could not be met, so the test is skipped instead of failing.
    if (NativeSocket::BufferGrowthLimit(false) <= grown || NativeSocket::BufferGrowthLimit(true) <= grown)
        GTEST_SKIP() << "this system grows no socket buffer past " << grown;
    TSslFtpClient &e = *H.Engine;
    // Pins the defaults that the threshold was worked out from. If they change, the threshold has
    // to be chosen anew.
    ASSERT_EQ(e.DataSocketSndBufSize(), 65536);
    ASSERT_EQ(e.DataSocketRcvBufSize(), 65536);
    const QByteArray content = RandomBytes(32 << 20);
    ASSERT_TRUE(WriteWhole(Local("up.bin"), content));
    int largest = 0;
    // The size is sampled during the transfer, and the peak is kept because one reading could come
    // before the buffer has grown.
    e.OnProgress64 = [&](TCustomFtpCli *, qint64, bool &) { largest = qMax(largest, e.DataSocket()->SocketSndBufSize()); };
    ASSERT_TRUE(Transfer([](auto &x) { return x.Put(); }, Q("up.bin"), Local("up.bin")));
    EXPECT_GT(largest, grown) << "send buffer";

    // The system enlarges a receive buffer only when a round trip brings more than the reader
    // took meanwhile: on loopback a plain reader always keeps up, one that decrypts does not.
    largest = 0;
    // The peak restarts from zero, otherwise the upload's large value could satisfy the receive
    // check.
    e.OnProgress64 = [&](TCustomFtpCli *, qint64, bool &) { largest = qMax(largest, e.DataSocket()->SocketRcvBufSize()); };
    ASSERT_TRUE(Transfer([](auto &x) { return x.Get(); }, Q("up.bin"), Local("down.bin")));
    if (GetParam().Tls != FtpTls::None) {
        EXPECT_GT(largest, grown) << "receive buffer";
    }
    EXPECT_EQ(Sha256(ReadAll(Local("down.bin"))), Sha256(content));
}

// The last argument turns each case's name into part of the test's name, so the names have to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Servers, FtpTransferVsftpd,
                         ::testing::Values(TVsftpdCase{"PlainPassive", FtpTls::None, true},
                                           TVsftpdCase{"PlainActive", FtpTls::None, false},
                                           TVsftpdCase{"PlainActivePortRange", FtpTls::None, false, true},
                                           TVsftpdCase{"ExplicitPassive", FtpTls::Explicit, true},
                                           TVsftpdCase{"ExplicitActive", FtpTls::Explicit, false},
                                           TVsftpdCase{"ImplicitPassive", FtpTls::Implicit, true},
                                           TVsftpdCase{"ImplicitActive", FtpTls::Implicit, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

// Type A carries CR LF on the wire; the local line end is LF. A text file makes the round trip
// unchanged, and the server keeps it in its own (LF) form. More bytes travel than the file holds,
// and that is no short transfer. In type I the same sizes must match.
void CheckTextRoundTrip(TEngineHarness &h, const QString &AServerFile)
{
    TSslFtpClient &e = *h.Engine;
    // 15 bytes with four line ends, one of them an empty line, so 19 bytes travel in type A.
    const QByteArray content = "one\ntwo\n\nthree\n";
    QTemporaryDir dir;
    ASSERT_TRUE(WriteWhole(dir.filePath(Q("up.txt")), content));
    e.SetBinary(false);
    ASSERT_TRUE(e.TypeSet()) << e.ErrorMessage().toStdString();
    // The callers pass the path of this same lf.txt on the server's disk, so a new name has to be
    // changed there too.
    e.SetHostFileName(Q("lf.txt"));
    e.SetLocalFileName(dir.filePath(Q("up.txt")));
    ASSERT_TRUE(e.Put()) << e.ErrorMessage().toStdString();
    EXPECT_EQ(ReadAll(AServerFile), content) << "the server's form of the text";
    e.SetLocalFileName(dir.filePath(Q("down.txt")));
    // The ASCII pass shows that the CRs are taken out again. The binary pass fetches the stored
    // bytes unconverted, so a CR kept by the server would show up.
    for (const bool binary : {false, true}) {
        e.SetBinary(binary);
        ASSERT_TRUE(e.TypeSet()) << e.ErrorMessage().toStdString();
        e.SetExpectedSize(content.size());
        ASSERT_TRUE(e.Get()) << binary << e.ErrorMessage().toStdString();
        EXPECT_EQ(ReadAll(dir.filePath(Q("down.txt"))), content) << binary;
    }
}

TEST(FtpTransferAscii, TextRoundTripVsftpd)
{
    // By default vsftpd accepts type A but transfers the bytes unconverted. Without these options
    // the uploaded CRs would stay in the stored file.
    VsftpdServer server(VsftpdOptions{.AsciiDownload = true, .AsciiUpload = true});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    TEngineHarness h;
    h.UseServer(server.Port(), server.User(), server.Password());
    ASSERT_TRUE(h.Engine->Connect()) << h.Engine->ErrorMessage().toStdString();
    CheckTextRoundTrip(h, server.Folder().FilePath(Q("lf.txt")));
}

TEST(FtpTransferAscii, TextRoundTripPyftpdlib)
{
    PyftpdlibServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    TEngineHarness h;
    h.UseServer(server.Port(), server.User(), server.Password());
    ASSERT_TRUE(h.Engine->Connect()) << h.Engine->ErrorMessage().toStdString();
    CheckTextRoundTrip(h, server.Root() + Q("/lf.txt"));
}

TEST(FtpTransferPyftpdlib, MlsdPlainAndWithTlsControl)
{
    for (bool tls : {false, true}) {
        PyftpdlibServer server({.Tls = tls});
        ASSERT_TRUE(server.Start()) << server.Diagnostics();
        // Written directly into the server's root, so the listing and the download do not depend
        // on an upload.
        ASSERT_TRUE(WriteWhole(server.Root() + Q("/a.txt"), "hello"));
        TEngineHarness h;
        TSslFtpClient &e = *h.Engine;
        h.UseServer(server.Port(), server.User(), server.Password());
        if (tls) {
            auto context = std::make_shared<TlsContext>();
            context->SetCaFile(server.CertificatePath());
            e.SetSslContext(context);
            // The test requests no PROT, so TLS is asked for on the control connection only.
            e.SetSslType(sslTypeAuthTls);
        }
        ASSERT_TRUE(e.Connect()) << e.ErrorMessage().toStdString();
        QBuffer listing;
        listing.open(QIODevice::WriteOnly);
        e.SetLocalStream(&listing);
        ASSERT_TRUE(e.Mlsd()) << e.ErrorMessage().toStdString();
        EXPECT_TRUE(listing.data().contains("type=file;")) << listing.data().constData();
        // In an MLSD line a space separates the facts from the name, so this matches the complete
        // name up to the line end.
        EXPECT_TRUE(listing.data().contains(" a.txt\r\n")) << listing.data().constData();
        // The buffer is destroyed before the engine, and the download below is meant for a file,
        // so the stream is detached first.
        e.SetLocalStream(nullptr);
        QTemporaryDir dir;
        e.SetHostFileName(Q("a.txt"));
        e.SetLocalFileName(dir.filePath(Q("a.txt")));
        ASSERT_TRUE(e.Get()) << e.ErrorMessage().toStdString();
        EXPECT_EQ(ReadAll(dir.filePath(Q("a.txt"))), QByteArray("hello"));
    }
}

} // namespace
