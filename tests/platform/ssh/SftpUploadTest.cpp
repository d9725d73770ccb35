// Uploads through the pipelined writer against OpenSSH's sshd: content, resume, refusals, the next
// file opened ahead, cancel, and the blocking writes where the server allows no second channel.
#include "tests/platform/ssh/SftpSessionFixture.h"

#include "tests/fixtures/SmallFolder.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

#include <libssh/sftp.h>

#include <sys/stat.h>

namespace {

// Not a whole number of blocks, so that the last write is a short one.
constexpr qint64 UploadSize = (12LL << 20) + 4321;

QByteArray RandomBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->generate());
    return bytes;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SftpUploadTest : public SftpSessionFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FLocal.isValid());
        FContent = RandomBytes(UploadSize);
        QFile source(LocalSource());
        ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write(FContent) == FContent.size());
    }

    QString LocalSource() const { return FLocal.filePath(QStringLiteral("source.bin")); }

    QTemporaryDir FLocal;
    QByteArray FContent;
};

} // namespace

TEST_F(SftpUploadTest, UploadsWholeFilesOneAfterAnotherOnOneSession)
{
    Connect();
    for (const QString &name : {QStringLiteral("first.bin"), QStringLiteral("second.bin")}) {
        SCOPED_TRACE(name.toStdString());
        qint64 last = -1;
        ASSERT_TRUE(FSftp.Upload(LocalSource(), Remote(name), false, [&](qint64 position) { last = position; }))
            << FSftp.LastError().toStdString();
        EXPECT_EQ(FSftp.LastErrorCode(), 0);
        EXPECT_EQ(last, UploadSize);
        EXPECT_TRUE(ReadAll(Remote(name)) == FContent);
    }
    // A new upload over a longer file leaves none of its old bytes.
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("longer.bin"), RandomBytes(UploadSize + 1000)));
    ASSERT_TRUE(FSftp.Upload(LocalSource(), Remote(QStringLiteral("longer.bin")), false, {})) << FSftp.LastError().toStdString();
    EXPECT_TRUE(ReadAll(Remote(QStringLiteral("longer.bin"))) == FContent);
}

TEST_F(SftpUploadTest, ResumesBehindWhatTheRemoteFileHolds)
{
    Connect();
    const struct
    {
        const char *Name;
        qint64 Held;
    } cases[] = {{"nothing", 0}, {"within a block", 1000}, {"several blocks", (3LL << 20) + 17}, {"everything", UploadSize}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString remote = Remote(QStringLiteral("part.bin"));
        ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("part.bin"), FContent.left(c.Held)));
        qint64 first = -1;
        ASSERT_TRUE(FSftp.Upload(LocalSource(), remote, true, [&](qint64 position) {
            if (first < 0)
                first = position;
        })) << FSftp.LastError().toStdString();
        EXPECT_GE(first, c.Held);
        EXPECT_TRUE(ReadAll(remote) == FContent);
    }
}

TEST_F(SftpUploadTest, RefusalsFailWithTheirReason)
{
    Connect();
    ASSERT_TRUE(FServer.Folder().MakeFolder(QStringLiteral("locked")));
    ASSERT_EQ(::chmod(QFile::encodeName(FServer.Folder().FilePath(QStringLiteral("locked"))).constData(), 0555), 0);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("longer.bin"), FContent + "more"));
    const struct
    {
        const char *Name;
        QString Remote;
        bool Resume;
        int Code;
        QString Error;
    } cases[] = {
        {"folder without write permission", Remote(QStringLiteral("locked/a.bin")), false, SSH_FX_PERMISSION_DENIED,
         QStringLiteral("Cannot upload to %1: Permission denied").arg(Remote(QStringLiteral("locked/a.bin")))},
        {"missing folder", Remote(QStringLiteral("missing/a.bin")), false, SSH_FX_NO_SUCH_FILE,
         QStringLiteral("Cannot upload to %1: No such file").arg(Remote(QStringLiteral("missing/a.bin")))},
        {"remote file longer than the local one", Remote(QStringLiteral("longer.bin")), true, SSH_FX_FAILURE,
         QStringLiteral("Cannot upload %1: the remote file is longer than the local one").arg(LocalSource())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(FSftp.Upload(LocalSource(), c.Remote, c.Resume, {}));
        EXPECT_EQ(FSftp.LastErrorCode(), c.Code);
        EXPECT_EQ(FSftp.LastError(), c.Error);
    }
    // The refusals leave the session in step.
    EXPECT_TRUE(FSftp.Upload(LocalSource(), Remote(QStringLiteral("after.bin")), false, {})) << FSftp.LastError().toStdString();
    EXPECT_TRUE(ReadAll(Remote(QStringLiteral("after.bin"))) == FContent);
}

