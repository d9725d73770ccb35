// The request machine of the engine: construction, properties, the state and next-step
// setters, the command/reply cycle, the end of a step, the reading of replies and the local
// stream of a transfer.
#include "ftp/engine/OverbyteIcsFtpCli.h"

#include "ftp/engine/OverbyteIcsFtpCliInterpret.h"
#include "ftp/engine/OverbyteIcsFtpCliNames.h"
#include "ftp/engine/OverbyteIcsFtpCliZlib.h"
#include "platform/core/StrUtils.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <chrono>

// The default level is warning, so the debug traces below stay silent until logging rules switch
// this category on.
Q_LOGGING_CATEGORY(lcFtpEngine, "orvo.ftp.engine", QtWarningMsg)

TCustomFtpCli::TCustomFtpCli(QObject *owner) : QObject(owner)
{
    FClientIdStr = QStringLiteral("ORVO-FTP engine");
    FZlibWorkDir = QDir::tempPath() + u'/';
    FControlSocket = NewSocket();
    // The handlers hold a plain pointer to the engine. That is sound because the engine owns both
    // sockets and deletes them in its destructor.
    FControlSocket->OnDnsLookupDone = [this](TWSocket *, int error) { HandleDnsDone(error); };
    FControlSocket->OnSessionConnected = [this](TWSocket *, int error) { HandleControlConnected(error); };
    FControlSocket->OnDataAvailable = [this](TWSocket *, int error) { HandleControlData(error); };
    FControlSocket->OnSessionClosed = [this](TWSocket *, int error) { HandleControlClosed(error); };
    // The proxy's own explanation goes into the reply the connect failure reports.
    FControlSocket->OnSocksError = [this](TWSocket *, int, const QString &msg) { FLastResponse = msg; };
    FControlSocket->OnHttpTunnelError = [this](TWSocket *, int, const QString &msg) { FLastResponse = msg; };
    // Made at once and not at the first transfer: FinishRequest asks this socket for its state
    // without testing for null.
    FDataSocket = NewSocket();
}

TCustomFtpCli::~TCustomFtpCli()
{
    // Taking the sockets down can raise close and state events. The handlers go first, so that
    // neither the owner nor a partly destroyed engine is called from here.
    OnSessionClosed = nullptr;
    OnStateChange = nullptr;
    FControlSocket->OnSessionClosed = nullptr;
    ReleaseDataSocket();
    DropZlibFile();
    // Leaves a stream supplied by the caller alone; only a file the engine opened itself is
    // closed.
    ReleaseLocalStream();
    delete FDataSocket;
    delete FControlSocket;
}

// The sockets get no Qt parent, so whoever calls this must delete the result. Exceptions from
// socket events are led to HandleBgException, which can set canClose.
TSslWSocket *TCustomFtpCli::NewSocket()
{
    auto *socket = new TSslWSocket();
    socket->OnBgException = [this](TWSocket *, const std::exception &e, bool &canClose) { HandleBgException(e, canClose); };
    return socket;
}

// ---------------------------------------------------------------------------------------------
// Properties with rules

void TCustomFtpCli::SetDataPortRangeStart(unsigned value)
{
    // The value is unsigned, so the upper limit is the one to test. RaiseEngineError comes back
    // when OnError is set, so the return is needed to keep the old value.
    if (value > 65535) {
        RaiseEngineError(QStringLiteral("DataPortRangeStart must be in the range 0..65535"));
        return;
    }
    FDataPortRangeStart = value;
}

// Checks its own range but does not compare with the start, so the two ends can be set in either
// order.
void TCustomFtpCli::SetDataPortRangeEnd(unsigned value)
{
    if (value > 65535) {
        RaiseEngineError(QStringLiteral("DataPortRangeEnd must be in the range 0..65535"));
        return;
    }
    FDataPortRangeEnd = value;
}

void TCustomFtpCli::SetKeepAliveSecs(int value)
{
    if (value == FKeepAliveSecs)
        return;
    FKeepAliveSecs = value;
    if (value > 0) {
        FControlSocket->SetKeepAliveOnOff(wsKeepAliveOnCustom);
        FControlSocket->SetKeepAliveTime(value * 1000);
        // The interval is a fifth of the time in whole seconds: 30 gives 6000 ms and 12 gives 2000
        // ms. Below 10 it is fixed at one second, since the division would give 0 for values under
        // 5.
        FControlSocket->SetKeepAliveInterval(value >= 10 ? (value / 5) * 1000 : 1000);
    } else {
        // Zero and negative values hand the timing back to the system's own settings.
        FControlSocket->SetKeepAliveOnOff(wsKeepAliveOnSystem);
    }
}

