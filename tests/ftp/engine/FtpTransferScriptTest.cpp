// Transfers against the scripted server: what real servers don't send (foreign and private
// passive addresses, 426 after 150, 226 before the data close, 125 as the final reply, a
// stranger connecting to the active listener, early ends of data connections, sizes that
// differ from the announced or expected one, refusals that must leave the local file alone),
// MODE Z with real deflate data, resumes beyond 4 GiB, local write failures, an upload whose
// server stops taking data, and listings shown through OnDisplayFile.
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The passive listener has to be open before the 227 reply goes out, since {pasv} in the reply
// carries its address and port. The text ends in a line feed so that a case can append its own
// steps directly.
const QString Pasv = Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n");
// The port of the active listener is not known in advance, so the pattern fixes the loopback
// address and accepts two numbers for the port.
const QString Port = Q("expect-re PORT 127,0,0,1,\\d+,\\d+\nsend 200 PORT ok\n");

// Hex digest in the form used by the server's "DATA size digest" transcript lines, so that uploads
// of megabytes can be checked by comparing one short line.
QString Sha256Text(const QByteArray &bytes) { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()); }

// One row of the transfer table. The rows are filled by position, so the order of the members
// matters to all of them. The members after ErrCode have defaults, which lets a row stop early.
struct TTransferCase
{
    const char *Name;
    bool Passive;
    QString Script; // after the banner
    // Sets the names and options of one transfer and starts it on an engine that is already
    // connected. It must not wait for the end: the test body does that for all rows.
    std::function<void(TSslFtpClient &, const QString &dir)> Request;
    // Result expected in the completion event: 0 for success, otherwise an FTP style code such as
    // 550 or a socket error such as WSAECONNRESET.
    int ErrCode;
    // Null and empty differ here: QByteArray() skips the check, while QByteArray("") would demand
    // an existing file of 0 bytes.
    QByteArray LocalContent = QByteArray(); // of dir/"f"; null: not checked
    // Compared as whole transcript lines, not as substrings.
    QStringList TranscriptHas = {};
    QString DisplayHas = QString();
    QByteArray LocalBefore = QByteArray(); // written to dir/"f" before the request; null: none
};

// Requests the remote file f into dir/f. It returns once the transfer has been started, and the
// outcome is read after WaitDone.
void Get(TSslFtpClient &e, const QString &dir)
{
    e.SetHostFileName(Q("f"));
    e.SetLocalFileName(dir + Q("/f"));
    e.GetAsync();
}

// Creates dir/f with the given content, then uploads it under the remote name up. Any earlier
// dir/f is overwritten.
void Put(TSslFtpClient &e, const QString &dir, const QByteArray &content)
{
    QFile file(dir + Q("/f"));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    // Closing flushes the buffered bytes, so the engine finds the whole content when it reads the
    // file by name.
    file.close();
    e.SetHostFileName(Q("up"));
    e.SetLocalFileName(dir + Q("/f"));
    e.PutAsync();
}

// 4 << 20 is 4,194,304 bytes. The size matters to PutClosedEarly, where part of the file must
// still be unsent when the reset arrives about 100 ms after the 150 reply.
const QByteArray Big(4 << 20, 'x');

// A download after some settings of the engine.
std::function<void(TSslFtpClient &, const QString &)> GetWith(std::function<void(TSslFtpClient &)> setup)
{
    // The setup function is captured by value because the returned function is stored in the table
    // and called long after GetWith has returned.
    return [setup](TSslFtpClient &e, const QString &dir) {
        // The settings must be in place before Get starts the request.
        setup(e);
        Get(e, dir);
    };
}

// Resumes at an explicit offset instead of the length of the local file. An expectedSize of -1
// means that no size is expected; otherwise it is the size of the whole file, so offset 4 with
// size 5 leaves one byte to fetch.
std::function<void(TSslFtpClient &, const QString &)> RestGetFrom(qint64 offset, qint64 expectedSize = -1)
{
    return [=](TSslFtpClient &e, const QString &dir) {
        // This set takes the place of the one given by the test body. The scripts expect REST 4
        // although the local file holds 14 bytes, so the offset has to come from SetResumeAt and
        // not from the file's length.
        e.SetOptions({ftpAcceptLF, ftpNoAutoResumeAt});
        e.SetResumeAt(offset);
        e.SetExpectedSize(expectedSize);
        e.SetHostFileName(Q("f"));
        e.SetLocalFileName(dir + Q("/f"));
        e.RestGetAsync();
    };
}

