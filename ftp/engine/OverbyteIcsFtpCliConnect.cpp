// The control connection's life: name lookup, connect (directly or through a proxy), the
// banner, the close, QUIT and the local abort.
#include "ftp/engine/OverbyteIcsFtpCli.h"

#include <QHostAddress>

// Only starts the name lookup. HandleDnsDone goes on with the connect, HandleControlConnected
// notes its outcome, and on success the step then waits for the server's banner.
void TCustomFtpCli::OpenAsync()
{
    if (!IsReadyForRequest()) {
        TriggerDisplay(QStringLiteral("Not ready for Open"));
        return;
    }
    if (FConnected) {
        RaiseEngineError(QStringLiteral("FTP component already connected"));
        return;
    }
    // Inside a composite the type set by StartComposite has to stay, as it names the whole
    // request.
    if (!FHighLevelFlag)
        FRequestType = ftpOpenAsync;
    // HandleDnsDone ignores a lookup result while this flag is true, so it must be cleared before
    // the lookup starts.
    FRequestDoneFlag = false;
    FRequestResult = 0;
    // From here on, what was learned from an earlier connection is dropped: its extensions,
    // half-read replies, reply counts and commands sent ahead. The new server may be a different
    // one.
    FDnsResult.clear();
    FMLSTFacts.clear();
    FSupportedExtensions.Clear();
    FLangSupport.clear();
    FLastResponse.clear();
    FErrorMessage.clear();
    FStatusCode = 0;
    FReader.Clear();
    FReader.SetAcceptLF(FOptions.Has(ftpAcceptLF));
    FTracker.Reset();
    FPendingReplies = 0;
    FLateReplies = 0;
    FUtf8Asked = false;
    FFeaturesAsked = false;
    FUtf8Accepted = false;
    FPassiveAhead = TPassiveAhead::None;
    ForgetRetrieveAhead();
    FControlSocket->SetSocketFamily(FSocketFamily);
    FControlSocket->SetSocketErrs(FSocketErrs);
    // The socket object is reused, so the proxy settings are reset before the switch sets those
    // now wanted. Otherwise a direct connection made after a SOCKS one would still go to the
    // proxy.
    FControlSocket->SetSocksAuthentication(socksNoAuthentication);
    FControlSocket->SetSocksServer(QString());
    if (FConnectionType != ftpHttpProxy) {
        FControlSocket->SetHttpTunnelServer(QString());
        FDataSocket->SetHttpTunnelServer(QString());
    }
    switch (FConnectionType) {
    case ftpSocks4:
    case ftpSocks4A:
    case ftpSocks5:
        // The data connections go through the proxy too, which only passive mode allows.
        FPassive = true;
        FControlSocket->SetSocksLevel(FConnectionType == ftpSocks4 ? QStringLiteral("4")
                                      : FConnectionType == ftpSocks4A ? QStringLiteral("4A")
                                                                      : QStringLiteral("5"));
        FControlSocket->SetSocksServer(FSocksServer);
        FControlSocket->SetSocksPort(FSocksPort);
        FControlSocket->SetSocksUsercode(FSocksUserCode);
        FControlSocket->SetSocksPassword(FSocksPassword);
        FControlSocket->SetSocksAuthentication(socksAuthenticateUsercode);
        break;
    case ftpHttpProxy:
        // The tunnel carries connections made from our side, so the server cannot connect back to
        // us and active mode is ruled out.
        FPassive = true;
        FControlSocket->SetHttpTunnelAuthType(FHttpTunnelAuthType);
        FControlSocket->SetHttpTunnelServer(FHttpTunnelServer);
        FControlSocket->SetHttpTunnelPort(FHttpTunnelPort);
        FControlSocket->SetHttpTunnelUsercode(FHttpTunnelUserCode);
        FControlSocket->SetHttpTunnelPassword(FHttpTunnelPassword);
        break;
    default:
        break;
    }
    SetEngineState(ftpDnsLookup);
    // For ftpProxy the proxy is looked up and FHostName is not resolved here. The SOCKS and HTTP
    // tunnel types still look up the FTP host itself.
    const QString name = FConnectionType == ftpProxy ? FProxyServer : FHostName;
    FControlSocket->SetAddr(name);
    FControlSocket->DnsLookup(name);
}

