#pragma once
// What an SFTP storage holds besides the abstract storage's fields: the SSH and SFTP sessions and
// the connection settings they are opened with.
#include "platform/ssh/SftpSession.h"
#include "platform/ssh/SshKey.h"
#include "platform/ssh/SshSession.h"

#include <QString>

struct TSFTPConnection
{
    TSshSession Ssh;
    TSftpSession Sftp{Ssh};
    TSshKey Key;

    QString Hostname;
    int Port = 22;
    /// 0 direct, 1 SOCKS 4, 2 SOCKS 5, 3 HTTP, 5 SOCKS 4A.
    int ProxyType = 0;
    QString ProxyHostname;
    int ProxyPort = 0;
    QString ProxyLogin;
    QString ProxyPassword;
    /// 1 password, 2 key alone, any other value key then password.
    int Authentication = 1;
    /// The folder that relative host names start from.
    QString RemotePath;
    /// The login's folder, known after the first Pwd.
    QString Home;
    bool Connecting = false;
    /// Set while a request waits for the server: handlers that run meanwhile cannot start another.
    bool Busy = false;

    bool IsConnected() const { return Sftp.IsOpen() && Ssh.IsConnected(); }
};
