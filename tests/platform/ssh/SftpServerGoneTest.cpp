// The SFTP server killed in the middle of a transfer: the transfer fails, a reconnect to the
// dead server fails, and the SFTP session that belonged to the lost connection is freed safely.
// A server gone silent holds a transfer until its time-out, unless the thread is asked to end.
#include "tests/platform/ssh/SftpSessionFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <signal.h>
#include <vector>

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

    using TTransfer = std::function<bool(TSftpSession &, const TSftpSession::TProgress &)>;
    struct TTransferCase
    {
        const char *Name;
        TTransfer Transfer;
        QString Prepared; // the file the case makes first: the one it sends
    };
    /// An upload of the local big file and a download of the remote one.
    std::vector<TTransferCase> BigFileTransfers()
    {
        return {
            {"upload",
             [this](TSftpSession &sftp, const TSftpSession::TProgress &progress) {
                 return sftp.Upload(LocalBig(), RemoteBig(), false, progress);
             },
             LocalBig()},
            {"download",
             [this](TSftpSession &sftp, const TSftpSession::TProgress &progress) {
                 QFile target(LocalBig());
                 return target.open(QIODevice::WriteOnly) && sftp.Download(RemoteBig(), target, 0, progress);
             },
             RemoteBig()},
        };
    }
    QString LocalBig() const { return FLocal.filePath(QStringLiteral("big.bin")); }
    QString RemoteBig() const { return FServer.Root() + QStringLiteral("/big.bin"); }

    QTemporaryDir FLocal;
};

} // namespace

TEST_F(SftpServerGoneTest, TransferFailsAndTheFailedReconnectFreesTheSessionsInOrder)
{
    for (const TTransferCase &c : BigFileTransfers()) {
        SCOPED_TRACE(c.Name);
        QFile::remove(LocalBig());
        QFile::remove(RemoteBig());
        ASSERT_TRUE(MakeSparseFile(c.Prepared));
        if (!FServer.IsRunning()) {
            ASSERT_TRUE(FServer.Start()) << FServer.Diagnostics();
            FSsh.SetPort(FServer.Port());
            ASSERT_TRUE(FSsh.Connect([](const QString &) { return true; })) << FSsh.LastError().toStdString();
            ASSERT_TRUE(FSftp.Open()) << FSftp.LastError().toStdString();
        }

        EXPECT_FALSE(c.Transfer(FSftp, KillServerOnProgress()));
        EXPECT_FALSE(FServer.IsRunning());
        EXPECT_NE(FSftp.LastErrorCode(), 0);
        // The reconnect drops the old SSH session first: the SFTP session on it goes with it.
        EXPECT_FALSE(FSsh.Connect([](const QString &) { return true; }));
        EXPECT_FALSE(FSftp.IsOpen());
        FSftp.Close();
        EXPECT_FALSE(FSftp.Open());
    }
}

TEST_F(SftpServerGoneTest, ATransferOnASilentServerEndsAsAbortedWhenItsThreadIsAskedToEnd)
{
    for (const TTransferCase &c : BigFileTransfers()) {
        SCOPED_TRACE(c.Name);
        QFile::remove(LocalBig());
        QFile::remove(RemoteBig());
        ASSERT_TRUE(MakeSparseFile(c.Prepared));
        // The server freezes at the first progress, before the transfer can end: its processes
        // stop, and the connection stays open.
        std::atomic<bool> moving = false;
        QList<qint64> frozen;
        const auto freeze = [&](qint64) {
            if (moving)
                return;
            frozen = FServer.Process().Processes();
            for (qint64 pid : frozen)
                ::kill(pid_t(pid), SIGSTOP);
            moving = true;
        };
        bool ok = true;
        int code = 0;
        QString connectError;
        // The session belongs to the thread that is asked to end, as a task's does.
        std::unique_ptr<QThread> thread(QThread::create([&] {
            TSshSession ssh;
            ssh.SetHost(SshdServer::Host());
            ssh.SetPort(FServer.Port());
            ssh.SetUser(FServer.User());
            ssh.SetPassword(FServer.Password());
            ssh.SetTimeout(30);
            TSftpSession sftp(ssh);
            // Only the request to end can stop the transfer within the test's wait.
            sftp.SetTransferTimeout(3600);
            if (!ssh.Connect([](const QString &) { return true; }) || !sftp.Open()) {
                connectError = ssh.LastError() + sftp.LastError();
                moving = true;
                return;
            }
            ok = c.Transfer(sftp, freeze);
            code = sftp.LastErrorCode();
        }));
        thread->start();
        QElapsedTimer waited;
        waited.start();
        while (!moving && waited.elapsed() < 60000)
            QThread::msleep(10);
        ASSERT_TRUE(moving) << "the transfer did not start";
        thread->requestInterruption();
        const bool ended = thread->wait(60000);
        for (qint64 pid : std::as_const(frozen))
            ::kill(pid_t(pid), SIGCONT);
        ASSERT_TRUE(ended) << "the transfer did not end";
        ASSERT_TRUE(connectError.isEmpty()) << connectError.toStdString();
        EXPECT_FALSE(ok);
        EXPECT_EQ(code, TSftpSession::Aborted);
    }
}
