/*
 * Builds the FTP engine that suits the storage's protocol, wires its events to the storage's
 * handlers, and passes settings between the two. Construction goes in a fixed order: engine, then
 * the owner's certificate check, then the site's settings, since each step uses what the one
 * before made. Afterwards most setters keep a copy in the storage and hand the value on to the
 * engine, while the getters ask the engine. A protocol outside the FTP kinds has no engine, so the
 * accessors test for it and fall back to a neutral value.
 */
#include "engine/ftpstorage/ovRemoteFTPStorage.h"

#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

namespace {

// Data sockets get at least this much buffer: small fixed buffers limit the throughput of fast
// links, and where the system grows its buffers this far by itself its growth is kept.
constexpr int DataSocketBufferSize = 1146880;

bool IsSocksKind(TFtpConnectionType AType)
{
    return AType == ftpSocks4 || AType == ftpSocks4A || AType == ftpSocks5;
}

} // namespace

TFTPFileStorage::TFTPFileStorage(QObject *AOwner, TRemoteConnectionProtocol AProtocol)
    : TCustomRemoteFileStorage(AOwner, AProtocol)
{
    // For any other protocol FFTP stays null, and the accessors below have to cope with that.
    if (IsFtpKind())
        CreateEngine();
    // Must come after CreateEngine: for the TLS kinds SetOnSslVerifyPeer writes to FFTP without
    // testing it.
    TakeOwnerChecks(AOwner);
}

TFTPFileStorage::TFTPFileStorage(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo)
    : TCustomRemoteFileStorage(AOwner, ARemoteServerInfo)
{
    if (IsFtpKind())
        CreateEngine();
    TakeOwnerChecks(AOwner);
    // The site is dereferenced here, so a null one has to be turned away by the base constructor.
    ApplySite(*ARemoteServerInfo);
}

TFTPFileStorage::~TFTPFileStorage()
{
    if (FFTP) {
        // Cleared before the abort, so that a close it brings about cannot call the owner's
        // handler with a storage that is half gone.
        FFTP->OnSessionClosed = nullptr;
        if (FFTP->Connected()) {
            // An exception that left a destructor would end the program, so a failed abort is
            // swallowed.
            try {
                FFTP->AbortAsync();
            } catch (const std::exception &) {
                // Going anyway.
            }
        }
        // Deleted by hand although it is a child object: the QObject base would delete it only
        // after this class's members, the TLS context and the handlers among them, were destroyed.
        // Deleting a child also takes it off its parent's list, so it is not deleted twice.
        delete FFTP;
    }
}

// The constructors create the engine on this same test, so true also means that FFTP is not null.
// Methods that test it may use the engine directly.
bool TFTPFileStorage::IsFtpKind() const
{
    return FProtocol == TRemoteConnectionProtocol::rcpFTP || IsTlsKind();
}

// True also means that FSSLContext exists, as CreateEngine makes it for just these two protocols.
bool TFTPFileStorage::IsTlsKind() const
{
    return FProtocol == TRemoteConnectionProtocol::rcpFTPS || FProtocol == TRemoteConnectionProtocol::rcpFTPES;
}

void TFTPFileStorage::CreateEngine()
{
    // The engine is a child of the storage, so the owner's handlers find the storage as the
    // sender's parent.
    FFTP = new TSslFtpClient(this);
    // Each of these handlers looks up the storage's own handler when the event comes, not now. The
    // owner may therefore set, replace or clear its handlers at any time after construction. The
    // sender passed on is the engine, not the storage.
    FFTP->OnDisplay = [this](TCustomFtpCli *Sender, QString &Msg) {
        if (FOnDisplay)
            FOnDisplay(Sender, Msg);
    };
    FFTP->OnProgress64 = [this](TCustomFtpCli *Sender, qint64 Count, bool &Abort) {
        if (FOnProgress)
            FOnProgress(Sender, Count, Abort);
    };
    FFTP->OnSessionClosed = [this](TCustomFtpCli *Sender, int ErrCode) {
        if (FOnSessionClosed)
            FOnSessionClosed(Sender, quint16(ErrCode));
    };
    FFTP->OnSessionConnected = [this](TCustomFtpCli *Sender, int ErrCode) {
        if (FOnSessionConnected)
            FOnSessionConnected(Sender, quint16(ErrCode));
    };
    // The kind of request is dropped here; the owner's handler gets only the sender and the error
    // code.
    FFTP->OnRequestDone = [this](TCustomFtpCli *Sender, TFtpRequest, quint16 ErrCode) {
        if (OnRequestDone)
            OnRequestDone(Sender, ErrCode);
    };
    FFTP->SetDataSocketSndBufSize(DataSocketBufferSize);
    FFTP->SetDataSocketRcvBufSize(DataSocketBufferSize);
    // The options are read, extended and written back, so those the engine starts with stay on.
    TFtpOptions options = FFTP->Options();
    options.Include(ftpFixPasvLanIP);
    options.Include(ftpAutoDetectCodePage); // replies name files as listings do
    FFTP->SetOptions(options);
    FFTP->SetShareMode(ftpShareDenyWrite);
    // FTPS speaks TLS from the first byte, while FTPES starts in clear and asks for TLS with AUTH.
    // AUTH TLS is only the default here: AdjustSLLSettings may change it to AUTH SSL. Plain FTP
    // gets no context, which is why SSLContext() is null for it.
    if (FProtocol == TRemoteConnectionProtocol::rcpFTPS || FProtocol == TRemoteConnectionProtocol::rcpFTPES) {
        FFTP->SetSslType(FProtocol == TRemoteConnectionProtocol::rcpFTPS ? sslTypeImplicit : sslTypeAuthTls);
        // Created empty; AdjustSLLSettings fills in the certificate and key through FSSLContext
        // later.
        FSSLContext = std::make_shared<TlsContext>();
        FFTP->SetSslContext(FSSLContext);
    }
}