TEST_F(SftpUploadTest, AWriteRefusedMidwayFailsTheUploadAndResumeEndsIt)
{
    Connect();
    // A file system that fills up a few MiB into the upload, with many writes still in flight.
    TSmallFolder small(FServer, QStringLiteral("small"), 3);
    if (!small.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString remote = Remote(QStringLiteral("small/full.bin"));
    qint64 last = 0;
    EXPECT_FALSE(FSftp.Upload(LocalSource(), remote, false, [&](qint64 position) { last = position; }));
    EXPECT_EQ(FSftp.LastErrorCode(), SSH_FX_FAILURE);
    EXPECT_EQ(FSftp.LastError(), QStringLiteral("Cannot upload to %1: Failure").arg(remote));
    const qint64 kept = QFile(remote).size();
    EXPECT_LE(last, kept) << "progress only counts bytes the server kept";
    EXPECT_LT(kept, UploadSize);
    // With room again, resume ends the file from what the server kept.
    ASSERT_TRUE(small.Resize(32));
    ASSERT_TRUE(FSftp.Upload(LocalSource(), remote, true, {})) << FSftp.LastError().toStdString();
    EXPECT_TRUE(ReadAll(remote) == FContent);
}

// The file named next is opened behind the close of the one before and serves its upload without
// a request of its own; a refusal of that open or of a write of the file before fails only the
// file it concerns, and a file opened ahead that no upload takes is closed.
TEST_F(SftpUploadTest, TheNextFileOpensBehindTheCloseOfTheOneBefore)
{
    Connect();
    ASSERT_TRUE(FServer.Folder().MakeFolder(QStringLiteral("locked")));
    ASSERT_EQ(::chmod(QFile::encodeName(FServer.Folder().FilePath(QStringLiteral("locked"))).constData(), 0555), 0);
    TSmallFolder small(FServer, QStringLiteral("small"), 1);
    const QString source = FLocal.filePath(QStringLiteral("small.bin"));
    const QString empty = FLocal.filePath(QStringLiteral("empty.bin"));
    // Larger than the small folder, yet every write of it and its close go out before the first
    // refusal comes back.
    const QString tooLarge = FLocal.filePath(QStringLiteral("too-large.bin"));
    for (const auto &[path, size] : {std::pair{source, 40000}, std::pair{empty, 0}, std::pair{tooLarge, 2 << 20}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(FContent.left(size)) == size);
    }
    // There already, and longer: the upload opened ahead empties it.
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("a2.bin"), FContent));
    const struct
    {
        const char *Name;
        QString Source;
        QString Remote;
        QString Next; // named once the file's last bytes went out
        int Code;     // of the upload, 0: it succeeds
        int Asked;    // for the next file
        bool NeedsSmallFolder = false;
    } steps[] = {
        {"first, opened as it comes", source, QStringLiteral("a1.bin"), QStringLiteral("a2.bin"), 0, 1},
        {"opened ahead over a longer file", source, QStringLiteral("a2.bin"), QStringLiteral("a3.bin"), 0, 1},
        {"empty, opened ahead", empty, QStringLiteral("a3.bin"), QStringLiteral("locked/a4.bin"), 0, 1},
        {"its open ahead refused", source, QStringLiteral("locked/a4.bin"), QStringLiteral("a5.bin"),
         SSH_FX_PERMISSION_DENIED, 0},
        {"opened as it comes after a refusal", source, QStringLiteral("a5.bin"), QStringLiteral("small/a6.bin"), 0, 1},
        {"its writes refused", tooLarge, QStringLiteral("small/a6.bin"), QStringLiteral("a7.bin"), SSH_FX_FAILURE, 1, true},
        {"opened ahead behind the refused writes", source, QStringLiteral("a7.bin"), QStringLiteral("a8.bin"), 0, 1},
        {"another file than the one opened ahead", source, QStringLiteral("a9.bin"), QString(), 0, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Name);
        if (step.NeedsSmallFolder && !small.Mounted())
            continue;
        int asked = 0;
        const bool done = FSftp.Upload(step.Source, Remote(step.Remote), false, {}, [&] {
            ++asked;
            return step.Next.isEmpty() ? QString() : Remote(step.Next);
        });
        EXPECT_EQ(done, step.Code == 0) << FSftp.LastError().toStdString();
        EXPECT_EQ(FSftp.LastErrorCode(), step.Code);
        EXPECT_EQ(asked, step.Asked);
        if (step.Code == 0) {
            QFile sent(step.Source);
            ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
            EXPECT_TRUE(ReadAll(Remote(step.Remote)) == sent.readAll());
        }
    }
    EXPECT_EQ(FSftp.LastError(), QString());
    EXPECT_TRUE(QFile::exists(Remote(QStringLiteral("a8.bin"))));
    EXPECT_EQ(QFile(Remote(QStringLiteral("a8.bin"))).size(), 0) << "opened ahead, and no more";
    EXPECT_EQ(ServerFilesHeldOpen(), 0);
}