// Returns an index into the list, which must not be empty; HandleDnsDone turns an empty list into
// an error first. A lone address leaves the rotation index alone.
int TCustomFtpCli::ChooseDnsResult(const QStringList &addresses)
{
    if (addresses.size() == 1)
        return 0;
    // The address of the last successful connect is preferred for as long as it is in the list. A
    // failed connect clears it, so the next attempt goes on to another address.
    const qsizetype known = FLastAddrOK.isEmpty() ? -1 : addresses.indexOf(FLastAddrOK);
    if (known >= 0) {
        WriteDebugLine(QStringLiteral("Reusing Last OK Address: ") + FLastAddrOK);
        FCurrDnsResult = static_cast<int>(known);
        return FCurrDnsResult;
    }
    // Steps round the list: with three addresses, 0 gives 1, 1 gives 2, and 2 gives 0 again. An
    // index left over from a longer list also returns to 0.
    FCurrDnsResult = FCurrDnsResult + 1 >= addresses.size() ? 0 : FCurrDnsResult + 1;
    WriteDebugLine(QStringLiteral("Alternate Address: ") + addresses.at(FCurrDnsResult));
    return FCurrDnsResult;
}

void TCustomFtpCli::HandleDnsDone(int error)
{
    const QStringList addresses = FControlSocket->DnsResultList();
    WriteDebugLine(QStringLiteral("Control DNS Lookup Done - ") + addresses.join(u','));
    if (FState == ftpAbort || FRequestDoneFlag)
        return; // an aborted lookup
    // A lookup that succeeded without an address would otherwise leave the request hanging.
    if (!error && addresses.isEmpty())
        error = WSAHOST_NOT_FOUND;
    if (error) {
        // The reply text and status are made up as if a server had answered 500, while
        // FinishRequest gets the socket error itself.
        FLastResponse = QStringLiteral("500 DNS lookup error - ") + WSocketErrorText(error, FSocketErrs);
        FStatusCode = FRequestResult = 500;
        NoteErrorMessage();
        SetNextStep(FNextRequest);
        FinishRequest(error);
        return;
    }
    FTotDnsResult = static_cast<int>(addresses.size());
    FDnsResult = addresses.at(ChooseDnsResult(addresses));
    FControlSocket->SetAddr(FDnsResult);
    FControlSocket->SetLocalAddr(FLocalAddr);
    FControlSocket->SetLocalAddr6(FLocalAddr6);
    // The proxy's port counts only for ftpProxy, and only when one is given; otherwise FPort is
    // used.
    FControlSocket->SetPort(FConnectionType == ftpProxy && !FProxyPort.isEmpty() ? FProxyPort : FPort);
    // Set before Connect, because HandleControlClosed uses this state to tell that a connection
    // lost before the banner is a failure.
    SetEngineState(ftpWaitingBanner);
    FSession.Forget();
    try {
        FControlSocket->Connect();
    } catch (const ESocketException &e) {
        // A port that is no port: report it as the failed connect it is.
        HandleControlConnected(e.ErrorCode());
    }
}

// Success only records the connection, and the request stays open until the banner. A failure ends
// the step with 500 and leaves the engine ready for another open.
void TCustomFtpCli::HandleControlConnected(int error)
{
    // Brackets keep an IPv6 address apart from the port: ::1 with port 21 is shown as [::1]:21.
    const QString address = FDnsResult.contains(u':') ? u'[' + FDnsResult + u']' : FDnsResult;
    const QString port = FControlSocket->Port();
    WriteDebugLine(QStringLiteral("Control Socket Connect, error=") + QString::number(error) + QStringLiteral(" to ")
                   + address + u':' + port);
    if (!error) {
        FConnected = true;
        FLastAddrOK = FDnsResult;
        // PortAsync later chooses between EPSV and PASV, or EPRT and PORT, by this flag.
        FControlIPv6 = QHostAddress(FControlSocket->GetXAddr()).protocol() == QAbstractSocket::IPv6Protocol;
        return; // the banner goes on
    }
    QString text;
    // Error 10061 gets the socket error text, 20005 is shown with the text already in
    // FLastResponse, and a number outside these ranges, such as 12, is reported as unknown.
    // FLastResponse is therefore read here before it is replaced below.
    if (error >= 10000 && error <= 19999)
        text = QStringLiteral("500 Connect error - ") + WSocketErrorText(error, FSocketErrs);
    else if ((error >= 20000 && error <= 20017) || (error >= 21000 && error <= 21599))
        text = QStringLiteral("500 Connect error - ") + FLastResponse + QStringLiteral(" (#") + QString::number(error) + u')';
    else
        text = QStringLiteral("500 Connect Unknown Error (#") + QString::number(error) + u')';
    FLastResponse = text + QStringLiteral(" to ") + address + u':' + port;
    FLastAddrOK.clear();
    FStatusCode = FRequestResult = 500;
    NoteErrorMessage();
    SetNextStep(FNextRequest);
    // The step ends before the socket is closed. FConnected is still false, so this close does not
    // call OnSessionClosed.
    FinishRequest(error);
    FControlSocket->Close();
    SetEngineState(ftpReady);
}