// File name and caller's stream exclude each other: a name that is not empty clears FStreamFlag,
// and SetLocalStream clears the name. An empty name changes nothing about the stream.
void TCustomFtpCli::SetLocalFileName(const QString &value)
{
    FLocalFileName = value;
    if (!value.isEmpty())
        FStreamFlag = false;
}

void TCustomFtpCli::SetLocalStream(QIODevice *value)
{
    FLocalStream = value;
    // The flag marks the stream as the caller's property, and ReleaseLocalStream relies on it to
    // leave the stream alone. Passing null clears the flag but keeps the file name.
    FStreamFlag = value != nullptr;
    if (value)
        FLocalFileName.clear();
}

void TCustomFtpCli::SetShareMode(int value)
{
    switch (value) {
    case ftpShareCompat:
    case ftpShareExclusive:
    case ftpShareDenyWrite:
    case ftpShareDenyRead:
    case ftpShareDenyNone:
        FShareMode = static_cast<TFtpShareMode>(value);
        break;
    default:
        // A number outside the enumeration falls back to the exclusive mode instead of being
        // refused.
        FShareMode = ftpShareExclusive;
    }
}

// This class accepts sslTypeNone alone and stores nothing; any other value is refused through
// RaiseEngineError.
void TCustomFtpCli::SetSslType(TFtpCliSslType value)
{
    if (value != sslTypeNone)
        RaiseEngineError(QStringLiteral("SSL requires TSslFtpClient"));
}

// ---------------------------------------------------------------------------------------------
// State, refusals, display

void TCustomFtpCli::SetEngineState(TFtpState state)
{
    // Setting the same state again is silent, so OnStateChange reports real changes only.
    if (state == FState)
        return;
    qCDebug(lcFtpEngine) << "state change from" << FtpStateName(FState) << "to" << FtpStateName(state);
    // Stored before the handler is called, so a handler that asks for the state sees the new one.
    FState = state;
    if (OnStateChange)
        OnStateChange(this);
}

// Fills or empties one of three slots: FNext runs when the final reply arrives, FDoneAsync once
// that reply is settled, FNextRequest when a request ends with success. Without a name the slot is
// emptied. Replacing a slot destroys its old function, which is why the callers of a step run a
// copy.
void TCustomFtpCli::SetNextStep(TNextStep &slot, const char *name, TProc run)
{
    const char *what = &slot == &FNext ? "next:" : &slot == &FDoneAsync ? "next after the reply:" : "next request step:";
    qCDebug(lcFtpEngine).noquote() << what << (name ? name : "none");
    slot = name ? TNextStep{name, std::move(run)} : TNextStep{};
}

// Comes from a steady clock that ignores changes of the system time. The value has no relation to
// the date; use it for differences.
qint64 TCustomFtpCli::NowMsecs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Does more than answer: when the engine is busy it also raises the refusal, so a caller need not
// report the error again, but it must stop.
bool TCustomFtpCli::IsReadyForRequest()
{
    if (FState == ftpReady || FState == ftpInternalReady || FState == ftpPasvReady)
        return true;
    RaiseEngineError(QStringLiteral("FTP component not ready, state ") + FtpStateName(FState));
    return false;
}

// Reports a refusal in one of two ways: through OnError, after which it returns, or by throwing
// FtpException when no handler is set. Code after a call must therefore be ready to run and
// usually returns at once.
void TCustomFtpCli::RaiseEngineError(const QString &text)
{
    // A request refused while another one runs must leave the running one alone.
    if (FRequestDoneFlag) {
        FFctSet.Clear();
        FFctPrv = ftpFctNone;
        FLastResponse.clear();
        FErrorMessage.clear();
        SetNextStep(FNextRequest);
    }
    FRefusal = text;
    if (OnError) {
        QString message = text;
        OnError(this, message);
        return;
    }
    throw FtpException(text);
}

// Keeps the first message of a request, because later failures are often consequences of it.
// SetupCommandStep and AwaitReply clear the text for the next step.
void TCustomFtpCli::NoteErrorMessage()
{
    if (FErrorMessage.isEmpty())
        FErrorMessage = FLastResponse;
}