// An owner that does not offer the storage events leaves the check unset. For plain FTP the call
// has no effect, as SetOnSslVerifyPeer returns early there.
void TFTPFileStorage::TakeOwnerChecks(QObject *AOwner)
{
    if (const auto *events = Supports<IMainRemoteFileStorageEvents>(AOwner))
        SetOnSslVerifyPeer(events->StorageSslVerifyPeer());
}

void TFTPFileStorage::ApplySite(TRemoteServerInfo &ASite)
{
    if (IsFtpKind() && ThreadSettings()->g_UsePortRange)
        ConfigPortRange(*FFTP);
    // The test is needed: AdjustSLLSettings uses FSSLContext, which is null for the other
    // protocols.
    if (IsTlsKind())
        AdjustSLLSettings(ASite.SSLConnectionInfo());
    ApplySiteLogin(ASite);
    SetListParam(ASite.ListParam); // every storage of the site lists alike: pane, walks, workers, tasks
    Account.clear();
}

// Sets both ends on every call, so a range left from earlier settings does not survive. A range of
// 50000 to 70000 becomes 50000 to 65535.
void ConfigPortRange(TCustomFtpCli &AClient)
{
    const TSettingsPtr settings = ThreadSettings();
    // Limited while still signed: -1 becomes 0, where a plain conversion to unsigned would give a
    // huge port.
    const auto clamp = [](int port) { return unsigned(qBound(0, port, 65535)); };
    AClient.SetDataPortRangeStart(settings->g_UsePortRange ? clamp(settings->g_MinPortRange) : 0);
    AClient.SetDataPortRangeEnd(settings->g_UsePortRange ? clamp(settings->g_MaxPortRange) : 0);
    // Equal ends count as no range too: 6000 to 6000 becomes 0 and 0, as does a start above the
    // end.
    if (AClient.DataPortRangeStart() >= AClient.DataPortRangeEnd()) {
        AClient.SetDataPortRangeStart(0);
        AClient.SetDataPortRangeEnd(0);
    }
}

void TFTPFileStorage::AdjustSLLSettings(const TSSLConnectionInfo &AInfo)
{
    // Certificates are always verified: the site's "Active" no longer turns that off. One that
    // fails goes to the certificate check (the user's trust path).
    FSSLContext->SetCertFile(AInfo.CertificateFileName);
    FSSLContext->SetPassPhrase(AInfo.Password);
    FSSLContext->SetPrivKeyFile(AInfo.PrivateFileName);
    // Read by ProtectDataChannel when the server refuses PROT P. It stays false, the strict
    // choice, until a site or transfer item asks for data in clear.
    FClearDataAllowed = !AInfo.EncryptChannel;
    // Only FTPES has a choice of AUTH command. FTPS keeps the implicit TLS set in CreateEngine,
    // whatever the site's value says.
    if (FProtocol == TRemoteConnectionProtocol::rcpFTPES)
        FFTP->SetSslType(AInfo.SSLAuthType == sslatTLS ? sslTypeAuthTls : sslTypeAuthSsl);
}

// --- Accessors ---

bool TFTPFileStorage::Connected() const
{
    return FFTP && FFTP->Connected();
}

