#pragma once
// A test's own sshd, one SSH connection to it logged in with its password, and an SFTP session on
// that connection.
#include "platform/ssh/SftpSession.h"
#include "platform/ssh/SshSession.h"
#include "tests/fixtures/SshdServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

class SftpSessionFixture : public ::testing::Test
{
protected:
    /// Starts the server as configured so far, connects, logs in and opens the SFTP session.
    void Connect()
    {
        ASSERT_TRUE(FServer.Start()) << FServer.Diagnostics();
        FSsh.SetHost(SshdServer::Host());
        FSsh.SetPort(FServer.Port());
        FSsh.SetUser(FServer.User());
        FSsh.SetPassword(FServer.Password());
        FSsh.SetTimeout(30);
        ASSERT_TRUE(FSsh.Connect([](const QString &) { return true; })) << FSsh.LastError().toStdString();
        ASSERT_TRUE(FSftp.Open()) << FSftp.LastError().toStdString();
    }

    QString Remote(const QString &name) const { return FServer.Root() + QLatin1Char('/') + name; }

    /// The files below the server's folder that some process (the server) holds open, once the
    /// server had time to close what it was asked to: it does so as the request arrives, the
    /// bound is only for a hang.
    int ServerFilesHeldOpen() const
    {
        QElapsedTimer waited;
        waited.start();
        int held = 0;
        while ((held = FilesHeldOpenBelow(FServer.Root())) > 0 && waited.elapsed() < 10000)
            QThread::msleep(20);
        return held;
    }

    static int FilesHeldOpenBelow(const QString &folder)
    {
        int held = 0;
        for (const QFileInfo &process : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir descriptors(process.filePath() + QStringLiteral("/fd"));
            for (const QFileInfo &descriptor : descriptors.entryInfoList(QDir::Files | QDir::System)) {
                if (descriptor.symLinkTarget().startsWith(folder + u'/'))
                    ++held;
            }
        }
        return held;
    }

    SshdServer FServer;
    TSshSession FSsh;
    TSftpSession FSftp{FSsh};
};