void TCustomFtpCli::TriggerDisplay(const QString &text)
{
    if (!OnDisplay)
        return;
    QString message = text;
    OnDisplay(this, message);
}

void TCustomFtpCli::WriteDebugLine(const QString &text) const
{
    qCDebug(lcFtpEngine).noquote() << text;
}

// Replaces the argument of commands that carry secrets, for display and logs: "pass abc" becomes
// "pass ****". The prefix includes the space, so a bare "PASS" is returned unchanged. The line
// that is sent is not affected.
QString TCustomFtpCli::MaskCommandLine(const QString &line)
{
    for (const char *verb : {"PASS ", "ACCT ", "SITE PSWD "}) {
        const QLatin1String prefix(verb);
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.left(prefix.size()) + QStringLiteral("****");
    }
    return line;
}

// ---------------------------------------------------------------------------------------------
// Commands and replies

void TCustomFtpCli::SetupCommandStep(TFtpRequest request, TFtpFct fct)
{
    // Inside a high-level request the type the caller started with is kept, since FinishRequest
    // reports that one at the end.
    if (!FHighLevelFlag)
        FRequestType = request;
    FFctPrv = fct;
    SetNextStep(FNext, "CheckReply", [this] { CheckReply(); });
    SetNextStep(FDoneAsync);
    // Marks a request as running; FinishRequest does nothing while this flag is true.
    FRequestDoneFlag = false;
    FRequestResult = 0;
    FErrorMessage.clear();
}

// The usual way to send a command: check that the engine is ready, arm the handling of the reply,
// then send. ok lists the reply codes that count as success, and doneAsync runs once the reply has
// been settled.
void TCustomFtpCli::IssueCommand(TFtpRequest request, TFtpFct fct, const QString &command, std::initializer_list<int> ok,
                                 const char *doneName, TProc doneAsync)
{
    WriteDebugLine(QStringLiteral("Start command, Req=") + RequestName(request) + QStringLiteral(" - ")
                   + MaskCommandLine(command));
    // These three may go out while another request is still waiting, so they skip the checks for
    // readiness and connection. The comparison is exact, in capitals.
    if (command != QLatin1String("ABOR") && command != QLatin1String("STAT") && command != QLatin1String("QUIT")) {
        if (!IsReadyForRequest()) {
            TriggerDisplay(QStringLiteral("Not ready for next command, Req=") + RequestName(request) + QStringLiteral(" - ")
                           + MaskCommandLine(command));
            return;
        }
        if (!FConnected) {
            RaiseEngineError(QStringLiteral("FTP component not connected"));
            return;
        }
    }
    // Must come before the sending. SendCommandLine can end the request on the spot, and
    // FinishRequest would ignore that end if the request were not yet marked as running.
    AwaitReply(request, fct, ok, doneName, std::move(doneAsync));
    SendCommandLine(command);
}

void TCustomFtpCli::AwaitReply(TFtpRequest request, TFtpFct fct, std::initializer_list<int> ok, const char *doneName,
                               TProc doneAsync)
{
    // Steps of a high-level request do not count as an overlap, because FinishRequest has set the
    // flag again before it starts the next one. In a true overlap FRequestType stays that of the
    // request being cut short.
    if (!FRequestDoneFlag) {
        // ABOR or QUIT sent while another request waits: that request is cut short.
        FInterrupted = true;
    } else if (!FHighLevelFlag) {
        FRequestType = request;
    }
    FFctPrv = fct;
    // An empty list is allowed and makes SettleReply accept every code below 500.
    FOkResponses.assign(ok.begin(), ok.end());
    FLastMultiResponse.clear();
    FRequestDoneFlag = false;
    FRequestResult = 0;
    SetNextStep(FNext, "CheckReply", [this] { CheckReply(); });
    SetNextStep(FDoneAsync, doneName, std::move(doneAsync));
    FErrorMessage.clear();
    FLocalWriteFailed = false;
    // Last, because OnStateChange can run inside this call and should find the steps and results
    // already prepared.
    SetEngineState(ftpWaitingResponse);
}