QString TFTPFileStorage::HostName() const
{
    return FFTP ? FFTP->HostName() : QString();
}

bool TFTPFileStorage::IsConnecting() const
{
    if (!FFTP)
        return false;
    const TFtpState state = FFTP->State();
    return state == ftpDnsLookup || state == ftpWaitingBanner || state == ftpWaitingResponse;
}

QString TFTPFileStorage::LastResponse() const
{
    return FFTP ? FFTP->LastResponse() : FLastResponse;
}

QString TFTPFileStorage::ProxyPassword() const
{
    return FFTP ? FFTP->SocksPassword() : QString();
}

// The engine keeps separate ports for an FTP proxy and for SOCKS; the connection type picks which
// one is meant. A direct connection gives an empty text.
QString TFTPFileStorage::ProxyPort() const
{
    if (!FFTP)
        return {};
    if (FFTP->ConnectionType() == ftpProxy)
        return FFTP->ProxyPort();
    return IsSocksKind(FFTP->ConnectionType()) ? FFTP->SocksPort() : QString();
}

QString TFTPFileStorage::ProxyServer() const
{
    if (!FFTP)
        return {};
    if (FFTP->ConnectionType() == ftpProxy)
        return FFTP->ProxyServer();
    return IsSocksKind(FFTP->ConnectionType()) ? FFTP->SocksServer() : QString();
}

QString TFTPFileStorage::ProxyUser() const
{
    return FFTP ? FFTP->SocksUserCode() : QString();
}

qint64 TFTPFileStorage::ResumeAt() const
{
    return FFTP ? FFTP->ResumeAt() : -1;
}

qint16 TFTPFileStorage::StatusCode() const
{
    return FFTP ? qint16(FFTP->StatusCode()) : TCustomRemoteFileStorage::StatusCode();
}

int TFTPFileStorage::Timeout() const
{
    return FFTP ? FFTP->Timeout() : 0;
}

void TFTPFileStorage::SetHostDirName(const QString &Value)
{
    FHostDirName = Value;
    if (FFTP)
        FFTP->SetHostDirName(Value);
}

void TFTPFileStorage::SetHostFileName(const QString &Value)
{
    FHostFileName = Value;
    if (FFTP)
        FFTP->SetHostFileName(Value);
}

// The name is held by the engine alone: without one the value is dropped and HostName() stays
// empty.
void TFTPFileStorage::SetHostName(const QString &Value)
{
    if (FFTP)
        FFTP->SetHostName(Value);
}

void TFTPFileStorage::SetLocalFileName(const QString &Value)
{
    FLocalFileName = Value;
    if (FFTP)
        FFTP->SetLocalFileName(Value);
}

void TFTPFileStorage::SetPassword(const QString &Value)
{
    FPassword = Value;
    if (FFTP)
        FFTP->SetPassWord(Value);
}

void TFTPFileStorage::SetProxyPassword(const QString &Value)
{
    if (FFTP)
        FFTP->SetSocksPassword(Value);
}

// Set the connection type first: it decides which of the engine's ports is written, and with a
// direct connection the value is dropped.
void TFTPFileStorage::SetProxyPort(const QString &Value)
{
    if (!FFTP)
        return;
    if (FFTP->ConnectionType() == ftpProxy)
        FFTP->SetProxyPort(Value);
    else if (IsSocksKind(FFTP->ConnectionType()))
        FFTP->SetSocksPort(Value);
}

// Depends on the connection type in the same way as SetProxyPort, so the type has to be set before
// it.
void TFTPFileStorage::SetProxyServer(const QString &Value)
{
    if (!FFTP)
        return;
    if (FFTP->ConnectionType() == ftpProxy)
        FFTP->SetProxyServer(Value);
    else if (IsSocksKind(FFTP->ConnectionType()))
        FFTP->SetSocksServer(Value);
}

void TFTPFileStorage::SetProxyUser(const QString &Value)
{
    if (FFTP)
        FFTP->SetSocksUserCode(Value);
}

void TFTPFileStorage::SetResumeAt(qint64 Value)
{
    if (FFTP)
        FFTP->SetResumeAt(Value);
    else
        FResumeAt = Value;
}

void TFTPFileStorage::SetTimeout(int Value)
{
    FTimeout = Value;
    if (FFTP)
        FFTP->SetTimeout(Value);
}

void TFTPFileStorage::SetUsername(const QString &Value)
{
    FUserName = Value;
    if (FFTP)
        FFTP->SetUserName(Value);
}