// There are three ways out: an abort ends the request with 426, a close with no step waiting only
// makes the engine ready, and a close during a step ends that step.
void TCustomFtpCli::HandleControlClosed(int error)
{
    WriteDebugLine(QStringLiteral("Control Socket Closed, error=") + QString::number(error));
    // After QUIT the close is expected, so an error reported with it does not turn the finished
    // session into a failure.
    if (error && FState == ftpInternalReady && (FRequestType == ftpQuitAsync || FFctPrv == ftpFctQuit))
        error = 0;
    // Kept because the state changes below, while the last test still needs to know whether a
    // reply was due when the connection went.
    const TFtpState remembered = FState;
    FReader.Clear();
    FTracker.Reset();
    FPendingReplies = 0;
    FLateReplies = 0;
    FPassiveAhead = TPassiveAhead::None;
    ForgetRetrieveAhead();
    // The flag is cleared before the handler runs, so the handler sees a closed session and is
    // called once per connection. The ftpAbort state is left alone for the test that follows.
    if (FConnected) {
        FConnected = false;
        if (FState != ftpAbort)
            SetEngineState(ftpNotConnected);
        if (OnSessionClosed)
            OnSessionClosed(this, error);
    }
    if (FState == ftpAbort) {
        // An abort is a failure of the request it cut short, never a success.
        SetNextStep(FNextRequest);
        FErrorMessage = QStringLiteral("426 Operation aborted.");
        FStatusCode = FRequestResult = 426;
        FinishRequest(426);
        return;
    }
    if (FRequestDoneFlag) {
        // No step waits (a refused TLS handshake ends its step before the close it causes):
        // the engine is ready at once, and a request end still on its way keeps its texts.
        SetEngineState(ftpReady);
        if (error && FEndsPending == 0) {
            FLastResponse = QStringLiteral("500 Control connection closed - ") + WSocketErrorText(error, FSocketErrs);
            FStatusCode = FRequestResult = 500;
            NoteErrorMessage();
        }
        return;
    }
    SetEngineState(ftpInternalReady);
    // A close without an error still fails the step if the banner or a reply was due, since
    // neither can come any more. A plain QuitAsync is exempt, as a server may close instead of
    // answering.
    if (error || (FRequestType != ftpQuitAsync && (remembered == ftpWaitingBanner || remembered == ftpWaitingResponse))) {
        FLastResponse = QStringLiteral("500 Control connection closed - ") + WSocketErrorText(error, FSocketErrs);
        FStatusCode = FRequestResult = 500;
        NoteErrorMessage();
    }
    FinishRequest(FRequestResult);
}

void TCustomFtpCli::QuitAsync()
{
    // The local file is finished before QUIT goes out, and a restart offset is not carried into
    // another session.
    FinishLocalStream();
    FResumeAt = 0;
    IssueCommand(ftpQuitAsync, ftpFctQuit, QStringLiteral("QUIT"), {221}, "QuitDone", [this] {
        // The state has to be set before Close: HandleControlClosed forgives an error after QUIT
        // only in ftpInternalReady.
        SetEngineState(ftpInternalReady);
        FControlSocket->Close();
    });
}

// A local abort that sends the server nothing: both connections are dropped and the files let go.
// The ftpAbort state comes first, because the handlers reached from here test for it.
void TCustomFtpCli::AbortAsync()
{
    WriteDebugLine(QStringLiteral("! Aborting"));
    SetEngineState(ftpAbort);
    DropZlibFile();
    ReleaseLocalStream();
    FResumeAt = 0;
    FControlSocket->Abort();
    // The handlers are taken off before the data socket is aborted, so that its close is not
    // handled as the end of a transfer.
    ReleaseDataSocket();
    FDataSocket->Abort();
    FConnected = false;
    // A request still waiting (a lookup, nothing connected yet) ends here: once, with 426.
    if (!FRequestDoneFlag) {
        SetNextStep(FNextRequest);
        FErrorMessage = QStringLiteral("426 Operation aborted.");
        FStatusCode = FRequestResult = 426;
        FinishRequest(426);
    }
    SetEngineState(ftpReady);
}

// The request is aborted before the handler is told, so the application finds the engine already
// stopped. Without a handler, canClose keeps the caller's value.
void TCustomFtpCli::HandleBgException(const std::exception &e, bool &canClose)
{
    try {
        AbortAsync();
    } catch (...) {
        // The abort is the last resort: nothing may escape it.
    }
    if (OnBgException)
        OnBgException(this, e, canClose);
}