void TCustomFtpCli::SendCommandLine(const QString &commandLine)
{
    QString line = commandLine;
    // The word alone: the arguments may hold a password.
    FLastCommandVerb = line.section(u' ', 0, 0).toUpper();
    // The server may answer a passive command sent ahead before this one: that answer is
    // passed over (IsEarlierReply), the data port it names left unused.
    FPassiveAhead = TPassiveAhead::None;
    if (FRetrieveAhead.State != TRetrieveAhead::TState::None)
        DropRetrieveAhead();
    if (OnCommand)
        OnCommand(this, line);
    // A line break inside an argument would reach the server as a second command. The test stands
    // after OnCommand, so it covers the line exactly as it goes on to be encoded.
    if (FtpBreaksCommandLine(line)) {
        SetNextStep(FNextRequest);
        SetNextStep(FDoneAsync);
        FailStep(QStringLiteral("550 Command not sent: it holds a CR, LF or NUL character"));
        return;
    }
    bool utf8 = false;
    const QByteArray bytes = FtpEncodeCommandLine(line, NameCodePage(), &utf8) + "\r\n";
    // Names go as UTF-8 by the server's word, not the user's setting: it is asked to read them so.
    if (NameCodePage() == 65001 && FCodePage != 65001 && !FtpIsAscii(bytes))
        utf8 = true;
    // Noted when the command is sent, not when it is answered. From then on a server counts as
    // able to take UTF-8 only if the extension has been recorded from its reply.
    if (line == QLatin1String("FEAT"))
        FFeaturesAsked = true;
    if (line.compare(QLatin1String("OPTS UTF8 ON"), Qt::CaseInsensitive) == 0)
        FUtf8Asked = true;
    const bool utf8Taken = FSupportedExtensions.Has(ftpFeatUtf8) || !FFeaturesAsked;
    // The request for UTF-8 goes out once at most, since FUtf8Asked is set right away, whatever
    // the server answers.
    if (utf8 && !FUtf8Asked && utf8Taken && FControlSocket->State() == wsConnected) {
        // A name the code page cannot hold goes as UTF-8: a server that announced UTF8, or one
        // never asked (a transfer's own connection), is asked to read it so first. Its answer
        // comes ahead of the command's and is passed over.
        FUtf8Asked = true;
        TriggerDisplay(QStringLiteral("> OPTS UTF8 ON"));
        // Makes the extra answer countable. With nothing else open the count is 1 here and 2 after
        // the real command; the first final reply then finds two owed and is passed over, the
        // second finds one and is taken.
        ++FPendingReplies;
        HoldOrSendLine("OPTS UTF8 ON\r\n");
    }
    TriggerDisplay(QStringLiteral("> ") + MaskCommandLine(line));
    if (FControlSocket->State() == wsConnected) {
        ++FPendingReplies;
        // The session notes the line here and learns the outcome in SettleReply.
        FSession.Sent(line);
        HoldOrSendLine(bytes);
        return;
    }
    const bool quit = line == QLatin1String("QUIT");
    // Without a connection QUIT has nothing left to do and counts as success, while any other
    // command fails with 550.
    FStatusCode = quit ? 200 : 550;
    // Cleared before FinishRequest, because the success reported for QUIT would otherwise start
    // the next step of a chain on a closed connection.
    SetNextStep(FNextRequest);
    SetNextStep(FDoneAsync);
    FConnected = false;
    FRequestResult = FStatusCode;
    FLastResponse = QString::number(FStatusCode) + QStringLiteral(" not connected");
    if (quit) {
        FRequestResult = 0;
        FinishRequest(0);
    } else {
        NoteErrorMessage();
        FinishRequest(550);
    }
}

// Ends the running request from the engine's side, with a text and code in the form of a server
// reply, so the caller sees local and remote failures alike. An error message noted earlier in the
// request is kept.
void TCustomFtpCli::FailStep(const QString &text, int code)
{
    FLastResponse = text;
    FStatusCode = code;
    FRequestResult = code;
    NoteErrorMessage();
    FinishRequest(code);
}

void TCustomFtpCli::ShowLastReply()
{
    if (FLastResponse.contains(QLatin1String("Will attempt to restart")))
        TriggerDisplay(QStringLiteral("< DEBUG !"));
    TriggerDisplay(QStringLiteral("< ") + FLastResponse);
}

// The step that SetupCommandStep and AwaitReply put into FNext; ProcessReplyLine runs it when the
// awaited final reply is there.
void TCustomFtpCli::CheckReply()
{
    ShowLastReply();
    SettleReply();
}

