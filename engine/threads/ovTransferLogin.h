#pragma once
// What a worker's connection was made with. A parked worker serves only an item with the same
// login: the same protocol, TLS settings, SSH key and proxy as well as host, port, user and
// password, so that no item runs over a connection weaker or other than the one it asks for.
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"
#include "engine/storage/ovRemoteFileStorageTypes.h"

#include <QString>

class TTaskInfo;

struct TTransferLogin
{
    TRemoteConnectionProtocol Protocol;
    QString Hostname;
    QString Port;
    QString Username;
    QString Password;
    // TLS: AUTH TLS or AUTH SSL, the client certificate, data in clear allowed.
    TSSLAuthType SSLAuthType = sslatTLS;
    QString CertificateFileName;
    QString PrivateFileName;
    bool EncryptChannel = true;
    // SFTP: how it logs in and with which key.
    quint32 Authentication = 0;
    QString PrivateKey;
    // Without a proxy name the connection is direct: the other proxy values do not count.
    QString ProxyName;
    TOFtpConnectionType ProxyType = TOFtpConnectionType::ftpDirect;
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPassword;

    static TTransferLogin Of(const TTaskInfo &AItem);
    bool operator==(const TTransferLogin &) const = default;
};
