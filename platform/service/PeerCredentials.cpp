/*
 * Asks the kernel which process and user hold the other end of a Unix socket, and compares the
 * owner of a connection or socket file with the effective user.
 */
#include "platform/service/PeerCredentials.h"

#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<TPeerCredentials> PeerCredentials(qintptr ADescriptor)
{
    struct ucred peer;
    socklen_t length = sizeof(peer);
    if (ADescriptor < 0 || ::getsockopt(static_cast<int>(ADescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return std::nullopt;
    return TPeerCredentials{peer.pid, peer.uid};
}

bool PeerIsThisUser(qintptr ADescriptor)
{
    const std::optional<TPeerCredentials> peer = PeerCredentials(ADescriptor);
    return peer && peer->Uid == ::geteuid();
}

bool IsPrivateSocketFile(const QString &APath)
{
    struct stat status;
    // lstat does not follow a link, so a link fails the socket test. Mode 0600 passes; 0660 leaves
    // 060 under the mask and fails.
    return ::lstat(QFile::encodeName(APath).constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}