// A download written into the existing local file from offset, expecting expectedSize bytes.
std::function<void(TSslFtpClient &, const QString &)> GetAt(qint64 offset, qint64 expectedSize)
{
    // In contrast to RestGetFrom, no REST is sent: the offset applies to the local file alone, and
    // expectedSize counts the bytes of this transfer, not the whole file.
    return GetWith([=](TSslFtpClient &e) {
        e.SetLocalOffset(offset);
        e.SetExpectedSize(expectedSize);
    });
}

// The 14 bytes are chosen to fit the offsets used below. Cut at 4 they leave "kept", and one more
// byte gives "kept!". A write of two bytes at 5 covers "as", which turns the text into "kept XX it
// was".
const QByteArray Kept = "kept as it was";
// Announces no size in the 150 reply, so in the cases built on it only the size set by the caller
// can be compared with the bytes received.
const QString Data150 = Q("data-accept\nsend 150 go\n");

// Table behind the parameterised test. Where a row pairs a local failure code with a script ending
// in 226, the engine has to find the fault itself, against the server's word.
const std::vector<TTransferCase> &TransferCases()
{
    // A function-local static is built on the first call, when the strings above that its rows are
    // made of have been initialised.
    static const std::vector<TTransferCase> cases = {
        {"PassiveGet", true, Pasv + Q("expect RETR f\ndata-accept\nsend 150 Opening (5 bytes)\ndata-send hello\ndata-close\nsend 226 done"),
         Get, 0, "hello", {Q("DATA-PEER 127.0.0.1")}},
        // The reply names an address other than the server's: the engine stays with the server.
        {"PasvForeignAddressIgnored", true,
         Q("expect PASV\npasv-listen 127.0.0.2\nsend 227 Entering Passive Mode ({pasv})\n")
             + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\nsend 226 done"),
         Get, 0, "hello", {}, Q("! Passive address 127.0.0.2 ignored, data connection to 127.0.0.1")},
        {"PasvPrivateAddressIgnored", true,
         Q("expect PASV\npasv-listen 192.168.1.20\nsend 227 Entering Passive Mode ({pasv})\n")
             + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\nsend 226 done"),
         Get, 0, "hello"},
        {"PasvReplyUnreadable", true, Q("expect PASV\nsend 227 Entering Passive Mode (1,2,3)"), Get, 550},
        {"ActiveGet", false, Port + Q("expect RETR f\nsend 150 go\ndata-connect\ndata-send hello\ndata-close\nsend 226 done"),
         Get, 0, "hello"},
        // A stranger connecting first is turned away; the server's own connection is taken.
        {"ActiveStrangerRefused", false,
         Port + Q("expect RETR f\nsend 150 go\ndata-connect 127.0.0.2\nsleep 200\ndata-connect\ndata-send hello\ndata-close\nsend 226 done"),
         Get, 0, "hello", {}, Q("! Data connection from 127.0.0.2 refused, expected 127.0.0.1")},
        {"Refused550", true, Pasv + Q("expect RETR f\nsend 550 No such file"), Get, 550},
        {"Aborted426After150", true, Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hel\ndata-close\nsend 426 aborted"),
         Get, 426},
        {"FinalBeforeDataClose", true,
         Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hel\nsend 226 done\nsleep 300\ndata-send lo\ndata-close"),
         Get, 0, "hello"},
        {"Final125", true, Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\nsend 125 done"), Get, 0, "hello"},
        // Early ends: a reset, or fewer bytes than announced, fail even though 226 follows.
        {"DataResetThen226", true,
         Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hel\nsleep 100\ndata-reset\nsend 226 done"), Get, WSAECONNRESET},
        {"ShortOfAnnouncedSize", true,
         Pasv + Q("expect RETR f\ndata-accept\nsend 150 Opening BINARY mode data connection for f (100 bytes).\ndata-send hello\ndata-close\nsend 226 done"),
         Get, 426},
        {"ListParamAndName", true, Pasv + Q("expect LIST -al sub\ndata-accept\nsend 150 go\ndata-send line\\r\\n\ndata-close\nsend 226 done"),
         [](TSslFtpClient &e, const QString &dir) {
             // ListParam goes between the command and the name, which gives "LIST -al sub".
             e.ListParam = Q("-al");
             e.SetHostFileName(Q("sub"));
             e.SetLocalFileName(dir + Q("/f"));
             e.DirAsync();
         },
         0, "line\r\n"},
        {"Nlst", true, Pasv + Q("expect NLST\ndata-accept\nsend 150 go\ndata-send a\\r\\n\ndata-close\nsend 226 done"),
         [](TSslFtpClient &e, const QString &dir) {
             // No host name is set, so the script expects the bare command NLST with no argument.
             e.SetLocalFileName(dir + Q("/f"));
             e.LsAsync();
         },
         0, "a\r\n"},
        {"SiteDmlsd", true, Pasv + Q("expect SITE DMLSD\ndata-accept\nsend 150 go\ndata-send x\ndata-close\nsend 226 done"),
         [](TSslFtpClient &e, const QString &dir) {
             e.SetLocalFileName(dir + Q("/f"));
             e.SiteDmlsdAsync();
         },
         0, "x"},
        {"XDmlsd", true, Pasv + Q("expect XDMLSD\ndata-accept\nsend 150 go\ndata-send x\ndata-close\nsend 226 done"),
         [](TSslFtpClient &e, const QString &dir) {
             e.SetLocalFileName(dir + Q("/f"));
             e.XDmlsdAsync();
         },
         0, "x"},
        {"PassivePut", true, Pasv + Q("expect STOR up\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 stored"),
         [](TSslFtpClient &e, const QString &dir) { Put(e, dir, Big); }, 0, QByteArray(),
         {Q("DATA %1 %2").arg(Big.size()).arg(Sha256Text(Big))}},
        {"ActivePut", false, Port + Q("expect STOR up\nsend 150 go\ndata-connect\ndata-recv\ndata-close\nsend 226 stored"),
         [](TSslFtpClient &e, const QString &dir) { Put(e, dir, "hello"); }, 0, QByteArray(),
         {Q("DATA 5 %1").arg(Sha256Text("hello"))}},
        {"EmptyPut", true, Pasv + Q("expect STOR up\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 stored"),
         [](TSslFtpClient &e, const QString &dir) { Put(e, dir, ""); }, 0, QByteArray(), {Q("DATA 0 %1").arg(Sha256Text(""))}},
        {"StoreUnique", true, Pasv + Q("expect STOU\ndata-accept\nsend 150 FILE: up.1\ndata-recv\ndata-close\nsend 226 stored"),
         [](TSslFtpClient &e, const QString &dir) {
             // Put still sets the remote name up, but the script expects STOU without a name: with
             // StoreUnique the server picks one, here up.1 in its 150 reply.
             e.StoreUnique = true;
             Put(e, dir, "hello");
         },
         0},
        {"Append", true, Pasv + Q("expect APPE up\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 appended"),
         [](TSslFtpClient &e, const QString &dir) {
             // The local side is the same as in Put; the request differs, so the script expects
             // APPE and the transcript must show the 4 bytes of "more".
             QFile file(dir + Q("/f"));
             file.open(QIODevice::WriteOnly);
             file.write("more");
             file.close();
             e.SetHostFileName(Q("up"));
             e.SetLocalFileName(dir + Q("/f"));
             e.AppendAsync();
         },
         0, QByteArray(), {Q("DATA 4 %1").arg(Sha256Text("more"))}},
        // The server closes the upload's connection before the file has gone.
        {"PutClosedEarly", true, Pasv + Q("expect STOR up\ndata-accept\nsend 150 go\nsleep 100\ndata-reset\nsend 226 stored"),
         [](TSslFtpClient &e, const QString &dir) { Put(e, dir, Big); }, WSAECONNRESET},
        {"PutRefused", true, Pasv + Q("expect STOR up\nsend 553 not allowed"), [](TSslFtpClient &e, const QString &dir) { Put(e, dir, "x"); },
         553},
        {"ResumeGet", true, Pasv + Q("expect REST 3\nsend 350 ok\nexpect RETR f\ndata-accept\nsend 150 go\ndata-send lo\ndata-close\nsend 226 done"),
         [](TSslFtpClient &e, const QString &dir) {
             QFile file(dir + Q("/f"));
             file.open(QIODevice::WriteOnly);
             // Three bytes on disk and no call of SetResumeAt: the offset comes from the file's
             // length, hence REST 3, and "hel" plus the received "lo" makes "hello".
             file.write("hel");
             file.close();
             e.SetHostFileName(Q("f"));
             e.SetLocalFileName(dir + Q("/f"));
             e.RestGetAsync();
         },
         0, "hello"},
        // A download the server refuses, or one that cannot start, leaves the local file alone.
        {"RefusedKeepsLocalFile", true, Pasv + Q("expect RETR f\nsend 550 No such file"), Get, 550, Kept, {}, {}, Kept},
        {"UnreadablePasvKeepsLocalFile", true, Q("expect PASV\nsend 227 Entering Passive Mode (1,2,3)"), Get, 550, Kept, {}, {},
         Kept},
        {"ActiveRefusedKeepsLocalFile", false, Port + Q("expect RETR f\nsend 450 busy"), Get, 450, Kept, {}, {}, Kept},
        {"RefusedResumeKeepsLocalFile", true, Pasv + Q("expect REST 4\nsend 350 ok\nexpect RETR f\nsend 550 gone"),
         RestGetFrom(4), 550, Kept, {}, {}, Kept},
        // Once accepted, the file is replaced, or cut at the offset and continued.
        {"AcceptedReplacesLocalFile", true, Pasv + Q("expect RETR f\n") + Data150 + Q("data-send new\ndata-close\nsend 226 done"),
         Get, 0, "new", {}, {}, Kept},
        {"AcceptedResumeCutsLocalFile", true,
         Pasv + Q("expect REST 4\nsend 350 ok\nexpect RETR f\n") + Data150 + Q("data-send !\ndata-close\nsend 226 done"),
         RestGetFrom(4), 0, "kept!", {}, {}, Kept},
        // Written at an offset: the bytes before and after the range stay; a refusal changes nothing.
        {"OffsetWriteKeepsTheRest", true, Pasv + Q("expect RETR f\n") + Data150 + Q("data-send XX\ndata-close\nsend 226 done"),
         GetAt(5, 2), 0, "kept XX it was", {}, {}, Kept},
        {"OffsetWriteShortOfItsSize", true, Pasv + Q("expect RETR f\n") + Data150 + Q("data-send X\ndata-close\nsend 226 done"),
         GetAt(5, 2), 426, "kept Xs it was", {}, {}, Kept},
        {"RefusedOffsetWriteKeepsLocalFile", true, Pasv + Q("expect RETR f\nsend 550 gone"), GetAt(5, 2), 550, Kept, {}, {},
         Kept},
        // Sizes of binary downloads: the one the caller expects (from SIZE), the one the 150
        // reply announces. Type A converts line ends, so neither counts there.
        {"ExpectedSizeMet", true, Pasv + Q("expect RETR f\n") + Data150 + Q("data-send hello\ndata-close\nsend 226 done"),
         GetWith([](TSslFtpClient &e) { e.SetExpectedSize(5); }), 0, "hello"},
        {"ShortOfExpectedSize", true, Pasv + Q("expect RETR f\n") + Data150 + Q("data-send hello\ndata-close\nsend 226 done"),
         GetWith([](TSslFtpClient &e) { e.SetExpectedSize(10); }), 426},
        {"LongerThanExpectedSize", true, Pasv + Q("expect RETR f\n") + Data150 + Q("data-send hello\ndata-close\nsend 226 done"),
         GetWith([](TSslFtpClient &e) { e.SetExpectedSize(3); }), 426},
        {"ResumeToExpectedSize", true,
         Pasv + Q("expect REST 4\nsend 350 ok\nexpect RETR f\n") + Data150 + Q("data-send !\ndata-close\nsend 226 done"),
         RestGetFrom(4, 5), 0, "kept!", {}, {}, Kept},
        {"ResumeShortOfExpectedSize", true,
         Pasv + Q("expect REST 4\nsend 350 ok\nexpect RETR f\n") + Data150 + Q("data-send !\ndata-close\nsend 226 done"),
         RestGetFrom(4, 6), 426, QByteArray(), {}, {}, Kept},
        {"AsciiShortOfAnnouncedSize", true,
         Pasv + Q("expect RETR f\ndata-accept\nsend 150 Opening ASCII mode data connection for f (6 bytes).\ndata-send a\\r\\nb\ndata-close\nsend 226 done"),
         GetWith([](TSslFtpClient &e) { e.SetBinary(false); }), 0, "a\nb"},
        {"AsciiDiffersFromExpectedSize", true, Pasv + Q("expect RETR f\n") + Data150 + Q("data-send a\\r\\nb\ndata-close\nsend 226 done"),
         GetWith([](TSslFtpClient &e) {
             e.SetBinary(false);
             // The server sends 4 bytes, "a", CR, LF and "b", of which 3 are stored. A binary
             // download of more bytes than expected fails with 426, as in LongerThanExpectedSize,
             // so success here shows that type A skips the comparison.
             e.SetExpectedSize(3);
         }),
         0, "a\nb"},
        {"DiskFull", true, Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send-zeros 200000\ndata-close\nsend 226 done"),
         [](TSslFtpClient &e, const QString &) {
             e.SetHostFileName(Q("f"));
             // On Linux this device can be opened for writing, but writes to it fail with "no
             // space left". The error thus arises during the transfer and not at the opening of
             // the file, and the 550 comes from the engine, as the server reports 226.
             e.SetLocalFileName(Q("/dev/full"));
             e.GetAsync();
         },
         550},
        // The server's 426 answers our own broken write: the full disk is the reason told.
        {"DiskFullServerGivesUp", true,
         Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send-zeros 200000\ndata-close\n"
                  "send 426 Failure writing network stream."),
         [](TSslFtpClient &e, const QString &) {
             e.SetHostFileName(Q("f"));
             // Here two errors compete: the failed local write and the server's 426. The expected
             // 550 shows that the local one wins.
             e.SetLocalFileName(Q("/dev/full"));
             e.GetAsync();
         },
         550},
    };
    return cases;
}

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// messages, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const TTransferCase &c, std::ostream *os) { *os << c.Name; }

// The fixture holds nothing; server, engine and folder are locals of the test body, so no state
// passes from one case to the next.
class FtpTransferScript : public ::testing::TestWithParam<TTransferCase>
{
};

// Runs one row: connect, prepare the local file, start the request, wait for its completion, check
// the engine and the local file, then end the session and check what the server recorded.
TEST_P(FtpTransferScript, MovesTheBytesAndEndsOnce)
{
    const TTransferCase &c = GetParam();
    // Locals are destroyed in reverse order, so on an early exit through a failed ASSERT the
    // engine goes first, then the server, and the folder last.
    QTemporaryDir dir;
    FakeFtpServer server;
    // The greeting and the closing silence are added here, so the rows hold just the steps between
    // them.
    ASSERT_TRUE(server.Start(Q("send 220 hi\n") + c.Script + Q("\nsilence\n")));
    TEngineHarness h;
    h.Engine->SetPassive(c.Passive);
    // Set before the request so that a row can replace them, as RestGetFrom does.
    h.Engine->SetOptions({ftpAcceptLF, ftpFixPasvLanIP});
    ASSERT_TRUE(h.Open(server.Port()));
    // Without LocalBefore no file exists and the download has to create it. The QFile is closed at
    // the end of this block, before the request touches the same path.
    if (!c.LocalBefore.isNull()) {
        QFile file(dir.filePath(Q("f")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.LocalBefore) == c.LocalBefore.size());
    }
    c.Request(*h.Engine, dir.path());
    ASSERT_TRUE(h.WaitDone()) << "no completion";
    // Like the offset below, the expected size is back at -1 after success and failure alike, so a
    // later transfer does not inherit it.
    EXPECT_EQ(h.Engine->ExpectedSize(), -1);
    EXPECT_EQ(h.Engine->LocalOffset(), -1) << "an offset serves one request";
    // An ASSERT, because Done[0] is read next. Exactly one completion is required even where a
    // broken data connection and a final reply both signal the end.
    ASSERT_EQ(h.Done.size(), 1u);
    EXPECT_EQ(h.Done[0].ErrCode, c.ErrCode) << h.Engine->LastResponse().toStdString();
    // Holds for the failing rows too: a failed transfer must leave the engine ready for another
    // request.
    EXPECT_EQ(h.Engine->State(), ftpReady);
    if (!c.LocalContent.isNull()) {
        QFile file(dir.filePath(Q("f")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.LocalContent);
    }
    if (!c.DisplayHas.isEmpty()) {
        EXPECT_TRUE(h.Display.contains(c.DisplayHas)) << h.Display.join(u'\n').toStdString();
    }
    // Destroying the engine ends the control connection, so that the server can finish its
    // session. The transcript is read after WaitForEnd, when no more lines can be added.
    h.Engine.reset();
    ASSERT_TRUE(server.WaitForEnd());
    const QStringList transcript = server.Transcript();
    for (const QString &line : c.TranscriptHas)
        EXPECT_TRUE(transcript.contains(line)) << transcript.join(u'\n').toStdString();
    // Catches commands that differ from the script, also in rows whose result code alone would
    // look right.
    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Mismatches().join(u'\n').toStdString();
}

// The row's name becomes part of the test's name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FtpTransferScript, ::testing::ValuesIn(TransferCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------

struct TScriptSession
{
    FakeFtpServer Server;
    TEngineHarness H;
    QTemporaryDir Dir;

    // The && keeps Open from running against a server that failed to start. Passive mode is set
    // here for all sessions, so their scripts begin their transfers with PASV.
    bool Start(const QString &script)
    {
        H.Engine->SetPassive(true);
        // The engine's compressed files go into the session's own folder, where ZlibFiles can find
        // any that were left behind.
        H.Engine->SetZlibWorkDir(Dir.path() + u'/');
        return Server.Start(Q("send 220 hi\n") + script + Q("\nsilence\n")) && H.Open(Server.Port());
    }
    // True means that the request completed exactly once, not that it succeeded; callers look at
    // Done[0].ErrCode for that. Done is cleared first, so a completion of an earlier request
    // cannot be taken for this one.
    bool Run(const std::function<void()> &request)
    {
        H.Done.clear();
        request();
        return H.WaitDone() && H.Done.size() == 1;
    }
    // The temporary files of MODE Z in the work folder.
    QStringList ZlibFiles() const { return QDir(Dir.path()).entryList({Q("*.zlib")}, QDir::Files); }
};

// MODE Z is agreed in a request of its own, so this text stands before the PASV of the transfer,
// and the tests run ModeZAsync before the download or upload.
const QString ModeZ = Q("expect MODE Z\nsend 200 MODE Z ok\n");

TEST(FtpModeZ, DownloadInflatesIntoACallerStreamAndLeavesNoTemporaryFile)
{
    TScriptSession s;
    ASSERT_TRUE(s.Start(ModeZ + Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send-deflate hello hello hello\ndata-close\nsend 226 done")));
    ASSERT_TRUE(s.Run([&] { s.H.Engine->ModeZAsync(); }));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The stream takes the place of a local file name. The engine gets a pointer, so the buffer
    // must live until the request has completed.
    s.H.Engine->SetLocalStream(&buffer);
    s.H.Engine->SetHostFileName(Q("f"));
    ASSERT_TRUE(s.Run([&] { s.H.Engine->GetAsync(); }));
    EXPECT_EQ(s.H.Done[0].ErrCode, 0) << s.H.Engine->LastResponse().toStdString();
    EXPECT_EQ(buffer.data(), QByteArray("hello hello hello"));
    EXPECT_TRUE(s.ZlibFiles().isEmpty());
}

// The bytes arrive in full and the server reports 226, so the failure can only come from inflating
// them. The engine answers with a 550 text of its own.
TEST(FtpModeZ, DamagedStreamFails)
{
    TScriptSession s;
    ASSERT_TRUE(s.Start(ModeZ + Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send not zlib data\ndata-close\nsend 226 done")));
    ASSERT_TRUE(s.Run([&] { s.H.Engine->ModeZAsync(); }));
    s.H.Engine->SetLocalFileName(s.Dir.filePath(Q("out")));
    s.H.Engine->SetHostFileName(Q("f"));
    ASSERT_TRUE(s.Run([&] { s.H.Engine->GetAsync(); }));
    EXPECT_EQ(s.H.Done[0].ErrCode, 550);
    EXPECT_TRUE(s.H.Engine->LastResponse().startsWith(Q("550 Failed to Decompress Stream - ")));
    EXPECT_TRUE(s.ZlibFiles().isEmpty());
}

TEST(FtpModeZ, UploadDeflatesTheFile)
{
    TScriptSession s;
    ASSERT_TRUE(s.Start(ModeZ + Pasv + Q("expect STOR up\ndata-accept\nsend 150 go\ndata-recv deflate\ndata-close\nsend 226 ok")));
    ASSERT_TRUE(s.Run([&] { s.H.Engine->ModeZAsync(); }));
    // The numbers 0 to 99999, each followed by a space: 488,890 digits and 100,000 spaces make
    // 588,890 bytes of varied text that still compresses.
    QByteArray content;
    for (int i = 0; i < 100000; ++i)
        content += QByteArray::number(i) + ' ';
    QFile file(s.Dir.filePath(Q("in")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    s.H.Engine->SetLocalFileName(file.fileName());
    s.H.Engine->SetHostFileName(Q("up"));
    ASSERT_TRUE(s.Run([&] { s.H.Engine->PutAsync(); }));
    EXPECT_EQ(s.H.Done[0].ErrCode, 0) << s.H.Engine->LastResponse().toStdString();
    EXPECT_TRUE(s.ZlibFiles().isEmpty());
    s.H.Engine.reset();
    ASSERT_TRUE(s.Server.WaitForEnd());
    // Size and digest are those of the plain content, since the server inflates what it receives
    // under "data-recv deflate" before recording it.
    EXPECT_TRUE(s.Server.Transcript().contains(Q("DATA %1 %2").arg(content.size()).arg(Sha256Text(content))));
}

// The server stops taking data once the whole file is in our buffers and says nothing: the
// close-down gives up after CloseEndSecs without progress, and the upload fails.
TEST(FtpUploadCloseDown, ServerThatStopsReadingFailsTheUpload)
{
    TScriptSession s;
    // The small receive buffer is set before the 227 reply, that is before the engine can connect.
    // The script then has no data-recv step, so nothing is read from the connection.
    ASSERT_TRUE(s.Start(Q("expect PASV\npasv-listen\ndata-rcvbuf 4096\nsend 227 Entering Passive Mode ({pasv})\n")
                        + Q("expect STOR up\ndata-accept\nsend 150 go")));
    TSslFtpClient &e = *s.H.Engine;
    // One second without progress is enough here and keeps the test short.
    e.SetCloseEndSecs(1);
    // Room for the whole file in our own buffers.
    e.SetDataSocketSndBufSize(1 << 20);
    QFile file(s.Dir.filePath(Q("in")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(128 << 10, 'z')) == 128 << 10);
    file.close();
    e.SetLocalFileName(file.fileName());
    e.SetHostFileName(Q("up"));
    ASSERT_TRUE(s.Run([&] { e.PutAsync(); }));
    // The script sends nothing after the 150, so this 426 is made by the engine.
    EXPECT_EQ(s.H.Done[0].ErrCode, 426);
    EXPECT_TRUE(e.LastResponse().startsWith(Q("426 Upload close-down timed out"))) << e.LastResponse().toStdString();
    EXPECT_EQ(e.State(), ftpReady);
}

// Over IPv6 with any address family allowed, the passive step takes the 229 reply (EPSV) that
// the connection's family calls for.
TEST(FtpPassiveFamily, EpsvReplyOverIPv6WithAnyFamily)
{
    FakeFtpServer server;
    // A 229 reply carries a port and no address; the engine connects to the host of the control
    // connection, here ::1, where the listener was opened.
    ASSERT_TRUE(server.Start(Q("send 220 hi\nexpect EPSV\npasv-listen ::1\nsend 229 Entering Extended Passive Mode (|||{pasv_port}|)\n")
                                 + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send hello\ndata-close\nsend 226 done\nsilence\n"),
                             Q("::1")));
    TEngineHarness h;
    // Host and address family decide how the control connection is made, so both are set before
    // Open.
    h.Engine->SetHostName(Q("::1"));
    h.Engine->SetSocketFamily(sfAny);
    h.Engine->SetPassive(true);
    ASSERT_TRUE(h.Open(server.Port()));
    QTemporaryDir dir;
    Get(*h.Engine, dir.path());
    ASSERT_TRUE(h.WaitDone());
    EXPECT_EQ(h.Done[0].ErrCode, 0) << h.Engine->LastResponse().toStdString();
    QFile file(dir.filePath(Q("f")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("hello"));
}

// A listing shown through OnDisplayFile instead of being stored: one text per line, or the
// whole chunk at once, decoded in the engine's code page.
TEST(FtpDisplayFile, ListingIsShownLineByLineOrAsItCame)
{
    // The doubled backslashes keep the escapes as text in the script, and the server turns them
    // into bytes. The single byte E9 is e with an acute accent in the Western code pages.
    const QString raw = Q("\\r\\nline one\\r\\nline two\\n\\r\\ncaf\\xe9");
    // The same listing is expected in two forms. Its last line has no line end and must be shown
    // all the same.
    struct
    {
        int Mode;
        QStringList Texts;
    } cases[] = {
        // The leading line end gives one empty text; each run of CR and LF ends one line.
        {ftpLineByLine, {QString(), Q("line one"), Q("line two"), QString::fromUtf8("caf\xc3\xa9")}},
        {ftpBinary, {QString::fromUtf8("\r\nline one\r\nline two\n\r\ncaf\xc3\xa9")}},
    };
    // A session's script serves one listing, so each mode gets a new one.
    for (const auto &c : cases) {
        TScriptSession s;
        ASSERT_TRUE(s.Start(Pasv + Q("expect LIST\ndata-accept\nsend 150 go\ndata-send ") + raw + Q("\ndata-close\nsend 226 done")));
        TSslFtpClient &e = *s.H.Engine;
        QStringList texts;
        e.OnDisplayFile = [&](TCustomFtpCli *, QString &text) { texts << text; };
        e.SetDisplayFileFlag(true);
        e.SetDisplayFileMode(c.Mode);
        // No local file is needed, and none is written.
        ASSERT_TRUE(s.Run([&] { e.DirAsync(); }));
        EXPECT_EQ(s.H.Done[0].ErrCode, 0) << e.LastResponse().toStdString();
        EXPECT_EQ(texts, c.Texts) << c.Mode;
        // Counts received bytes, not characters or shown lines: 2 + 8 + 2 + 8 + 3 + 4 = 27. The
        // accented letter is one byte here, though it would take two in UTF-8.
        EXPECT_EQ(e.ByteCount(), 27);
        EXPECT_TRUE(QDir(s.Dir.path()).isEmpty());
    }
}

// Offsets beyond 4 GiB, on sparse local files.
TEST(FtpLargeOffsets, ResumeBeyondFourGiB)
{
    // 4294967296 + 3 = 4294967299, the number in the first REST. Cut to 32 bits it would become 3,
    // so a narrowed offset shows up at once in the script.
    const qint64 offset = (qint64(1) << 32) + 3;
    TScriptSession s;
    ASSERT_TRUE(s.Start(Pasv + Q("expect REST 4294967299\nsend 350 ok\nexpect RETR f\ndata-accept\nsend 150 go\ndata-send xyz\ndata-close\nsend 226 done\n")
                        + Pasv + Q("expect REST 4294967296\nsend 350 ok\nexpect STOR up\ndata-accept\nsend 150 go\ndata-recv\ndata-close\nsend 226 ok")));
    QFile file(s.Dir.filePath(Q("big")));
    // Growing the file by resize gives it the length without writing 4 GiB; the unwritten part
    // reads as zeros.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(offset));
    file.close();
    s.H.Engine->SetLocalFileName(file.fileName());
    s.H.Engine->SetHostFileName(Q("f"));
    // No resume offset is set, so the engine has to take it from the length of the local file.
    ASSERT_TRUE(s.Run([&] { s.H.Engine->RestGetAsync(); }));
    EXPECT_EQ(s.H.Done[0].ErrCode, 0) << s.H.Engine->LastResponse().toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), offset + 3);
    // Reads from one byte before the old end: a zero followed by the three new bytes shows that
    // the data was joined without a gap or an overlap. The explicit length 4 is needed because the
    // literal starts with a zero byte.
    file.seek(offset - 1);
    EXPECT_EQ(file.read(4), QByteArray("\0xyz", 4));
    file.close();

    s.H.Engine->SetHostFileName(Q("up"));
    // The file is now 4294967302 bytes long, so an upload from 4294967296 sends the last 6: three
    // zeros and "xyz". The local file name is still the one set for the download.
    s.H.Engine->SetResumeAt(qint64(1) << 32);
    ASSERT_TRUE(s.Run([&] { s.H.Engine->RestPutAsync(); }));
    EXPECT_EQ(s.H.Done[0].ErrCode, 0) << s.H.Engine->LastResponse().toStdString();
    s.H.Engine.reset();
    ASSERT_TRUE(s.Server.WaitForEnd());
    EXPECT_TRUE(s.Server.Transcript().contains(Q("DATA 6 %1").arg(Sha256Text(QByteArray("\0\0\0xyz", 6)))));
}

// A slow transfer outlives the blocking call's time-out as long as data keeps coming.
TEST(FtpBlockingTransfer, ProgressMovesTheDeadline)
{
    TScriptSession s;
    // Six single bytes with pauses of 500 ms take about 3 seconds, three times the time-out of 1
    // second, yet no single pause reaches it.
    QString slow = Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\n");
    for (int i = 0; i < 6; ++i)
        slow += Q("data-send x\nsleep 500\n");
    ASSERT_TRUE(s.Start(slow + Q("data-close\nsend 226 done")));
    s.H.Engine->SetTimeout(1);
    s.H.Engine->SetLocalFileName(s.Dir.filePath(Q("slow")));
    s.H.Engine->SetHostFileName(Q("f"));
    // The blocking call does its own waiting and returns the result, so the session's Run is not
    // used.
    EXPECT_TRUE(s.H.Engine->Get()) << s.H.Engine->ErrorMessage().toStdString();
    EXPECT_EQ(s.H.Engine->ByteCount(), 6);
}

TEST(FtpBlockingTransfer, AbortFromProgressFailsAndLeavesTheEngineUsable)
{
    TScriptSession s;
    // The pause of 2 seconds before data-close keeps the transfer open, so the abort hits it
    // midway and not after its end.
    ASSERT_TRUE(s.Start(Pasv + Q("expect RETR f\ndata-accept\nsend 150 go\ndata-send-zeros 100000\nsleep 2000\ndata-close\nsend 226 done")));
    // A report with a count of 0 lets the transfer go on; the first one with received bytes stops
    // it.
    s.H.Engine->OnProgress64 = [](TCustomFtpCli *, qint64 count, bool &abort) { abort = count > 0; };
    s.H.Engine->SetLocalFileName(s.Dir.filePath(Q("cut")));
    s.H.Engine->SetHostFileName(Q("f"));
    ASSERT_TRUE(s.Run([&] { s.H.Engine->GetAsync(); }));
    EXPECT_EQ(s.H.Done[0].ErrCode, 426);
    EXPECT_EQ(s.H.Engine->State(), ftpReady);
    // The engine connects again and runs the next request.
    s.H.Engine->OnProgress64 = nullptr;
    s.H.Done.clear();
    EXPECT_TRUE(s.H.Open(s.Server.Port()));
}

} // namespace