// Turns a reply into a result and moves the request on. The order matters: the code is judged
// first, then a failed local write and an interruption may overrule success, and only a result
// that is still 0 is interpreted. After that either an extension, the FDoneAsync step or
// FinishRequest takes over.
void TCustomFtpCli::SettleReply()
{
    if (FOkResponses.empty()) {
        // Without a list a 450 still counts as success and a 550 does not.
        FRequestResult = FStatusCode < 500 ? 0 : FStatusCode;
    } else {
        // Starts from failure and lets a match clear it: with 225 and 226 accepted, 226 gives 0
        // and 250 stays 250.
        FRequestResult = FStatusCode;
        for (int code : FOkResponses) {
            if (code == FStatusCode) {
                FRequestResult = 0;
                break;
            }
        }
    }
    if (FRequestResult != 0)
        NoteErrorMessage();
    // 227 answers PASV on IPv4 and 229 answers EPSV on IPv6. The reply is kept separately because
    // FLastResponse is overwritten by the next line, while the data port it names is still needed.
    if (FPassive && FRequestResult == 0
        && ((FStatusCode == 227 && !ControlIsIPv6()) || (FStatusCode == 229 && ControlIsIPv6()))) {
        SetEngineState(ftpPasvReady);
        FPasvResponse = FLastResponse;
    }
    // The mode in use changes only after the server has agreed; until then FTransferMode is no
    // more than a wish.
    if (FFctPrv == ftpFctModeZ && FStatusCode == 200)
        FCurrTransMode = FTransferMode;
    // The server may report a complete transfer although the local side lost data, so its success
    // is turned into a failure.
    if (FRequestResult == 0 && FLocalWriteFailed) {
        FLastResponse = QStringLiteral("550 Error writing local file");
        FStatusCode = FRequestResult = 550;
        NoteErrorMessage();
    }
    // Placed before InterpretReply, so the answer to ABOR or QUIT is not read as the success of
    // the interrupted request. The message is assigned directly, replacing one noted earlier.
    if (FInterrupted) {
        // The request that ABOR or QUIT cut short has failed, whatever they were answered.
        FInterrupted = false;
        FErrorMessage = QStringLiteral("426 Operation aborted.");
        FStatusCode = FRequestResult = 426;
    }
    FSession.Answered(FRequestResult == 0);
    if (FRequestResult == 0)
        InterpretReply();
    // True means the extension has taken over the request, so this function must neither run the
    // next step nor finish it.
    if (HandleReplyExtension())
        return;
    if (FDoneAsync) {
        // A copy, because the step may fill FDoneAsync anew while it runs and would otherwise
        // destroy the function being executed.
        const TProc done = FDoneAsync.Run;
        done();
        return;
    }
    FinishRequest(FRequestResult);
}

// The single way out of a step. Success with a waiting FNextRequest leads to the next step and
// reports nothing; otherwise everything is closed and reset, and the end is reported later from
// the event loop.
void TCustomFtpCli::FinishRequest(int code)
{
    // Several paths can try to end the same request, such as a reply and a closing connection; the
    // first one counts.
    if (FRequestDoneFlag)
        return;
    FRequestDoneFlag = true;
    if (code == 0 && FNextRequest) {
        // The abort and passive states carry meaning into the next step and are not overwritten.
        if (FState != ftpAbort && FState != ftpPasvReady)
            SetEngineState(ftpInternalReady);
        const TProc next = FNextRequest.Run;
        next();
        return;
    }
    SetEngineState(ftpReady);
    ReleaseDataSocket();
    if (FDataSocket->State() != wsClosed)
        FDataSocket->Close();
    // An engine-owned local file is closed before the request's end is reported; a failed
    // transfer leaves no MODE Z work behind.
    if (code != 0)
        DropZlibFile();
    FinishLocalStream();
    // A high-level request may have saved the reply that matters to the caller; it replaces that
    // of the last step, which may be mere tidying up. A negative code means nothing was saved.
    if (FHighLevelFlag && FStatusCodeSave >= 0) {
        FLastResponse = FLastResponseSave;
        FStatusCode = FStatusCodeSave;
    }
    FHighLevelFlag = false;
    // A failed chain still has its next step here; left in place, it would run after the next
    // unrelated success.
    SetNextStep(FNextRequest);
    FInterrupted = false;
    FExpectedSize = -1;
    FLocalOffset = -1;
    // The request travels with its end, so that a request started before the end is
    // delivered never takes it for its own.
    const TFtpRequest request = FRequestType;
    const auto word = static_cast<quint16>(code & 0xFFFF);
    QPointer<TCustomFtpCli> self(this);
    // Counts ends that are queued but not yet delivered; the queued call takes its own off before
    // it runs the handler.
    ++FEndsPending;
    QMetaObject::invokeMethod(
        this, [self, request, word] {
            if (!self)
                return;
            --self->FEndsPending;
            self->HandleRequestDone(request, word);
        },
        Qt::QueuedConnection);
}

