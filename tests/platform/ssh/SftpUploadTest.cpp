// Uploads through the pipelined writer against OpenSSH's sshd: content, resume, refusals, cancel,
// and the blocking writes where the server allows no second channel.
#include "tests/platform/ssh/SftpSessionFixture.h"

#include "tests/fixtures/TestAccount.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <libssh/sftp.h>

#include <sys/mount.h>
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
    ASSERT_TRUE(FServer.Folder().MakeFolder(QStringLiteral("small")));
    const QByteArray folder = QFile::encodeName(FServer.Folder().FilePath(QStringLiteral("small")));
    const auto options = [](int mebibytes) {
        return QStringLiteral("size=%1m,uid=%2,gid=%3")
            .arg(mebibytes)
            .arg(TestAccount::Get().Uid())
            .arg(TestAccount::Get().Gid())
            .toLatin1();
    };
    if (::mount("tmpfs", folder.constData(), "tmpfs", 0, options(3).constData()) != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const auto unmount = qScopeGuard([&] { ::umount2(folder.constData(), MNT_DETACH); });
    const QString remote = Remote(QStringLiteral("small/full.bin"));
    qint64 last = 0;
    EXPECT_FALSE(FSftp.Upload(LocalSource(), remote, false, [&](qint64 position) { last = position; }));
    EXPECT_EQ(FSftp.LastErrorCode(), SSH_FX_FAILURE);
    EXPECT_EQ(FSftp.LastError(), QStringLiteral("Cannot upload to %1: Failure").arg(remote));
    const qint64 kept = QFile(remote).size();
    EXPECT_LE(last, kept) << "progress only counts bytes the server kept";
    EXPECT_LT(kept, UploadSize);
    // With room again, resume ends the file from what the server kept.
    ASSERT_EQ(::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT, options(32).constData()), 0);
    ASSERT_TRUE(FSftp.Upload(LocalSource(), remote, true, {})) << FSftp.LastError().toStdString();
    EXPECT_TRUE(ReadAll(remote) == FContent);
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
