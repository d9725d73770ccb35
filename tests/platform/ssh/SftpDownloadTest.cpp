// Downloads of many files over one SFTP session against OpenSSH's sshd, through the pipelined
// reader and through libssh's reads where the server allows no second channel: every file whole,
// and no answer of the server left waiting in the session, where each later answer would be
// looked for behind it (a folder of small files then slows down with every file).
#include "tests/platform/ssh/SftpSessionFixture.h"
#include "tests/support/TestBytes.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <libssh/sftp.h>

namespace {

struct TDownloadPath
{
    const char *Name;
    int Sessions; // the channels the server allows a connection, 0: sshd's own limit
};

const TDownloadPath DownloadPaths[] = {{"reader", 0}, {"libssh", 1}};

class SftpDownloadTest : public SftpSessionFixture, public ::testing::WithParamInterface<TDownloadPath>
{
protected:
    void SetUp() override
    {
        FServer.LimitSessions(GetParam().Sessions);
        Connect();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Paths, SftpDownloadTest, ::testing::ValuesIn(DownloadPaths),
                         [](const ::testing::TestParamInfo<TDownloadPath> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

TEST_P(SftpDownloadTest, FilesOfEverySizeComeWholeAndLeaveNoAnswerBehind)
{
    // Around the 64 KiB of libssh's reads and the 255 KiB of the reader's (OpenSSH's limit),
    // empty, and more than the reads kept in flight.
    const qint64 block = 64 * 1024;
    const qint64 largeBlock = 255 * 1024;
    const qint64 sizes[] = {0, 1, 1024, block - 1, block, block + 1, 100 * 1024, largeBlock - 1, largeBlock,
                            largeBlock + 1, 40 * block + 7, 40 * largeBlock + 7};
    quint32 seed = 0;
    for (const qint64 size : sizes) {
        SCOPED_TRACE(size);
        const QString name = QStringLiteral("f%1.bin").arg(size);
        const QByteArray content = PseudoRandomBytes(size, ++seed);
        ASSERT_TRUE(FServer.Folder().WriteFile(name, content));
        QBuffer local;
        local.open(QIODevice::ReadWrite);
        ASSERT_TRUE(FSftp.Download(Remote(name), local, 0, {})) << FSftp.LastError().toStdString();
        EXPECT_EQ(local.data(), content);
        // A request's answer comes after those of the reads before it: once it is in, every
        // answer of the download has arrived.
        QString resolved;
        ASSERT_TRUE(FSftp.RealPath(Remote(name), resolved)) << FSftp.LastError().toStdString();
        EXPECT_EQ(FSftp.UnclaimedAnswersForTests(), 0);
    }
}

TEST_P(SftpDownloadTest, ResumedDownloadTakesTheRestAndLeavesNoAnswerBehind)
{
    const QByteArray content = PseudoRandomBytes(300 * 1024 + 5, 7);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("r.bin"), content));
    for (const qint64 offset : {qint64(0), qint64(1000), qint64(content.size())}) {
        SCOPED_TRACE(offset);
        QBuffer local;
        local.open(QIODevice::ReadWrite);
        local.write(content.left(offset));
        ASSERT_TRUE(FSftp.Download(Remote(QStringLiteral("r.bin")), local, offset, {}))
            << FSftp.LastError().toStdString();
        EXPECT_EQ(local.data(), content);
        QString resolved;
        ASSERT_TRUE(FSftp.RealPath(FServer.Root(), resolved));
        EXPECT_EQ(FSftp.UnclaimedAnswersForTests(), 0);
    }
}

// A size the caller knows from a listing stands in for asking the server; a file that grew or
// shrank since still comes whole, and one shorter than the caller thought is no failure.
TEST_P(SftpDownloadTest, KnownSizeThatNoLongerHoldsStillGivesTheWholeFile)
{
    const qint64 block = 64 * 1024;
    const QByteArray content = PseudoRandomBytes(3 * block + 11, 9);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("k.bin"), content));
    const struct
    {
        qint64 Offset;
        qint64 KnownSize;
    } cases[] = {
        {0, content.size()},            // as listed
        {0, 1},                         // grew since
        {0, block},                     // grew by more than the reads asked for
        {0, content.size() + 5 * block}, // shrank since
        {1000, content.size() + 1},     // shrank since, resumed
        {2 * block, 1000},              // listed shorter than the local part
        {0, 0},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.Offset << " " << testCase.KnownSize);
        QBuffer local;
        local.open(QIODevice::ReadWrite);
        local.write(content.left(testCase.Offset));
        ASSERT_TRUE(FSftp.Download(Remote(QStringLiteral("k.bin")), local, testCase.Offset, {}, testCase.KnownSize))
            << FSftp.LastError().toStdString();
        EXPECT_EQ(local.data(), content);
        QString resolved;
        ASSERT_TRUE(FSftp.RealPath(FServer.Root(), resolved));
        EXPECT_EQ(FSftp.UnclaimedAnswersForTests(), 0);
    }
}