// Runs from the event loop after FinishRequest has returned, so a handler can start a new request
// without nesting inside the old one.
void TCustomFtpCli::HandleRequestDone(TFtpRequest request, quint16 code)
{
    if (OnRequestDone)
        OnRequestDone(this, request, code);
}

// ---------------------------------------------------------------------------------------------
// Receiving

void TCustomFtpCli::HandleControlData(int error)
{
    // Complete lines are taken out after each read, so what stays in the reader is an unfinished
    // line. No room left means that this line has outgrown the limit.
    const qint64 room = FReader.Room();
    if (room <= 0) {
        ControlProtocolFault(QStringLiteral("500 Reply line too long"));
        return;
    }
    char buffer[65536];
    const qint64 count = FControlSocket->Receive(buffer, qMin<qint64>(room, sizeof buffer));
    if (count <= 0)
        return;
    FReader.Feed(buffer, count);
    QPointer<TWSocket> socket(FControlSocket);
    // Tested on every turn, because handling a line can close the connection; lines still in the
    // reader are then not processed.
    while (FControlSocket->State() == wsConnected) {
        QByteArray raw;
        const TFtpReplyReader::TResult result = FReader.Next(raw);
        if (result == TFtpReplyReader::TResult::NeedMore)
            return;
        if (result == TFtpReplyReader::TResult::TooLong) {
            ControlProtocolFault(QStringLiteral("500 Reply line too long"));
            return;
        }
        if (result == TFtpReplyReader::TResult::HasNul) {
            ControlProtocolFault(QStringLiteral("500 Reply holds a NUL byte"));
            return;
        }
        ProcessReplyLine(raw, error);
    }
}

// Ends the connection when the server's data cannot be read as replies. Result and message are set
// first, so that the end of the request raised by the close finds them.
void TCustomFtpCli::ControlProtocolFault(const QString &text)
{
    FLastResponse = text;
    FStatusCode = 500;
    FRequestResult = 500;
    NoteErrorMessage();
    TriggerDisplay(QStringLiteral("! ") + text);
    // Drops the unread bytes, which can no longer be divided into lines reliably.
    FReader.Clear();
    // The close ends the request (HandleControlClosed).
    FControlSocket->Abort();
}

