// The SFTP server killed in the middle of a transfer: the transfer fails, a reconnect to the
// dead server fails, and the SFTP session that belonged to the lost connection is freed safely.
#include "tests/platform/ssh/SftpSessionFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Sparse on both sides, and large enough that the transfer is still running when the server dies.
constexpr qint64 BigSize = 256LL << 20;

bool MakeSparseFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(BigSize);
}

class SftpServerGoneTest : public SftpSessionFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FLocal.isValid());
        Connect();
    }

    // Kills the server (with the processes serving this connection) on the first progress.
    TSftpSession::TProgress KillServerOnProgress()
    {
        return [this](qint64) {
            if (FServer.IsRunning())
                FServer.Stop();
        };
    }

    QTemporaryDir FLocal;
};

} // namespace

TEST_F(SftpServerGoneTest, TransferFailsAndTheFailedReconnectFreesTheSessionsInOrder)
{
    const QString remote = FServer.Root() + QStringLiteral("/big.bin");
    const QString local = FLocal.filePath(QStringLiteral("big.bin"));
    const struct
    {
        const char *Name;
        std::function<bool()> Transfer;
        QString Prepared;
    } cases[] = {
        {"upload", [&] { return FSftp.Upload(local, remote, false, KillServerOnProgress()); }, local},
        {"download",
         [&] {
             QFile target(local);
             return target.open(QIODevice::WriteOnly) && FSftp.Download(remote, target, 0, KillServerOnProgress());
         },
         remote},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(local);
        QFile::remove(remote);
        ASSERT_TRUE(MakeSparseFile(c.Prepared));
        if (!FServer.IsRunning()) {
            ASSERT_TRUE(FServer.Start()) << FServer.Diagnostics();
            FSsh.SetPort(FServer.Port());
            ASSERT_TRUE(FSsh.Connect([](const QString &) { return true; })) << FSsh.LastError().toStdString();
            ASSERT_TRUE(FSftp.Open()) << FSftp.LastError().toStdString();
        }

        EXPECT_FALSE(c.Transfer());
        EXPECT_FALSE(FServer.IsRunning());
        EXPECT_NE(FSftp.LastErrorCode(), 0);
        // The reconnect drops the old SSH session first: the SFTP session on it goes with it.
        EXPECT_FALSE(FSsh.Connect([](const QString &) { return true; }));
        EXPECT_FALSE(FSftp.IsOpen());
        FSftp.Close();
        EXPECT_FALSE(FSftp.Open());
    }
}