TEST_P(SftpDownloadTest, RefusalsFailWithTheirReasonAndTheSessionGoesOn)
{
    const QByteArray content = PseudoRandomBytes(5000, 3);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("there.bin"), content));
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("short.bin"), content.left(10)));
    const struct
    {
        const char *Name;
        QString Remote;
        qint64 Offset;
        qint64 KnownSize;
        int Code;
        QString Error;
    } cases[] = {
        {"missing file", Remote(QStringLiteral("missing.bin")), 0, 100, SSH_FX_NO_SUCH_FILE,
         QStringLiteral("Cannot download %1: No such file").arg(Remote(QStringLiteral("missing.bin")))},
        {"folder", FServer.Root(), 0, -1, SSH_FX_FAILURE, {}},
        {"local part longer than the remote file", Remote(QStringLiteral("short.bin")), 20, -1, SSH_FX_FAILURE,
         QStringLiteral("Cannot write the download of %1: the local part is longer than the remote file")
             .arg(Remote(QStringLiteral("short.bin")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QBuffer local;
        local.open(QIODevice::ReadWrite);
        local.write(QByteArray(c.Offset, 'x'));
        EXPECT_FALSE(FSftp.Download(c.Remote, local, c.Offset, {}, c.KnownSize));
        EXPECT_EQ(FSftp.LastErrorCode(), c.Code);
        if (!c.Error.isEmpty()) {
            EXPECT_EQ(FSftp.LastError(), c.Error);
        }
        // The refusal leaves the session in step.
        QBuffer next;
        next.open(QIODevice::ReadWrite);
        ASSERT_TRUE(FSftp.Download(Remote(QStringLiteral("there.bin")), next, 0, {}, content.size()))
            << FSftp.LastError().toStdString();
        EXPECT_EQ(next.data(), content);
    }
}

TEST_P(SftpDownloadTest, CancelInTheMiddleIsNoSuccessAndTheSessionGoesOn)
{
    const QByteArray content = PseudoRandomBytes(5000, 4);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("small.bin"), content));
    // Sparse, and large enough that the transfer still runs when the cancel comes.
    constexpr qint64 bigSize = 1LL << 30;
    QFile big(Remote(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(bigSize));
    big.close();
    QBuffer local;
    local.open(QIODevice::ReadWrite);
    bool cancelled = false;
    EXPECT_FALSE(FSftp.Download(Remote(QStringLiteral("big.bin")), local, 0, [&](qint64) {
        cancelled = true;
        FSftp.AbortTransfer();
    }, bigSize));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(FSftp.LastErrorCode(), TSftpSession::Aborted);
    EXPECT_LT(local.size(), bigSize);
    QBuffer next;
    next.open(QIODevice::ReadWrite);
    ASSERT_TRUE(FSftp.Download(Remote(QStringLiteral("small.bin")), next, 0, {}, content.size()))
        << FSftp.LastError().toStdString();
    EXPECT_EQ(next.data(), content);
    EXPECT_EQ(FSftp.UnclaimedAnswersForTests(), 0);
}

// The open of the next file goes out behind a download's reads: the download of that file takes
// it, also after the download before failed, one of another file closes it unread, and a refused one
// fails only the download it was meant for. No file stays open on the server.
TEST_P(SftpDownloadTest, AFileOpenedAheadIsTakenOrClosed)
{
    QByteArray contents[3];
    for (int i = 0; i < 3; ++i) {
        contents[i] = PseudoRandomBytes(3000 + i, 40 + quint32(i));
        ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("a%1.bin").arg(i), contents[i]));
    }
    const QString missing = Remote(QStringLiteral("missing.bin"));
    const struct
    {
        const char *Name;
        int First;
        QString Ahead;
        int Second; // -1: the missing file
        bool FirstFails = false; // its local file cannot be written
    } cases[] = {
        {"the file opened ahead", 0, Remote(QStringLiteral("a1.bin")), 1},
        {"another file", 0, Remote(QStringLiteral("a1.bin")), 2},
        {"a missing file opened ahead", 1, missing, -1},
        {"another file after a refused open ahead", 1, missing, 0},
        {"the same file again", 2, Remote(QStringLiteral("a2.bin")), 2},
        {"the file opened ahead of a failed download", 0, Remote(QStringLiteral("a1.bin")), 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QBuffer first;
        first.open(c.FirstFails ? QIODevice::ReadOnly : QIODevice::ReadWrite);
        const QString name = Remote(QStringLiteral("a%1.bin").arg(c.First));
        const bool done = FSftp.Download(name, first, 0, {}, contents[c.First].size(), c.Ahead);
        if (c.FirstFails) {
            EXPECT_FALSE(done);
        } else {
            ASSERT_TRUE(done) << FSftp.LastError().toStdString();
            EXPECT_EQ(first.data(), contents[c.First]);
        }
        QBuffer second;
        second.open(QIODevice::ReadWrite);
        if (c.Second < 0) {
            EXPECT_FALSE(FSftp.Download(missing, second, 0, {}, 100));
            EXPECT_EQ(FSftp.LastErrorCode(), SSH_FX_NO_SUCH_FILE);
            continue;
        }
        ASSERT_TRUE(FSftp.Download(Remote(QStringLiteral("a%1.bin").arg(c.Second)), second, 0, {},
                                   contents[c.Second].size()))
            << FSftp.LastError().toStdString();
        EXPECT_EQ(second.data(), contents[c.Second]);
    }
    EXPECT_EQ(ServerFilesHeldOpen(), 0);
}
