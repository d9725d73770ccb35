#pragma once
// The attributes of one remote file as an SFTP server reports them.
#include <QString>

struct TSftpEntry
{
    enum class TKind { File, Directory, Link, Special, Unknown };

    QString Name;
    TKind Kind = TKind::Unknown;
    quint64 Size = 0;
    quint32 Uid = 0;
    quint32 Gid = 0;
    quint32 Permissions = 0; // the mode bits below S_IFMT
    qint64 AccessTime = 0;   // seconds since 1970, UTC
    qint64 ModificationTime = 0;
};
