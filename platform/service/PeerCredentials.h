#pragma once
// Who is at the other end of a local socket, and whether a socket file may be trusted: our
// sockets talk to processes of the same user only.
#include <QString>
#include <QtGlobal>

#include <optional>
#include <sys/types.h>

/// The process and user at the other end of a connected Unix socket, as the kernel saw them when
/// the connection was made.
struct TPeerCredentials
{
    pid_t Pid = 0;
    uid_t Uid = 0;
};

/// None when ADescriptor is no connected Unix socket.
std::optional<TPeerCredentials> PeerCredentials(qintptr ADescriptor);

/// The peer of the connected Unix socket ADescriptor runs as this process's effective user.
bool PeerIsThisUser(qintptr ADescriptor);

/// APath is a socket (not a link) owned by this process's effective user, closed to group and
/// others.
bool IsPrivateSocketFile(const QString &APath);
