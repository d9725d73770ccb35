/*
 * Adds TLS to the FTP engine's control and data connections. AUTH and CCC go out as ordinary
 * commands; once accepted, HandleReplyExtension starts the handshake or the shutdown, and the step
 * stays open until its completion event calls FinishRequest. Implicit TLS starts its handshake
 * from HandleControlConnected instead. An accepted PROT sets FProtDataFlag, which StartDataTls
 * reads when a data connection is to be secured. Both sockets are set up by SetupTlsSocket and
 * share one context and one session cache.
 */
#include "ftp/engine/OverbyteIcsFtpCliSsl.h"

#include "platform/core/StrUtils.h"

void TSslFtpClient::SetProtLevel(const QString &value)
{
    if (value != QLatin1String("P") && value != QLatin1String("C"))
        throw Exception(QStringLiteral("Protection level must be 'P' or 'C'."));
    FProtLevel = value;
}

void TSslFtpClient::SetAcceptableHostsList(const QString &text)
{
    // The former list is replaced even when the text is empty. " a ; ;b" gives the hosts "a" and
    // "b"; duplicates are kept.
    FSslAcceptableHosts.clear();
    for (const QString &part : text.split(u';')) {
        const QString host = Trim(part);
        if (!host.isEmpty())
            FSslAcceptableHosts << host;
    }
}

void TSslFtpClient::OpenAsync()
{
    // Every new connection starts with plain data connections.
    FProtLevelSent.clear();
    FProtDataFlag = false;
    // A fresh cache keeps data connections from offering a session that belongs to an earlier
    // control connection.
    FSessionCache = std::make_shared<TlsSessionCache>();
    TFtpClient::OpenAsync();
}

void TSslFtpClient::AuthAsync()
{
    if (!ControlTlsActive()) {
        const QString command = FSslType == sslTypeAuthSsl ? QStringLiteral("AUTH SSL") : QStringLiteral("AUTH TLS");
        IssueCommand(ftpAuthAsync, ftpFctAuth, command, {234, 334});
        return;
    }
    if (!IsReadyForRequest()) {
        TriggerDisplay(QStringLiteral("Not ready for Auth"));
        return;
    }
    // TLS already runs, so no AUTH is sent. The step is set up as if the server had answered 234
    // and then finished at once, which lets callers handle both cases alike.
    SetupCommandStep(ftpAuthAsync, ftpFctAuth);
    FOkResponses = {234};
    FStatusCode = 234;
    FLastMultiResponse.clear();
    FLastResponse = QStringLiteral("234 OK Secure connection already established");
    SetEngineState(ftpWaitingResponse);
    FinishRequest(0);
}

void TSslFtpClient::ProtAsync()
{
    // Remembered when sent, because SetProtLevel may change FProtLevel before the reply arrives;
    // the 200 confirms only the level that went out.
    FProtLevelSent = FProtLevel;
    IssueCommand(ftpProtAsync, ftpFctProt, QStringLiteral("PROT ") + FProtLevel, {200});
}

void TSslFtpClient::PbszAsync()
{
    IssueCommand(ftpPbszAsync, ftpFctPbsz, QStringLiteral("PBSZ ") + QString::number(FPBSZSize), {200});
}

void TSslFtpClient::CccAsync() { IssueCommand(ftpCccAsync, ftpFctCcc, QStringLiteral("CCC"), {200}); }

// True means that the step's end is taken care of here, either by a later TLS event or by the
// error just raised. False leaves the reply to the normal handling.
bool TSslFtpClient::HandleReplyExtension()
{
    if (FRequestResult != 0)
        return false;
    if (FFctPrv == ftpFctProt && FStatusCode == 200) {
        // An accepted "PROT C" turns data protection off again. Nothing has to be awaited, so the
        // step ends normally.
        FProtDataFlag = FProtLevelSent == QLatin1String("P");
        return false;
    }
    const bool authAccepted = FFctPrv == ftpFctAuth && (FStatusCode == 234 || FStatusCode == 334);
    const bool cccAccepted = FFctPrv == ftpFctCcc && FStatusCode == 200;
    if (!authAccepted && !cccAccepted)
        return false;
    if (authAccepted && ControlTlsActive()) {
        RaiseEngineError(QStringLiteral("! Ssl Renegotiation Not Supported"));
        return true;
    }
    try {
        if (authAccepted) {
            StartControlTls();
        } else {
            TriggerDisplay(QStringLiteral("! SSL shutdown control channel started"));
            StartControlTlsShutdown();
        }
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        TriggerDisplay(QStringLiteral("! Init SSL failed ") + message);
        // Cleared before FailStep, so that no follow-up request is left to run on a connection
        // whose TLS change failed.
        FNextRequest = nullptr;
        FailStep(QStringLiteral("550 ") + message);
    }
    return true;
}

std::shared_ptr<TlsContext> TSslFtpClient::Context()
{
    if (!FSslContext)
        FSslContext = std::make_shared<TlsContext>();
    return FSslContext;
}