// Takes one line through the stages: decode and report it, use it as data if the command streams
// into a file, wait for the final line of the reply, then decide whom the reply belongs to. Only a
// final reply to the command now waiting reaches the switch on the state.
void TCustomFtpCli::ProcessReplyLine(const QByteArray &raw, int error)
{
    FLastResponse = FtpDecodeLine(raw, FCodePage, FOptions.Has(ftpAutoDetectCodePage));
    // Keeps the server's own words, since FLastResponse is also used for texts the engine makes
    // itself.
    FServerResponse = FLastResponse;
    FtpRememberReplyPath(raw, NameCodePage());
    // These commands deliver their listing inside the reply. It goes to the local stream, so it is
    // not collected in memory as well.
    const bool streaming = FState == ftpWaitingResponse
        && (FFctPrv == ftpFctSiteIndex || FFctPrv == ftpFctSiteCmlsd || FFctPrv == ftpFctXCmlsd);
    if (!streaming && FLastMultiResponse.size() < 65536)
        FLastMultiResponse += FLastResponse + QStringLiteral("\r\n");
    if (OnResponse)
        OnResponse(this);
    WriteDebugLine(QStringLiteral(">|") + FLastResponse + u'|');

    if (FState == ftpWaitingResponse && HandleCommandLine(raw))
        return;
    int code = 0;
    bool continued = false;
    // Sets the code early because HandleCommandLine needs it for the following lines: the facts of
    // an MLST reply are accepted only while the code is 250.
    if (!FTracker.InMultiLine() && FtpReplyNumber(FLastResponse, code, continued) && continued)
        FStatusCode = code; // the first line of a multi-line reply
    const TFtpReplyTracker::TKind kind = FTracker.Classify(FLastResponse, code);
    if (kind != TFtpReplyTracker::TKind::Final) {
        ShowLastReply();
        return;
    }
    // A final reply other than a preliminary one settles one command.
    const int owed = FPendingReplies;
    // A preliminary reply such as 150 leaves its command open, and the later 226 settles it. owed
    // holds the count from before, so it still includes the command being answered here.
    if (code < 100 || code >= 200)
        FPendingReplies = qMax(0, FPendingReplies - 1);
    if (FRetrieveWithdrawn) {
        // Nothing went since the withdrawn RETR: the reply is its own.
        ShowLastReply();
        if (code < 100 || code >= 200)
            SendHeldLines();
        return;
    }
    // Has to come before the state is looked at; otherwise the reply to an earlier command would
    // complete the one now waiting.
    if (IsEarlierReply(code, owed)) {
        ShowLastReply();
        return;
    }
    if (FRetrieveAhead.State == TRetrieveAhead::TState::Sent
        || FRetrieveAhead.State == TRetrieveAhead::TState::Taken) {
        KeepRetrieveAheadReply();
        return;
    }
    // The answer to a passive command sent in advance arrives while no request runs, so it is
    // stored instead of being treated as unexpected.
    if (FPassiveAhead == TPassiveAhead::Sent && FRequestDoneFlag && (code < 100 || code >= 200)) {
        KeepPassiveAhead(code);
        return;
    }
    switch (FState) {
    case ftpWaitingBanner:
        ShowLastReply();
        FStatusCode = code;
        // Any other greeting refuses the session. The code is recorded before the socket is
        // closed, so it is there when the close is handled.
        if (code != 220) {
            NoteErrorMessage();
            FRequestResult = code;
            FControlSocket->Close();
            return;
        }
        SetEngineState(ftpConnected);
        if (OnSessionConnected)
            OnSessionConnected(this, error);
        FinishRequest(0);
        return;
    case ftpWaitingResponse:
        FStatusCode = code;
        if (FFctPrv == ftpFctOpts && code / 100 == 2
            && FNewOpts.trimmed().compare(QLatin1String("UTF8 ON"), Qt::CaseInsensitive) == 0)
            FUtf8Accepted = true;
        // AwaitReply fills FNext before it enters this state, so an empty slot means that this
        // order was broken.
        if (!FNext) {
            RaiseEngineError(QStringLiteral("Program error: FNext is nil"));
            return;
        }
        {
            // A copy for the same reason as in SettleReply: the step may start another command,
            // which fills FNext anew.
            const TProc next = FNext.Run;
            next();
        }
        return;
    default:
        // No command waits in the remaining states, so the line is shown and has no further
        // effect.
        ShowLastReply();
    }
}

// Tells whether a reply belongs to an older command and is to be passed over. It also keeps the
// count of replies that may still trail in after an abort.
bool TCustomFtpCli::IsEarlierReply(int code, int owed)
{
    if (FLateReplies > 0) {
        // Replies come in order: a late one comes before any reply to a later command.
        const bool late = code == 225 || code == 226 || code == 250 || code == 425 || code == 426 || code == 451;
        if (late) {
            --FLateReplies;
            return true;
        }
        // A code that cannot end a transfer shows that the missing replies are not coming, so the
        // count is dropped and this reply is judged normally.
        FLateReplies = 0;
    }
    if (owed <= 1)
        return false;
    // ABOR that cuts a transfer short ends on its own reply, whether the transfer's reply came
    // before it (vsftpd, pyftpdlib: 426 then 226), comes after it or never comes.
    if (FInterrupted && FFctPrv == ftpFctAbortXfer && (code == 225 || code == 226)) {
        // With a transfer and its ABOR open, owed is 2. A 226 arriving first is taken as the end
        // of the abort, and one late reply is expected; a following 426 is then passed over.
        FLateReplies = owed - 1;
        FPendingReplies = 0;
        return false;
    }
    // It answers a command sent before the one now waiting.
    return true;
}