void TFTPFileStorage::SetBinary(bool Value)
{
    FBinary = Value;
    if (FFTP)
        FFTP->SetBinary(Value);
}

QString TFTPFileStorage::Port() const
{
    return FFTP ? FFTP->Port() : QString();
}

void TFTPFileStorage::SetPort(const QString &Value)
{
    if (FFTP)
        FFTP->SetPort(Value);
}

bool TFTPFileStorage::Passive() const
{
    return FFTP ? FFTP->Passive() : true;
}

void TFTPFileStorage::SetPassive(bool Value)
{
    if (FFTP)
        FFTP->SetPassive(Value);
}

// The storage and the engine have separate enums with like-named values, so they are mapped one by
// one and not cast. An engine kind without a case here reads as direct.
TOFtpConnectionType TFTPFileStorage::ConnectionType() const
{
    if (!FFTP)
        return TOFtpConnectionType::ftpDirect;
    switch (FFTP->ConnectionType()) {
    case ftpProxy:
        return TOFtpConnectionType::ftpProxy;
    case ftpSocks4:
        return TOFtpConnectionType::ftpSocks4;
    case ftpSocks4A:
        return TOFtpConnectionType::ftpSocks4A;
    case ftpSocks5:
        return TOFtpConnectionType::ftpSocks5;
    default:
        return TOFtpConnectionType::ftpDirect;
    }
}

void TFTPFileStorage::SetConnectionType(TOFtpConnectionType Value)
{
    if (!FFTP)
        return;
    switch (Value) {
    case TOFtpConnectionType::ftpDirect:
        FFTP->SetConnectionType(ftpDirect);
        break;
    case TOFtpConnectionType::ftpWebStandard:
        break; // no HTTP proxy for the FTP kinds: the kind stays
    case TOFtpConnectionType::ftpProxy:
        FFTP->SetConnectionType(ftpProxy);
        break;
    case TOFtpConnectionType::ftpSocks4:
        FFTP->SetConnectionType(ftpSocks4);
        break;
    case TOFtpConnectionType::ftpSocks4A:
        FFTP->SetConnectionType(ftpSocks4A);
        break;
    case TOFtpConnectionType::ftpSocks5:
        FFTP->SetConnectionType(ftpSocks5);
        break;
    }
}

TFtpShareMode TFTPFileStorage::ShareMode() const
{
    return FFTP ? FFTP->ShareMode() : ftpShareDenyNone;
}

void TFTPFileStorage::SetShareMode(TFtpShareMode Value)
{
    if (FFTP)
        FFTP->SetShareMode(Value);
}

bool TFTPFileStorage::StoreUnique() const
{
    return FFTP && FFTP->StoreUnique;
}

void TFTPFileStorage::SetStoreUnique(bool Value)
{
    if (FFTP)
        FFTP->StoreUnique = Value;
}

QString TFTPFileStorage::LocalAddress() const
{
    return FFTP ? FFTP->LocalAddr() : QString();
}

void TFTPFileStorage::SetLocalAddress(const QString &Value)
{
    if (FFTP)
        FFTP->SetLocalAddr(Value);
}

// The field is kept even without an engine, because ListParam() reads it and not the engine's
// copy.
void TFTPFileStorage::SetListParam(const QString &Value)
{
    FListParam = Value;
    if (FFTP)
        FFTP->ListParam = Value;
}

TFtpState TFTPFileStorage::State() const
{
    return FFTP ? FFTP->State() : ftpNotConnected;
}

TSslWSocket *TFTPFileStorage::ControlSocket() const
{
    return FFTP ? FFTP->ControlSocket() : nullptr;
}

TSslWSocket *TFTPFileStorage::DataSocket() const
{
    return FFTP && FProtocol == TRemoteConnectionProtocol::rcpFTP ? FFTP->DataSocket() : nullptr;
}

// Can be called again at any time to replace or remove the check. Other protocols ignore it, so
// FFTP is known to exist past the first test.
void TFTPFileStorage::SetOnSslVerifyPeer(const TSslVerifyPeerEvent &Value)
{
    if (!IsTlsKind())
        return;
    FOnSslVerifyPeer = Value;
    // The engine's handler calls the stored event, so it is installed only while there is one;
    // left in place after a removal, it would call an empty event.
    if (Value)
        FFTP->OnSslVerifyPeer = [this](TSslFtpClient *Sender, int &Ok, const TlsCertificateInfo &Cert) {
            FOnSslVerifyPeer(Sender, Ok, Cert);
        };
    else
        FFTP->OnSslVerifyPeer = nullptr;
}