// Must run before StartSslHandshake on that socket, as it supplies the context, server name,
// session cache and event handlers. The handlers look up the public events when they fire, so a
// caller may still assign those later.
void TSslFtpClient::SetupTlsSocket(TSslWSocket *socket, TlsCacheUse use)
{
    socket->SetSslContext(Context());
    // Data connections check the same name as the control connection, in active mode too.
    socket->SetSslServerName(FHostName);
    if (!FSessionCache)
        FSessionCache = std::make_shared<TlsSessionCache>();
    socket->SetSslSessionCache(FSessionCache, use);
    socket->OnSslVerifyPeer = [this](TSslWSocket *, int &ok, const TlsCertificateInfo &cert) {
        // Without a handler, ok keeps the value the socket passed in.
        if (OnSslVerifyPeer)
            OnSslVerifyPeer(this, ok, cert);
    };
    socket->OnSslHandshakeDone = [this](TSslWSocket *s, int error, const TlsCertificateInfo &cert, bool &disconnect) {
        HandleTlsHandshakeDone(s, error, cert, disconnect);
    };
}

void TSslFtpClient::StartControlTls()
{
    SetupTlsSocket(FControlSocket, TlsCacheUse::StoreNew);
    FControlSocket->StartSslHandshake();
}

void TSslFtpClient::StartControlTlsShutdown()
{
    // The flag and the callback are set before the shutdown starts, so that its completion and
    // AbortAsync both find them.
    FShutdownPending = true;
    FControlSocket->OnSslShutdownComplete = [this](TSslWSocket *, int error) { HandleTlsShutdownDone(error); };
    FControlSocket->SslShutdown();
}

bool TSslFtpClient::ControlTlsActive() const
{
    return FControlSocket->SslInUse();
}

void TSslFtpClient::HandleControlConnected(int error)
{
    TFtpClient::HandleControlConnected(error);
    // Tested after the inherited handler has dealt with the connection result, so a failed connect
    // starts no handshake.
    if (!FConnected || FSslType != sslTypeImplicit)
        return;
    try {
        StartControlTls();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        TriggerDisplay(QStringLiteral("! Init SSL failed ") + message);
        FNextRequest = nullptr;
        FailStep(QStringLiteral("550 ") + message);
        FControlSocket->Close();
        // Set last: a blocking call returns as soon as it sees ftpReady, and by then the request
        // has failed and the socket is closed.
        SetEngineState(ftpReady);
    }
}

void TSslFtpClient::HandleTlsHandshakeDone(TSslWSocket *socket, int error, const TlsCertificateInfo &cert,
                                           bool &disconnect)
{
    if (error) {
        FLastResponse = QStringLiteral("535 SSL handshake failed - ") + socket->SslHandshakeMessage();
        ShowLastReply();
        FStatusCode = FRequestResult = 535;
        NoteErrorMessage();
    } else {
        TriggerDisplay(QStringLiteral("! ") + socket->SslHandshakeMessage());
    }
    if (OnSslHandshakeDone) {
        // Called after failed handshakes too, with error non-zero. If the handler then sets
        // disconnect, the certificate message replaces the handshake message.
        OnSslHandshakeDone(this, error, cert, disconnect);
        if (disconnect) {
            FLastResponse = QStringLiteral("535 SSL certificate check failed");
            ShowLastReply();
            FStatusCode = FRequestResult = 535;
            NoteErrorMessage();
        }
    }
    if (socket == FDataSocket) {
        // A data connection ends through its replies and its close; a refused one must fail.
        if (error || disconnect)
            NoteTransferFault(FLastResponse);
        return;
    }
    // A refused handshake ends the step with its 535 on implicit TLS as well, before the close
    // it causes; a good implicit handshake leaves the step to the banner.
    if (FSslType != sslTypeImplicit || FState == ftpAbort || !FConnected || error || disconnect) {
        if (FRequestResult != 0)
            FNextRequest = nullptr;
        // After AUTH this ends the step either way: with 0 when the handshake was good, so that a
        // chained request can follow, or with 535 after FNextRequest was dropped.
        FinishRequest(FRequestResult);
    }
}

void TSslFtpClient::HandleTlsShutdownDone(int error)
{
    TriggerDisplay(QStringLiteral("! Control channel SSL shutdown complete"));
    FShutdownPending = false;
    FControlSocket->OnSslShutdownComplete = nullptr;
    // Zero and negative values leave FRequestResult as it was; only a positive error fails the CCC
    // step and becomes its status code.
    if (error > 0) {
        FStatusCode = FRequestResult = error;
        FLastResponse = QString::number(error) + QStringLiteral(" Bidirectional SSL shutdown failed");
        FNextRequest = nullptr;
        NoteErrorMessage();
    }
    FinishRequest(FRequestResult);
}

void TSslFtpClient::AbortAsync()
{
    // Detached before the inherited abort, so that a late shutdown completion cannot finish a
    // request that was already aborted.
    if (FShutdownPending) {
        FShutdownPending = false;
        FControlSocket->OnSslShutdownComplete = nullptr;
    }
    TFtpClient::AbortAsync();
}

void TSslFtpClient::StartDataTls()
{
    // A plain site's uploads stay plain; downloads follow the protection level alone.
    const bool upload = FRequestType == ftpPutAsync || FRequestType == ftpAppendAsync;
    // With PROT P accepted and sslTypeNone, a put or append stays plain while a download still
    // gets a handshake. Without the flag nothing is encrypted here.
    if (!FProtDataFlag || (upload && FSslType == sslTypeNone))
        return;
    SetupTlsSocket(FDataSocket, TlsCacheUse::Resume);
    try {
        FDataSocket->StartSslHandshake();
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        TriggerDisplay(QStringLiteral("! Init SSL failed ") + message);
        // The fault is noted before Abort closes the socket, so the transfer already carries its
        // 550 when the close is handled. The control connection stays open.
        NoteTransferFault(QStringLiteral("550 ") + message);
        FDataSocket->Abort();
    }
}