// Picks content out of single reply lines before the reply is complete. True means that the line
// was data, written to the local stream, and needs no further handling.
bool TCustomFtpCli::HandleCommandLine(const QByteArray &raw)
{
    if (FFctPrv == ftpFctFeat)
        FtpFeatLine(FLastResponse, FSupportedExtensions, FMLSTFacts, FLangSupport);
    // The facts line of an MLST reply is the one that begins with a space; the lines around it
    // begin with the code.
    if (FFctPrv == ftpFctMlst && FStatusCode == 250 && FLastResponse.size() > 4 && FLastResponse.startsWith(u' '))
        FRemFacts = Trim(FLastResponse);
    if (FFctPrv != ftpFctSiteIndex && FFctPrv != ftpFctSiteCmlsd && FFctPrv != ftpFctXCmlsd)
        return false;
    if (FLastResponse.startsWith(QLatin1String("200-")) || FLastResponse.startsWith(QLatin1String("250-"))) {
        int code = 0;
        // Returning true skips the call of Classify in ProcessReplyLine, so the tracker is told
        // here that a multi-line reply is open.
        FTracker.Classify(FLastResponse, code);
        // Removes the four characters of code and hyphen and writes the rest with its line end. A
        // failure is only noted, so the remaining lines are still read, and SettleReply turns the
        // result into 550.
        if (!WriteReceivedData(raw.constData() + 4, raw.size() - 4) || !WriteReceivedData("\r\n", 2)) {
            FLocalWriteFailed = true;
            TriggerDisplay(QStringLiteral("! Error writing local file"));
        }
        TriggerDisplay(QStringLiteral("< ") + FLastResponse);
        return true;
    }
    if (!FStreamFlag)
        FinishLocalStream();
    return false;
}

// ---------------------------------------------------------------------------------------------
// Local side

bool TCustomFtpCli::CreateLocalFile(QString &error)
{
    // Closes a file left from an earlier transfer before the new one is opened, which matters when
    // both have the same name.
    ReleaseLocalStream();
    auto file = std::make_unique<QFile>(FLocalFileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file->errorString();
        return false;
    }
    // FLocalStream only points at the file and FOwnedStream owns it. The pointer must be taken
    // before the move, which leaves file empty.
    FLocalStream = file.get();
    FOwnedStream = std::move(file);
    FStreamFlag = false;
    return true;
}

void TCustomFtpCli::FinishLocalStream()
{
    // Runs while the local stream is still open; the release after it would leave nothing to write
    // to.
    FinishZlibDownload();
    ReleaseLocalStream();
}

void TCustomFtpCli::ReleaseLocalStream()
{
    // A caller's stream stays open and in place, ready for whatever the caller does with it next.
    if (FStreamFlag)
        return;
    // Data still in buffers that cannot reach the disk is a failed write.
    if (auto *file = qobject_cast<QFileDevice *>(FOwnedStream.get()); file && file->isWritable() && !file->flush())
        NoteTransferFault(QStringLiteral("550 Error writing local file: ") + file->errorString());
    // Destroying the QFile closes it; the plain pointer is cleared with it so that nothing refers
    // to the closed file.
    FOwnedStream.reset();
    FLocalStream = nullptr;
}

// A short write counts as a failure. Without a local stream the data is dropped and reported as
// success, and an empty block succeeds as well.
bool TCustomFtpCli::WriteReceivedData(const char *data, qint64 count)
{
    if (!FLocalStream)
        return true;
    return count <= 0 || FLocalStream->write(data, count) == count;
}

bool TCustomFtpCli::ReportProgress()
{
    bool abort = false;
    // The position includes the part present before a resumed transfer: 1000 bytes received after
    // an offset of 5000 are reported as 6000.
    if (OnProgress64)
        OnProgress64(this, FByteCount + FResumeAt, abort);
    if (abort)
        AbortAsync();
    // False tells the caller that the handler asked to stop and that the abort has already been
    // started.
    return !abort;
}

// Derives the offset for resuming from the size of the local file, unless the request, an option
// or a caller's stream leaves it to the caller; then FResumeAt is not touched.
void TCustomFtpCli::PrepareResumeOffset()
{
    // A caller's stream stands where the caller set it: the caller gives the offset too.
    if (FRequestType == ftpRestPutAsync || FRequestType == ftpRestartPutAsync || FOptions.Has(ftpNoAutoResumeAt)
        || FStreamFlag)
        return;
    QFileInfo info(FLocalFileName);
    // A missing file or an empty name gives -1, which differs from the 0 of an existing empty
    // file; a file of 2048 bytes gives 2048.
    FResumeAt = !FLocalFileName.isEmpty() && info.exists() ? info.size() : -1;
}
