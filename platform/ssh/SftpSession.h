#pragma once
// The SFTP subsystem over a logged-in SSH session: directory listings, path resolution and
// attributes. Like the SSH session, each call blocks off the owning thread while that thread
// pumps its event loop.
#include "platform/ssh/SftpEntry.h"

#include <QList>
#include <QString>

class TSshSession;
struct sftp_session_struct;

class TSftpSession
{
public:
    explicit TSftpSession(TSshSession &ssh);
    ~TSftpSession();
    TSftpSession(const TSftpSession &) = delete;
    TSftpSession &operator=(const TSftpSession &) = delete;

    bool Open();
    void Close();
    bool IsOpen() const { return FSftp != nullptr; }

    // Every entry of the folder, "." and ".." included when the server sends them.
    bool ListDirectory(const QString &path, QList<TSftpEntry> &entries);
    // The absolute path the server makes of path (".": the login's folder).
    bool RealPath(const QString &path, QString &resolved);
    // followLinks false: the link itself rather than its target.
    bool Attributes(const QString &path, bool followLinks, TSftpEntry &entry);

    // The SFTP status of the last failed call (SSH_FX_*), -1 for a lost connection; 0 after success.
    int LastErrorCode() const { return FErrorCode; }
    QString LastError() const { return FError; }

private:
    bool Succeeded();
    bool Fail(const QString &what);

    TSshSession &FSsh;
    sftp_session_struct *FSftp = nullptr;
    int FErrorCode = 0;
    QString FError;
};
