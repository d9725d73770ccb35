// The RETR sent ahead: in a folder moved file after file, the next file's RETR goes as soon as
// the passive reply sent ahead is in, so that the server opens and sends that file while the
// caller settles the last one. Until a download of that name takes it, its bytes wait unread in
// the data socket and its replies are kept; any other command drops it and goes once the server
// has ended that transfer.
#include "ftp/engine/OverbyteIcsFtpCli.h"

#include "ftp/engine/OverbyteIcsFtpCliNames.h"

#include <algorithm>
#include <utility>

namespace {

// A server may give up on a data connection left unread for long.
constexpr qint64 RetrieveAheadLifeMs = 5000;

} // namespace

bool TCustomFtpCli::CanRetrieveAhead(const QString &AName) const
{
    // Only a plain binary stream goes ahead: other settings have the download set the session
    // up first, or its data connection needs a handshake of its own.
    return !AName.isEmpty() && !FtpBreaksCommandLine(AName) && FBinary && FSession.TypeIs(true) && !ModeZActive()
        && !DownloadsProtected() && FConnectionType == ftpDirect;
}

void TCustomFtpCli::StartRetrieveAhead()
{
    const QString name = FRetrieveAhead.Name;
    FRetrieveAhead = {};
    QString address;
    quint16 port = 0;
    if (!CanRetrieveAhead(name) || !FRequestDoneFlag || FState != ftpReady || FControlSocket->State() != wsConnected
        || !ParsePasvReply(address, port))
        return;
    ReleaseDataSocket();
    FDataSocket->Close();
    PrepareDownloadDataSocket(port, address);
    FDataSocket->OnSessionConnected = [this](TWSocket *, int error) {
        FRetrieveAhead.Connected = error == 0;
        FRetrieveAhead.ConnectError = error;
    };
    // A handler that reads nothing holds the bytes in the socket until the download takes them.
    FDataSocket->OnDataAvailable = [](TWSocket *, int) {};
    FDataSocket->OnSessionClosed = [this](TWSocket *, int error) {
        FRetrieveAhead.Closed = true;
        FRetrieveAhead.CloseError = error;
    };
    try {
        FDataSocket->Connect();
    } catch (const ESocketException &) {
        ReleaseDataSocket();
        FDataSocket->Close();
        return;
    }
    SendCommandLine(QStringLiteral("RETR ") + name);
    FRetrieveAhead.State = TRetrieveAhead::TState::Sent;
    FRetrieveAhead.Name = name;
    FRetrieveAhead.Age.start();
}

void TCustomFtpCli::KeepRetrieveAheadReply()
{
    FRetrieveAhead.Replies.append(FLastResponse);
}

bool TCustomFtpCli::TakeRetrieveAheadPort()
{
    if (FRetrieveAhead.State != TRetrieveAhead::TState::Sent)
        return false;
    const bool serves = FRequestType == ftpGetAsync && FHostFileName == FRetrieveAhead.Name && FResumeAt == 0
        && FLocalOffset < 0 && FBinary && !FDisplayFileFlag && FRetrieveAhead.Age.elapsed() <= RetrieveAheadLifeMs;
    if (!serves)
        return false;
    FRetrieveAhead.State = TRetrieveAhead::TState::Taken;
    // The passive reply the RETR went on ends this step, as its own would.
    AwaitReply(ftpPortAsync, ftpFctPort, {200, 227, 229});
    FLastResponse = FPasvResponse;
    FStatusCode = FPasvResponse.left(3).toInt();
    SettleReply();
    return true;
}

void TCustomFtpCli::ResumeRetrieveAhead()
{
    const TRetrieveAhead ahead = FRetrieveAhead;
    FRetrieveAhead = {};
    TriggerDisplay(QStringLiteral("! The RETR sent ahead serves this transfer"));
    SetEngineState(ftpWaitingResponse);
    SetNextStep(FNext, "DownloadPreliminaryReply", [this] { DownloadPreliminaryReply(); });
    if (ahead.ConnectError != 0) {
        DataConnected(false, ahead.ConnectError);
        return;
    }
    if (ahead.Connected)
        DataConnected(false, 0);
    else
        FDataSocket->OnSessionConnected = [this](TWSocket *, int error) { DataConnected(false, error); };
    for (const QString &reply : ahead.Replies) {
        FLastResponse = reply;
        FStatusCode = reply.left(3).toInt();
        const TProc next = FNext.Run;
        next();
        if (FRequestDoneFlag || FState != ftpWaitingResponse)
            return;
    }
    if (ahead.Closed)
        DownloadClosed(ahead.CloseError);
}

void TCustomFtpCli::DropRetrieveAhead()
{
    const bool sent = FRetrieveAhead.State == TRetrieveAhead::TState::Sent
        || FRetrieveAhead.State == TRetrieveAhead::TState::Taken;
    const QStringList replies = FRetrieveAhead.Replies;
    FRetrieveAhead = {};
    if (!sent)
        return;
    TriggerDisplay(QStringLiteral("! The RETR sent ahead is not wanted: its data connection is closed"));
    ReleaseDataSocket();
    FDataSocket->Close();
    const bool ended = std::any_of(replies.begin(), replies.end(), [](const QString &AReply) {
        const int code = AReply.left(3).toInt();
        return code < 100 || code >= 200;
    });
    FRetrieveWithdrawn = !ended && FControlSocket->State() == wsConnected;
}

void TCustomFtpCli::ForgetRetrieveAhead()
{
    DropRetrieveAhead();
    FRetrieveWithdrawn = false;
    FHeldLines.clear();
}

void TCustomFtpCli::HoldOrSendLine(const QByteArray &line)
{
    if (FRetrieveWithdrawn)
        FHeldLines.append(line);
    else
        FControlSocket->SendStr(line);
}

void TCustomFtpCli::SendHeldLines()
{
    FRetrieveWithdrawn = false;
    const QList<QByteArray> lines = std::exchange(FHeldLines, {});
    for (const QByteArray &line : lines)
        FControlSocket->SendStr(line);
}
