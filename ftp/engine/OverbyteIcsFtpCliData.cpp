// The data connection: the Port step (PASV, EPSV, PORT, EPRT), the reading of passive
// replies, the set-up of the data socket, the acceptance of the server's connection in active
// mode and the statistics line after a transfer.
#include "ftp/engine/OverbyteIcsFtpCli.h"

#include "ftp/engine/OverbyteIcsFtpCliPasv.h"
#include "ftp/engine/OverbyteIcsFtpCliZlib.h"

#include <QHostAddress>

namespace {

// Accepts exactly four numbers from 0 to 255. Three parts, a part of 256 or an empty part are
// refused, so an unset FExternalIPv4 falls through to the next choice in PortAsync.
bool IsDottedIPv4(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

// Compares addresses by value, so an IPv4 address equals its IPv6-mapped form. Text that is no
// address gives false, even when both sides are equally unreadable.
bool SameAddress(const QString &a, const QString &b)
{
    QHostAddress x(a), y(b);
    return !x.isNull() && x.isEqual(y, QHostAddress::TolerantConversion);
}

} // namespace

QString TCustomFtpCli::DataPeerAddress() const
{
    // The address the control connection was made to: the server's (also when a SOCKS or HTTP
    // proxy carries the connection), or the FTP proxy's.
    return FDnsResult.isEmpty() ? FControlSocket->GetPeerAddr() : FDnsResult;
}

bool TCustomFtpCli::ControlIsIPv6() const
{
    return FControlIPv6;
}

// Called before the data socket is closed or reused, so that late events of the old connection do
// not reach the code of the next transfer.
void TCustomFtpCli::ReleaseDataSocket()
{
    FDataSocket->OnSessionConnected = nullptr;
    FDataSocket->OnSessionClosed = nullptr;
    FDataSocket->OnDataAvailable = nullptr;
    FDataSocket->OnDataSent = nullptr;
    FDataSocket->OnSessionAvailable = nullptr;
    FDataSocket->OnSslHandshakeDone = nullptr;
    FDataSocket->OnSslVerifyPeer = nullptr;
}

// Passive mode asks the server for a port, or uses a reply fetched in advance. Active mode listens
// on a port of its own and sends the server its number. The transfer step that follows depends on
// the outcome.
void TCustomFtpCli::PortAsync()
{
    if (!IsReadyForRequest())
        return;
    if (!FConnected) {
        RaiseEngineError(QStringLiteral("FTP component not connected"));
        return;
    }
    // Its data connection is open already. The step may run the whole download before it
    // returns: nothing of the transfer is set after it.
    if (FPassive && TakeRetrieveAheadPort())
        return;
    // Handlers off first, then the close: the end of an old data connection must not look like an
    // event of this transfer.
    ReleaseDataSocket();
    FDataSocket->Close();
    const bool ipv6 = ControlIsIPv6();
    // For active mode this listens on all interfaces at a port the system chooses. In passive mode
    // both values are replaced once the server's reply is known.
    FDataSocket->SetAddr(ipv6 ? QStringLiteral("::") : QStringLiteral("0.0.0.0"));
    FDataSocket->SetPort(QStringLiteral("0"));
    FDataSocket->SetSocketErrs(FSocketErrs);
    FDataSocket->SetBandwidthLimit(FOptions.Has(ftpBandwidthControl) ? FBandwidthLimit : 0);
    FDataSocket->SetBandwidthSampling(FBandwidthSampling);

    if (FPassive) {
        FByteCount = 0;
        if (ipv6) {
            // If a passive command was sent ahead, its reply serves this step and no second
            // command goes out.
            if (!TakePassiveAhead({200, 229}))
                IssueCommand(ftpPortAsync, ftpFctPort, QStringLiteral("EPSV"), {200, 229});
        } else if (!TakePassiveAhead({200, 227})) {
            IssueCommand(ftpPortAsync, ftpFctPort, QStringLiteral("PASV"), {200, 227});
        }
        return;
    }

    FDataSocket->SetLingerOnOff(wsLingerOn);
    FDataSocket->SetLingerTimeout(10);
    // Both limits at 0 mean that no range is set, and the system picks a free port.
    if (FDataPortRangeStart != 0 || FDataPortRangeEnd != 0) {
        if (FDataPortRangeEnd < FDataPortRangeStart) {
            RaiseEngineError(QStringLiteral("DataPortRangeEnd must be greater than DataPortRangeStart"));
            return;
        }
        // The search goes on from where the last transfer stopped, and goes back to the start only
        // if the range has changed since.
        if (FLastDataPort < FDataPortRangeStart || FLastDataPort > FDataPortRangeEnd)
            FLastDataPort = FDataPortRangeStart;
        // The loop ends when it comes round to this port. With a range of 5000 to 5002 and
        // FLastDataPort at 5001, it tries 5001, 5002 and 5000, then finds 5001 next and gives up.
        const unsigned first = FLastDataPort;
        for (;;) {
            FDataSocket->SetPort(QString::number(FLastDataPort));
            const unsigned tried = FLastDataPort;
            // Moved on before Listen, so that after a success the next transfer starts with the
            // following port instead of the one just used.
            FLastDataPort = tried >= FDataPortRangeEnd ? FDataPortRangeStart : tried + 1;
            try {
                FDataSocket->Listen();
                break;
            } catch (const ESocketException &e) {
                // Only a port in use is worth another try. Other errors would meet the next port
                // as well, so they end the step.
                if (e.ErrorCode() != WSAEADDRINUSE) {
                    RaiseEngineError(QStringLiteral("Data connection winsock bind failed - ") + e.Message());
                    return;
                }
            }
            if (FLastDataPort == first) {
                RaiseEngineError(QStringLiteral("All ports in DataPortRange are in use"));
                return;
            }
        }
    } else {
        try {
            FDataSocket->Listen();
        } catch (const ESocketException &e) {
            RaiseEngineError(QStringLiteral("Data connection winsock bind failed - ") + e.Message());
            return;
        }
    }
    // Read back after Listen, because port 0 has only now become a real one. PORT wants it as two
    // bytes: 5001 becomes 19,137, as 19 * 256 + 137 = 5001.
    const quint16 port = FDataSocket->GetXPort();
    const QString p1p2 = QStringLiteral("%1,%2").arg(port / 256).arg(port % 256);
    QString command;
    if (ipv6) {
        // The 2 is the protocol number EPRT uses for IPv6.
        command = QStringLiteral("EPRT |2|") + FControlSocket->GetXAddr() + u'|' + QString::number(port) + u'|';
    } else if (IsDottedIPv4(FExternalIPv4)) {
        // A valid external address takes precedence over the socket's own, which a server outside
        // a translating router could not reach. PORT separates the address bytes by commas.
        command = QStringLiteral("PORT ") + QString(FExternalIPv4).replace(u'.', u',') + u',' + p1p2;
    } else if (FControlSocket->GetPeerAddr() == QLatin1String("127.0.0.1")) {
        command = QStringLiteral("PORT 127,0,0,1,") + p1p2;
    } else {
        command = QStringLiteral("PORT ") + QString(FControlSocket->GetXAddr()).replace(u'.', u',') + u',' + p1p2;
    }
    FByteCount = 0;
    if (ipv6)
        IssueCommand(ftpPortAsync, ftpFctPort, command, {200, 229});
    else
        IssueCommand(ftpPortAsync, ftpFctPort, command, {200, 227});
}

namespace {

// A data port the server opened longer ago may have been closed by it.
constexpr qint64 PassiveAheadLifeMs = 5000;

} // namespace

// Sends the passive command between two requests, so that the next port step need not wait for a
// reply. Returns false, with nothing sent, unless the session is idle in passive mode.
bool TCustomFtpCli::SendPassiveAhead(const QString &ANextRetrieve)
{
    // Replies carry no mark of the command they answer. With another one still due, the passive
    // reply could be taken for it, so both counters must be 0.
    if (!FPassive || !FConnected || !FRequestDoneFlag || FState != ftpReady || FPendingReplies != 0
        || FLateReplies != 0 || FControlSocket->State() != wsConnected)
        return false;
    SendCommandLine(ControlIsIPv6() ? QStringLiteral("EPSV") : QStringLiteral("PASV"));
    FPassiveAhead = TPassiveAhead::Sent;
    FPassiveAheadAge.start();
    // If the next file is known and may go ahead, its RETR waits for the passive reply;
    // KeepPassiveAhead then starts it.
    if (CanRetrieveAhead(ANextRetrieve)) {
        FRetrieveAhead.State = TRetrieveAhead::TState::AwaitingPassive;
        FRetrieveAhead.Name = ANextRetrieve;
    }
    return true;
}

// Both states must hold: once the passive reply is in or has been claimed by a port step, the RETR
// is no longer waiting for it.
bool TCustomFtpCli::RetrieveAheadAwaitsPassive() const
{
    return FRetrieveAhead.State == TRetrieveAhead::TState::AwaitingPassive && FPassiveAhead == TPassiveAhead::Sent;
}

// Takes the reply to a passive command sent ahead. Only the code that fits the address family is
// kept, 227 for IPv4 or 229 for IPv6; after another code the next port step sends its own command.
void TCustomFtpCli::KeepPassiveAhead(int code)
{
    ShowLastReply();
    const bool passive = (code == 227 && !ControlIsIPv6()) || (code == 229 && ControlIsIPv6());
    FPassiveAhead = passive ? TPassiveAhead::Answered : TPassiveAhead::None;
    // Stored apart because later replies overwrite FLastResponse before the port step reads this
    // one.
    if (passive)
        FPasvResponse = FLastResponse;
    if (FRetrieveAhead.State != TRetrieveAhead::TState::AwaitingPassive)
        return;
    if (passive)
        StartRetrieveAhead();
    else
        FRetrieveAhead = {};
}

// Lets a port step use the command sent ahead. False means there is none or it is too old, and the
// caller must send its own: at 5000 ms it still serves, at 5001 ms it does not.
bool TCustomFtpCli::TakePassiveAhead(std::initializer_list<int> ok)
{
    const TPassiveAhead ahead = FPassiveAhead;
    if (ahead == TPassiveAhead::None || FPassiveAheadAge.elapsed() > PassiveAheadLifeMs)
        return false;
    // Cleared at once, since a passive port is good for one data connection.
    FPassiveAhead = TPassiveAhead::None;
    // Its answer serves this Port step: no RETR goes ahead on it.
    FRetrieveAhead = {};
    TriggerDisplay(QStringLiteral("! The passive command sent ahead serves this transfer"));
    AwaitReply(ftpPortAsync, ftpFctPort, ok);
    // Unanswered yet: its answer, the next reply, ends this step as if the step had sent it.
    if (ahead == TPassiveAhead::Sent)
        return true;
    // The stored reply is put back as if it had just arrived, with its first three digits as the
    // status, such as 227. SettleReply may run the following steps before it returns, so nothing
    // is touched after it.
    FLastResponse = FPasvResponse;
    FStatusCode = FPasvResponse.left(3).toInt();
    SettleReply();
    return true;
}

// On false the step has already been ended with 550, so the caller must just return.
bool TCustomFtpCli::ReadPasvReply(QString &address, quint16 &port)
{
    if (ParsePasvReply(address, port))
        return true;
    FailStep(QStringLiteral("550 Unable to read passive reply: ") + FPasvResponse);
    return false;
}

// Fills in address and port without ending the step. For both kinds of reply the address is the
// control connection's peer; the server's reply decides only the port.
bool TCustomFtpCli::ParsePasvReply(QString &address, quint16 &port)
{
    const QString peer = DataPeerAddress();
    // An EPSV reply names a port and no address: one with (|||6446|) gives port 6446 on the peer.
    if (FPasvResponse.startsWith(QLatin1String("229"))) {
        if (FtpParseEpsvReply(FPasvResponse, port)) {
            address = peer;
            return true;
        }
    } else if (FtpParsePasvReply(FPasvResponse, address, port)) {
        const QString control = FControlSocket->AddrResolvedStr();
        TriggerDisplay(QStringLiteral("! Passive connection requested to: ") + address + u':' + QString::number(port)
                       + QStringLiteral(", control channel: ") + control);
        // This affects only the messages shown, since the address is replaced by the peer's below
        // in either case.
        if (FOptions.Has(ftpFixPasvLanIP)) {
            bool changed = false;
            address = FtpFixPasvLanIP(address, control, changed);
            if (changed)
                TriggerDisplay(QStringLiteral("! Suspicious LAN IP changed to control channel address"));
        }
        // The data connection goes where the control connection went, whatever the reply
        // names: following it would let a server make us connect anywhere.
        if (!SameAddress(address, peer))
            TriggerDisplay(QStringLiteral("! Passive address ") + address + QStringLiteral(" ignored, data connection to ")
                           + peer);
        address = peer;
        return true;
    }
    return false;
}

// Sets the socket up for a passive connection but does not connect it. Reused settings are
// overwritten, above all the linger values that active mode may have left behind.
void TCustomFtpCli::PrepareDownloadDataSocket(quint16 port, const QString &address)
{
    FDataSocket->SetAddr(address);
    FDataSocket->SetPort(QString::number(port));
    FDataSocket->SetLocalAddr(FLocalAddr);
    FDataSocket->SetLocalAddr6(FLocalAddr6);
    FDataSocket->OnSessionConnected = [this](TWSocket *, int error) { DataConnected(false, error); };
    FDataSocket->SetLingerOnOff(wsLingerOff);
    FDataSocket->SetLingerTimeout(0);
    FDataSocket->SetSocketErrs(FSocketErrs);
    FDataSocket->SetBandwidthLimit(FOptions.Has(ftpBandwidthControl) ? FBandwidthLimit : 0);
    FDataSocket->SetBandwidthSampling(FBandwidthSampling);
    // Cleared first for the same reason as in OpenAsync: without it, a proxy from an earlier
    // transfer would still be used.
    FDataSocket->SetSocksServer(QString());
    FDataSocket->SetHttpTunnelServer(QString());
    FDataSocket->SetSocksAuthentication(socksNoAuthentication);
    switch (FConnectionType) {
    case ftpSocks4:
    case ftpSocks4A:
    case ftpSocks5:
        FDataSocket->SetSocksLevel(FConnectionType == ftpSocks4 ? QStringLiteral("4")
                                   : FConnectionType == ftpSocks4A ? QStringLiteral("4A")
                                                                   : QStringLiteral("5"));
        FDataSocket->SetSocksServer(FSocksServer);
        FDataSocket->SetSocksPort(FSocksPort);
        FDataSocket->SetSocksUsercode(FSocksUserCode);
        FDataSocket->SetSocksPassword(FSocksPassword);
        FDataSocket->SetSocksAuthentication(socksAuthenticateUsercode);
        break;
    case ftpHttpProxy:
        // Uses the type the control socket holds now, so the data tunnel logs on the same way as
        // the control tunnel.
        FDataSocket->SetHttpTunnelAuthType(FControlSocket->HttpTunnelAuthType());
        FDataSocket->SetHttpTunnelServer(FHttpTunnelServer);
        FDataSocket->SetHttpTunnelPort(FHttpTunnelPort);
        FDataSocket->SetHttpTunnelUsercode(FHttpTunnelUserCode);
        FDataSocket->SetHttpTunnelPassword(FHttpTunnelPassword);
        break;
    default:
        break;
    }
}

// Must replace the handler after the shared set-up, which has just installed the one for
// downloads.
void TCustomFtpCli::PrepareUploadDataSocket(quint16 port, const QString &address)
{
    PrepareDownloadDataSocket(port, address);
    FDataSocket->OnSessionConnected = [this](TWSocket *, int error) { DataConnected(true, error); };
}

// Both modes meet here: passive through OnSessionConnected, active from DataSessionAvailable with
// error 0. It installs the transfer's handlers, starts the clock and, for uploads, sets the
// sending going.
void TCustomFtpCli::DataConnected(bool upload, int error)
{
    WriteDebugLine(upload ? QStringLiteral("! Data Session opened (Put)") : QStringLiteral("! Data Session Connected (Get)"));
    if (error) {
        // The handlers go before the close, so the failure is reported once, by FailStep, and not
        // again as a closed transfer.
        ReleaseDataSocket();
        FDataSocket->Close();
        DropZlibFile();
        FailStep(QStringLiteral("Unable to establish data connection - ") + WSocketErrorText(error, FSocketErrs));
        return;
    }
    FDataSocket->OnSessionConnected = nullptr;
    if (upload) {
        FDataSocket->OnSessionClosed = [this](TWSocket *, int e) { UploadClosed(e); };
        // Whatever the server sends on an upload connection is drained and dropped.
        FDataSocket->OnDataAvailable = [this](TWSocket *, int) {
            char sink[2048];
            FDataSocket->Receive(sink, sizeof sink);
        };
        FDataSocket->OnDataSent = [this](TWSocket *, int e) { DataSocketPutDataSent(e); };
        FDataSocket->RaiseSocketSndBufSize(FDataSocketSndBufSize);
    } else {
        FDataSocket->OnSessionClosed = [this](TWSocket *, int e) { DownloadClosed(e); };
        FDataSocket->OnDataAvailable = [this](TWSocket *, int) { DownloadData(); };
        FDataSocket->OnDataSent = nullptr;
        FDataSocket->RaiseSocketRcvBufSize(FDataSocketRcvBufSize);
    }
    // The time for the transfer statistics runs from here, so the login and the port step do not
    // slow down the reported rate.
    FStartTime = NowMsecs();
    FDurationMsecs = 0;
    StartDataTls();
    // A download is driven by arriving data and needs nothing more. For an upload, StartDataTls
    // may have ended the request or lost the connection, so both are checked before going on.
    if (!upload || FRequestDoneFlag || FDataSocket->State() != wsConnected)
        return;
    // In passive mode the upload command goes out only now that the connection is open. In active
    // mode data must wait for both the connection and the server's answer; this flag records the
    // first of the two.
    FXfer.PutSessionOpened = true;
    if (FPassive)
        SendUploadCommand();
    else if (FXfer.StorAnswerRcvd)
        PostSendData();
}

// Active mode: the server has connected to our listening port. The accepted connection takes the
// listener's place in the same socket object.
void TCustomFtpCli::DataSessionAvailable(bool upload)
{
    WriteDebugLine(QStringLiteral("! Data Session requested"));
    const NativeSocket::THandle handle = FDataSocket->Accept();
    if (handle == NativeSocket::InvalidHandle)
        return;
    // Only the server we talk to may connect; anyone else could feed or steal the data.
    QHostAddress peer;
    quint16 peerPort = 0;
    NativeSocket::PeerAddress(handle, peer, peerPort);
    const QString expected = FControlSocket->GetPeerAddr();
    if (!SameAddress(peer.toString(), expected)) {
        TriggerDisplay(QStringLiteral("! Data connection from ") + peer.toString() + QStringLiteral(" refused, expected ")
                       + expected);
        // Only the stranger's connection is closed. The listener and its handler stay, so the real
        // server can still connect.
        NativeSocket::Close(handle);
        return;
    }
    // The listener has to be detached and closed before Dup puts the accepted handle into the same
    // object.
    FDataSocket->OnSessionAvailable = nullptr;
    FDataSocket->Close();
    FDataSocket->Dup(handle);
    if (upload) {
        // Replaces the linger setting PortAsync made for listening. SetLingerOption comes after
        // Dup because it has to act on the accepted connection.
        FDataSocket->SetLingerOnOff(wsLingerOff);
        FDataSocket->SetLingerTimeout(10);
        FDataSocket->SetLingerOption();
    }
    DataConnected(upload, 0);
    WriteDebugLine(QStringLiteral("! Data Session opened"));
}

// Measures from the FStartTime that DataConnected set: a start at 1000 and a stop at 3500 give
// 2500 ms. The byte count is that since the port step put it to 0.
void TCustomFtpCli::ReportTransferStats()
{
    FStopTime = NowMsecs();
    const qint64 duration = FStopTime - FStartTime;
    FDurationMsecs = duration;
    TriggerDisplay(QStringLiteral("! ") + FtpTransferStatsText(FByteCount, duration));
}