TEST_F(SftpUploadTest, CancelInTheMiddleIsNoSuccess)
{
    Connect();
    // Sparse, and large enough that the transfer still runs when the cancel comes.
    const QString big = FLocal.filePath(QStringLiteral("big.bin"));
    constexpr qint64 bigSize = 1LL << 30;
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bigSize));
    file.close();
    bool cancelled = false;
    EXPECT_FALSE(FSftp.Upload(big, Remote(QStringLiteral("cancelled.bin")), false, [&](qint64) {
        cancelled = true;
        FSftp.AbortTransfer();
    }));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(FSftp.LastErrorCode(), TSftpSession::Aborted);
    EXPECT_EQ(FSftp.LastError(), QStringLiteral("Transfer aborted"));
    EXPECT_LT(QFile(Remote(QStringLiteral("cancelled.bin"))).size(), bigSize);
    // The session goes on with the next upload.
    ASSERT_TRUE(FSftp.Upload(LocalSource(), Remote(QStringLiteral("next.bin")), false, {})) << FSftp.LastError().toStdString();
    EXPECT_TRUE(ReadAll(Remote(QStringLiteral("next.bin"))) == FContent);
}

TEST_F(SftpUploadTest, ServerWithOneChannelGetsTheBlockingWrites)
{
    FServer.LimitSessions(1);
    Connect();
    ASSERT_TRUE(FSftp.Upload(LocalSource(), Remote(QStringLiteral("one.bin")), false, {})) << FSftp.LastError().toStdString();
    EXPECT_TRUE(ReadAll(Remote(QStringLiteral("one.bin"))) == FContent);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("part.bin"), FContent.left(5000)));
    ASSERT_TRUE(FSftp.Upload(LocalSource(), Remote(QStringLiteral("part.bin")), true, {})) << FSftp.LastError().toStdString();
    EXPECT_TRUE(ReadAll(Remote(QStringLiteral("part.bin"))) == FContent);
}
