// Construction, the login settings and the session's start and end of the SFTP storage.
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

TSFTPFileStorage::TSFTPFileStorage(QObject *AOwner, TRemoteConnectionProtocol AProtocol)
    : TCustomRemoteFileStorage(AOwner, AProtocol)
{
    Open();
    TakeOwnerChecks(AOwner);
}

TSFTPFileStorage::TSFTPFileStorage(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo)
    : TCustomRemoteFileStorage(AOwner, ARemoteServerInfo)
{
    Open();
    TakeOwnerChecks(AOwner);
    // In this constructor's body, unlike in the base constructor, FConnection exists and virtual
    // calls reach this class's overrides, such as ApplyLoginKey.
    ApplySiteLogin(*ARemoteServerInfo);
}

TSFTPFileStorage::~TSFTPFileStorage()
{
    Close();
}

void TSFTPFileStorage::TakeOwnerChecks(QObject *AOwner)
{
    // An owner without this interface leaves FOnHostFingerprint empty, and HostKeyAccepted then
    // goes by the stored fingerprints.
    if (const auto *events = Supports<IMainRemoteFileStorageEvents>(AOwner))
        FOnHostFingerprint = events->StorageHostFingerprint();
}

// --- Accessors ---

bool TSFTPFileStorage::Connected() const
{
    return FConnection.IsConnected();
}

QString TSFTPFileStorage::HostName() const
{
    return FConnection.Hostname;
}

bool TSFTPFileStorage::IsConnecting() const
{
    return FConnection.Connecting;
}

QString TSFTPFileStorage::ProxyPassword() const
{
    return FConnection.ProxyPassword;
}

QString TSFTPFileStorage::ProxyPort() const
{
    return QString::number(FConnection.ProxyPort);
}

QString TSFTPFileStorage::ProxyServer() const
{
    return FConnection.ProxyHostname;
}

QString TSFTPFileStorage::ProxyUser() const
{
    return FConnection.ProxyLogin;
}

QString TSFTPFileStorage::Port() const
{
    return QString::number(FConnection.Port);
}

TOFtpConnectionType TSFTPFileStorage::ConnectionType() const
{
    switch (FConnection.ProxyType) {
    case 1:
        return TOFtpConnectionType::ftpSocks4;
    case 2:
        return TOFtpConnectionType::ftpSocks5;
    case 3:
        return TOFtpConnectionType::ftpProxy;
    case 5:
        return TOFtpConnectionType::ftpSocks4A;
    default:
        return TOFtpConnectionType::ftpDirect;
    }
}

void TSFTPFileStorage::SetHostName(const QString &Value)
{
    FConnection.Hostname = Value;
}

void TSFTPFileStorage::SetProxyPassword(const QString &Value)
{
    FConnection.ProxyPassword = Value;
}

void TSFTPFileStorage::SetProxyPort(const QString &Value)
{
    bool ok = false;
    const int port = Value.toInt(&ok);
    // Text that is no whole number, an empty one included, becomes 1.
    FConnection.ProxyPort = ok ? port : 1;
}

void TSFTPFileStorage::SetProxyServer(const QString &Value)
{
    FConnection.ProxyHostname = Value;
}

void TSFTPFileStorage::SetProxyUser(const QString &Value)
{
    FConnection.ProxyLogin = Value;
}

void TSFTPFileStorage::SetPort(const QString &Value)
{
    bool ok = false;
    const int port = Value.toInt(&ok);
    FConnection.Port = ok ? port : 22;
}

void TSFTPFileStorage::SetConnectionType(TOFtpConnectionType Value)
{
    // The second and third kinds share proxy type 3, so ConnectionType reads both back as
    // ftpProxy. The value indexes the table directly: a new enumerator needs an entry here.
    static constexpr int proxyTypes[] = {0, 3, 3, 1, 5, 2}; // by TOFtpConnectionType
    FConnection.ProxyType = proxyTypes[int(Value)];
}

// --- Session ---

bool TSFTPFileStorage::Connect(TRemoteServerInfo *ARemoteServerInfo)
{
    FServerInfo = ARemoteServerInfo;
    // Also true when the session was already up: Connect then returns without a new login.
    const bool result = Connect();
    IsOffline = !result;
    return result;
}

// The session-closed handler stays cleared afterwards; a storage that connects again needs it set
// anew to report a lost session.
bool TSFTPFileStorage::Disconnect()
{
    // Our own close is no lost session.
    FOnSessionClosed = nullptr;
    try {
        return Quit();
    } catch (const std::exception &) {
        return false;
    }
}

void TSFTPFileStorage::CancelConnecting()
{
    if (!IsConnecting())
        return;
    try {
        // Connecting is set inside Connect's request, so Busy is set as well and Quit only
        // interrupts the blocked call. Connect, further up the stack, then sees the failure,
        // closes the session and reports it.
        Quit();
    } catch (const std::exception &) {
        // Cancelling never fails.
    }
}
