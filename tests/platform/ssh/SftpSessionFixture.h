#pragma once
// A test's own sshd, one SSH connection to it logged in with its password, and an SFTP session on
// that connection.
#include "platform/ssh/SftpSession.h"
#include "platform/ssh/SshSession.h"
#include "tests/fixtures/SshdServer.h"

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

    SshdServer FServer;
    TSshSession FSsh;
    TSftpSession FSftp{FSsh};
};
