/*
 * Maps a protocol byte to two texts, its identifier and its display name. They differ for a byte
 * outside the known ones, 5 for instance: ToString answers an empty string, while
 * GetProtocolDisplayName raises.
 */
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"

#include "platform/core/Exception.h"

QString TRemoteConnectionProtocol::ToString() const
{
    switch (FValue) {
    case rcpFTP:
        return QStringLiteral("rcpFTP");
    case rcpSFTP:
        return QStringLiteral("rcpSFTP");
    case rcpFTPS:
        return QStringLiteral("rcpFTPS");
    case rcpFTPES:
        return QStringLiteral("rcpFTPES");
    case rcpDropbox:
        return QStringLiteral("rcpDropbox");
    default:
        return QString();
    }
}

QString GetProtocolDisplayName(TRemoteConnectionProtocol protocol)
{
    switch (protocol.ToByte()) {
    case TRemoteConnectionProtocol::rcpFTP:
        return QStringLiteral("FTP (default)");
    case TRemoteConnectionProtocol::rcpSFTP:
        return QStringLiteral("SFTP (using SSH2)");
    case TRemoteConnectionProtocol::rcpFTPS:
        return QStringLiteral("FTPS (implicit TLS/SSL)");
    case TRemoteConnectionProtocol::rcpFTPES:
        return QStringLiteral("FTPES (explicit TLS/SSL)");
    case TRemoteConnectionProtocol::rcpDropbox:
        return QStringLiteral("Dropbox");
    default:
        // Construction from a byte makes no range test, so a number read from a sites file can
        // lead here.
        throw Exception(QStringLiteral("Error Message"));
    }
}
