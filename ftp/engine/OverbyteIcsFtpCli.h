#pragma once
// TCustomFtpCli: the asynchronous FTP client engine. One control connection, one data
// connection, one request at a time. A request is started by an ...Async operation, which
// returns at once; the protocol work runs from socket events on the thread that created the
// engine, and every request that was accepted ends with exactly one OnRequestDone, posted so
// that it runs after the event that ended the request. A request that cannot start makes no
// OnRequestDone: it fires OnError when a handler is set, else raises FtpException.
//
// The engine lives on the thread that created it: call it, and pump its events, from that
// thread only. Never delete it inside one of its own events (use deleteLater()).
//
// Files of the engine:
//   OverbyteIcsFtpCli.cpp           construction, properties, the request machine, replies read
//   OverbyteIcsFtpCliConnect.cpp    the control connection: lookup, connect, close, QUIT, abort
//   OverbyteIcsFtpCliCommands.cpp   the single-command requests and InterpretReply
//   OverbyteIcsFtpCliComposite.cpp  the composite requests and their sequencer
//   OverbyteIcsFtpCliData.cpp       the data connection: the Port step, set-up, accept, statistics
//   OverbyteIcsFtpCliTransfer.cpp   downloads, listings and uploads
//   OverbyteIcsFtpCliZlib.*         MODE Z
//   OverbyteIcsFtpCliReply.*        cutting and classifying reply lines
//   OverbyteIcsFtpCliSession.*      the type and folder the session is known to hold
//   OverbyteIcsFtpCliInterpret.*    reading results out of reply lines
//   OverbyteIcsFtpCliPasv.*         passive replies and the data connection's texts
//   OverbyteIcsFtpCliTypes.*        enumerations, sets, names
//   OverbyteIcsFtpCliOtp*           one-time passwords
//   OverbyteIcsFtpCliSync.*         TFtpClient: blocking calls
//   OverbyteIcsFtpCliSsl.*          TSslFtpClient: FTPS
#include "ftp/engine/OverbyteIcsFtpCliLineEnds.h"
#include "ftp/engine/OverbyteIcsFtpCliReply.h"
#include "ftp/engine/OverbyteIcsFtpCliSession.h"
#include "ftp/engine/OverbyteIcsFtpCliTypes.h"
#include "platform/core/DateTime.h"
#include "platform/net/SslWSocket.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TFtpZlibFile;

class TCustomFtpCli : public QObject
{
public:
    using TFtpDisplay = std::function<void(TCustomFtpCli *Sender, QString &Msg)>;
    using TFtpCommand = std::function<void(TCustomFtpCli *Sender, QString &Cmd)>;
    using TNotifyEvent = std::function<void(TCustomFtpCli *Sender)>;
    using TSessionEvent = std::function<void(TCustomFtpCli *Sender, int ErrCode)>;
    using TFtpRequestDone = std::function<void(TCustomFtpCli *Sender, TFtpRequest RqType, quint16 ErrCode)>;
    using TFtpReadyToTransmit = std::function<void(TCustomFtpCli *Sender, bool &Cancel)>;
    using TFtpProgress64 = std::function<void(TCustomFtpCli *Sender, qint64 Count, bool &Abort)>;
    using TBgExceptionEvent = std::function<void(TCustomFtpCli *Sender, const std::exception &E, bool &CanClose)>;
    using TZlibProgress = std::function<void(TCustomFtpCli *Sender, qint64 Count, bool &Cancel)>;

    explicit TCustomFtpCli(QObject *owner = nullptr);
    ~TCustomFtpCli() override;

    // --- Events ---
    TFtpDisplay OnDisplay;
    TFtpDisplay OnDisplayFile;
    /// Refusals of requests that cannot start; without a handler they raise FtpException.
    TFtpDisplay OnError;
    /// May rewrite the command line before it is sent.
    TFtpCommand OnCommand;
    /// Every reply line received.
    TNotifyEvent OnResponse;
    TSessionEvent OnSessionConnected;
    TSessionEvent OnSessionClosed;
    TNotifyEvent OnStateChange;
    TFtpRequestDone OnRequestDone;
    TFtpReadyToTransmit OnReadyToTransmit;
    TFtpProgress64 OnProgress64;
    TBgExceptionEvent OnBgException;
    /// Progress of MODE Z inflating and deflating.
    TZlibProgress OnZlibProgress;

    /// Text appended to LIST ("-al" for new sites).
    QString ListParam;
    /// Uploads send "STOU" without a file name instead of STOR.
    bool StoreUnique = false;

    // --- Connection ---
    const QString &HostName() const { return FHostName; }
    void SetHostName(const QString &value) { FHostName = value; }
    const QString &Port() const { return FPort; }
    void SetPort(const QString &value) { FPort = value; }
    TSocketFamily SocketFamily() const { return FSocketFamily; }
    void SetSocketFamily(TSocketFamily value) { FSocketFamily = value; }
    /// 0 is the system ANSI code page (Windows-1252); writing 1252 stores 0; 65001 is UTF-8.
    unsigned CodePage() const { return FCodePage; }
    void SetCodePage(unsigned value) { FCodePage = value == 1252 ? 0 : value; }
    /// The code page of the names sent on this connection: UTF-8 once the server has announced
    /// UTF8 (FEAT) or accepted "OPTS UTF8 ON", else CodePage. A server that takes UTF-8 would
    /// otherwise store a name that fits the code page in its bytes, beside UTF-8 ones.
    unsigned NameCodePage() const
    {
        return FSupportedExtensions.Has(ftpFeatUtf8) || FUtf8Accepted ? 65001 : FCodePage;
    }
    /// FEAT went out on this connection: the extensions tell what the server takes.
    bool FeaturesAsked() const { return FFeaturesAsked; }
    /// "OPTS UTF8 ON" went out on this connection, answered or not.
    bool Utf8Asked() const { return FUtf8Asked; }
    unsigned DataPortRangeStart() const { return FDataPortRangeStart; }
    void SetDataPortRangeStart(unsigned value);
    unsigned DataPortRangeEnd() const { return FDataPortRangeEnd; }
    void SetDataPortRangeEnd(unsigned value);
    const QString &ExternalIPv4() const { return FExternalIPv4; }
    void SetExternalIPv4(const QString &value) { FExternalIPv4 = value; }
    const QString &LocalAddr() const { return FLocalAddr; }
    void SetLocalAddr(const QString &value) { FLocalAddr = value; }
    const QString &LocalAddr6() const { return FLocalAddr6; }
    void SetLocalAddr6(const QString &value) { FLocalAddr6 = value; }
    TFtpConnectionType ConnectionType() const { return FConnectionType; }
    void SetConnectionType(TFtpConnectionType value) { FConnectionType = value; }
    const QString &ProxyServer() const { return FProxyServer; }
    void SetProxyServer(const QString &value) { FProxyServer = value; }
    const QString &ProxyPort() const { return FProxyPort; }
    void SetProxyPort(const QString &value) { FProxyPort = value; }
    const QString &SocksServer() const { return FSocksServer; }
    void SetSocksServer(const QString &value) { FSocksServer = value; }
    const QString &SocksPort() const { return FSocksPort; }
    void SetSocksPort(const QString &value) { FSocksPort = value; }
    const QString &SocksUserCode() const { return FSocksUserCode; }
    void SetSocksUserCode(const QString &value) { FSocksUserCode = value; }
    const QString &SocksPassword() const { return FSocksPassword; }
    void SetSocksPassword(const QString &value) { FSocksPassword = value; }
    const QString &HttpTunnelServer() const { return FHttpTunnelServer; }
    void SetHttpTunnelServer(const QString &value) { FHttpTunnelServer = value; }
    const QString &HttpTunnelPort() const { return FHttpTunnelPort; }
    void SetHttpTunnelPort(const QString &value) { FHttpTunnelPort = value; }
    const QString &HttpTunnelUserCode() const { return FHttpTunnelUserCode; }
    void SetHttpTunnelUserCode(const QString &value) { FHttpTunnelUserCode = value; }
    const QString &HttpTunnelPassword() const { return FHttpTunnelPassword; }
    void SetHttpTunnelPassword(const QString &value) { FHttpTunnelPassword = value; }
    THttpTunnelAuthType HttpTunnelAuthType() const { return FHttpTunnelAuthType; }
    void SetHttpTunnelAuthType(THttpTunnelAuthType value) { FHttpTunnelAuthType = value; }
    /// Seconds of TCP keep-alive on the control connection; 0 is the system's keep-alive.
    int KeepAliveSecs() const { return FKeepAliveSecs; }
    void SetKeepAliveSecs(int value);
    TSocketErrs SocketErrs() const { return FSocketErrs; }
    void SetSocketErrs(TSocketErrs value) { FSocketErrs = value; }

    // --- Login and arguments ---
    const QString &UserName() const { return FUserName; }
    void SetUserName(const QString &value) { FUserName = value; }
    const QString &PassWord() const { return FPassWord; }
    void SetPassWord(const QString &value) { FPassWord = value; }
    const QString &Account() const { return FAccount; }
    void SetAccount(const QString &value) { FAccount = value; }
    const QString &HostDirName() const { return FHostDirName; }
    void SetHostDirName(const QString &value) { FHostDirName = value; }
    /// The type and working folder this connection's accepted TYPE and CWD have set.
    const TFtpSessionState &Session() const { return FSession; }
    const QString &HostFileName() const { return FHostFileName; }
    void SetHostFileName(const QString &value) { FHostFileName = value; }
    /// Local file of a transfer; also the raw line of QuoteAsync and the new name of RNTO
    /// (callers rely on both).
    /// A non-empty value makes the engine open and own the local stream of the next transfer.
    const QString &LocalFileName() const { return FLocalFileName; }
    void SetLocalFileName(const QString &value);
    /// A caller-owned stream for a transfer; setting one clears LocalFileName.
    QIODevice *LocalStream() const { return FLocalStream; }
    void SetLocalStream(QIODevice *value);
    bool DisplayFileFlag() const { return FDisplayFileFlag; }
    void SetDisplayFileFlag(bool value) { FDisplayFileFlag = value; }
    TFtpDisplayFileMode DisplayFileMode() const { return FDisplayFileMode; }
    void SetDisplayFileMode(int value) { FDisplayFileMode = value == ftpBinary ? ftpBinary : ftpLineByLine; }
    bool Binary() const { return FBinary; }
    void SetBinary(bool value) { FBinary = value; }
    /// Kept for the callers; Linux has no share flags on open files.
    TFtpShareMode ShareMode() const { return FShareMode; }
    void SetShareMode(int value);
    bool Passive() const { return FPassive; }
    void SetPassive(bool value) { FPassive = value; }
    TFtpOptions Options() const { return FOptions; }
    void SetOptions(const TFtpOptions &value) { FOptions = value; }
    const QString &NewOpts() const { return FNewOpts; }
    void SetNewOpts(const QString &value) { FNewOpts = value; }
    TFtpTransMode TransferMode() const { return FTransferMode; }
    void SetTransferMode(TFtpTransMode value) { FTransferMode = value; }
    unsigned CloseEndSecs() const { return FCloseEndSecs; }
    void SetCloseEndSecs(unsigned value) { FCloseEndSecs = value; }
    int BandwidthLimit() const { return FBandwidthLimit; }
    void SetBandwidthLimit(int value) { FBandwidthLimit = value; }
    int BandwidthSampling() const { return FBandwidthSampling; }
    void SetBandwidthSampling(int value) { FBandwidthSampling = value; }
    // Minimum buffers of the data socket: raised to, never set below the system's own growth.
    int DataSocketSndBufSize() const { return FDataSocketSndBufSize; }
    void SetDataSocketSndBufSize(int value) { FDataSocketSndBufSize = qMax(value, 65536); }
    int DataSocketRcvBufSize() const { return FDataSocketRcvBufSize; }
    void SetDataSocketRcvBufSize(int value) { FDataSocketRcvBufSize = qMax(value, 65536); }
    const QString &Language() const { return FLanguage; }
    void SetLanguage(const QString &value) { FLanguage = value; }
    const QString &ClientIdStr() const { return FClientIdStr; }
    void SetClientIdStr(const QString &value) { FClientIdStr = value; }
    const QString &ZlibWorkDir() const { return FZlibWorkDir; }
    void SetZlibWorkDir(const QString &value) { FZlibWorkDir = value; }
    qint64 PosStart() const { return FPosStart; }
    void SetPosStart(qint64 value) { FPosStart = value; }
    qint64 PosEnd() const { return FPosEnd; }
    void SetPosEnd(qint64 value) { FPosEnd = value; }
    qint64 ResumeAt() const { return FResumeAt; }
    void SetResumeAt(qint64 value) { FResumeAt = value; }
    /// The size of the remote file (from SIZE), -1 when unknown: a binary download that ends
    /// with another size fails with 426. Each request's end sets it back to -1.
    qint64 ExpectedSize() const { return FExpectedSize; }
    void SetExpectedSize(qint64 value) { FExpectedSize = value; }
    /// The bytes of the last download when that count, against the expected size, was all that
    /// failed it (the server said done, every byte was written); -1 otherwise.
    qint64 CountBesideExpected() const { return FXfer.ServerSaidDone ? FXfer.CountBesideExpected : -1; }
    /// The last download came as text (type A, line ends converted) and held a NUL byte: no text.
    bool TextHeldNul() const { return FXfer.TextHeldNul; }
    /// Where the next download goes in the existing LocalFileName: written from this offset on,
    /// the rest of the file as it is (nothing truncated); the server's offset is the caller's
    /// (REST). -1 (the default, and after each request's end) opens the file as usual.
    qint64 LocalOffset() const { return FLocalOffset; }
    void SetLocalOffset(qint64 value) { FLocalOffset = value; }
    TDateTime RemFileDT() const { return FRemFileDT; }
    void SetRemFileDT(TDateTime value) { FRemFileDT = value; }
    /// The base engine has no TLS: it accepts sslTypeNone only.
    TFtpCliSslType SslType() const { return FSslType; }
    virtual void SetSslType(TFtpCliSslType value);
    /// Stops the blocking calls' waits (see TFtpClient).
    bool Terminated() const { return FTerminated; }
    void SetTerminated(bool value) { FTerminated = value; }

    // --- Results ---
    const QString &LastResponse() const { return FLastResponse; }
    /// The last line the server sent; LastResponse is another text where our side failed a request.
    const QString &ServerResponse() const { return FServerResponse; }
    const QString &LastMultiResponse() const { return FLastMultiResponse; }
    const QString &ErrorMessage() const { return FErrorMessage; }
    int StatusCode() const { return FStatusCode; }
    /// A failure on the local side after the request ended (a file that could not be put in
    /// place): the text, starting with its code, becomes the last response.
    void NoteLocalFault(const QString &text);
    /// The caller's own text in place of the last reply, whose code stays (a login that cannot
    /// go on without a password).
    void NoteOwnResponse(const QString &text) { FLastResponse = text; }
    TFtpState State() const { return FState; }
    TFtpRequest RequestType() const { return FRequestType; }
    /// True while the control socket is not closed.
    bool Connected() const { return FControlSocket && FControlSocket->State() != wsClosed; }
    TSslWSocket *ControlSocket() const { return FControlSocket; }
    TSslWSocket *DataSocket() const { return FDataSocket; }
    const QString &DnsResult() const { return FDnsResult; }
    QString AddrResolvedStr() const { return FControlSocket ? FControlSocket->AddrResolvedStr() : QString(); }
    const QString &DirResult() const { return FDirResult; }
    qint64 SizeResult() const { return FSizeResult; }
    qint64 ByteCount() const { return FByteCount; }
    const QString &MLSTFacts() const { return FMLSTFacts; }
    const QString &RemFacts() const { return FRemFacts; }
    TFtpExtensions SupportedExtensions() const { return FSupportedExtensions; }
    const QString &LangSupport() const { return FLangSupport; }
    const QString &Md5Result() const { return FMd5Result; }
    const QString &CrcResult() const { return FCrcResult; }
    qint64 DurationMsecs() const { return FDurationMsecs; }
    qint64 StartTick() const { return FStartTime; }

    // --- Requests (connection, OverbyteIcsFtpCliConnect.cpp) ---
    virtual void OpenAsync();
    virtual void QuitAsync();
    /// Drops both connections at once; a running request ends with 426.
    virtual void AbortAsync();

    // --- Single commands (OverbyteIcsFtpCliCommands.cpp) ---
    virtual void UserAsync();
    virtual void PassAsync();
    virtual void AcctAsync();
    virtual void CwdAsync();
    virtual void PwdAsync();
    virtual void CDupAsync();
    virtual void MkdAsync();
    virtual void RmdAsync();
    virtual void DeleAsync();
    virtual void RenFromAsync();
    virtual void RenToAsync();
    virtual void SystAsync();
    virtual void SizeAsync();
    virtual void TypeSetAsync();
    virtual void TypeBinaryAsync();
    virtual void TypeAsciiAsync();
    virtual void QuoteAsync();
    /// Sends ABOR even while another request runs; that request then ends with 426 once the
    /// reply to ABOR has come.
    virtual void AbortXferAsync();
    virtual void RestAsync();
    virtual void MlstAsync();
    virtual void FeatAsync();
    virtual void MdtmAsync();
    virtual void MdtmyyAsync();
    virtual void MfmtAsync();
    virtual void Md5Async();
    virtual void XMd5Async();
    virtual void XCrcAsync();
    virtual void OptsAsync();
    virtual void ModeZAsync();
    virtual void ClntAsync();
    virtual void AlloAsync();
    virtual void CombAsync();
    virtual void SitePaswdAsync();
    virtual void SiteExecAsync();
    virtual void SiteIndexAsync();
    virtual void SiteZoneAsync();
    virtual void SiteMsgAsync();
    virtual void SiteCmlsdAsync();
    virtual void XCmlsdAsync();
    virtual void ReinAsync();
    virtual void HostAsync();
    virtual void LangAsync();
    /// TLS commands: refused by the base engine (TSslFtpClient replaces them).
    virtual void AuthAsync();
    virtual void ProtAsync();
    virtual void PbszAsync();
    virtual void CccAsync();

    // --- Composite requests (OverbyteIcsFtpCliComposite.cpp) ---
    virtual void ConnectAsync();
    virtual void ConnectHostAsync();
    virtual void ConnectFeatAsync();
    virtual void ConnectFeatHostAsync();
    virtual void ReceiveAsync();
    virtual void GetAsync();
    virtual void RestGetAsync();
    virtual void RestartGetAsync();
    virtual void PutAsync();
    virtual void RestPutAsync();
    virtual void RestartPutAsync();
    virtual void TransmitAsync();
    virtual void AppendAsync();
    virtual void AppendFileAsync();
    virtual void DirAsync();
    virtual void DirectoryAsync();
    virtual void LsAsync();
    virtual void ListAsync();
    virtual void MlsdAsync();
    virtual void SiteDmlsdAsync();
    virtual void XDmlsdAsync();
    virtual void SystemAsync();
    virtual void AuthenticateSslAsync();
    virtual void MkdirAsync();
    virtual void RmdirAsync();
    virtual void DeleteAsync();
    virtual void DoQuoteAsync();
    virtual void RenameAsync();
    virtual void RenAsync();
    virtual void FileSizeAsync();

    // --- Data-connection steps (PortAsync: OverbyteIcsFtpCliData.cpp, the others:
    // OverbyteIcsFtpCliTransfer.cpp) ---
    virtual void PortAsync();
    /// Sends the passive command (PASV, EPSV over IPv6) of the next transfer now, while no request
    /// runs: the server opens its data port while the caller settles the last file. The next
    /// passive Port step takes that answer instead of asking again; any other command sent first
    /// drops it. False, with nothing sent, unless the engine is passive, connected and idle with
    /// no reply owed.
    /// With ANextRetrieve, the name of the next file to download in the session's folder, the
    /// RETR of that file goes as soon as the passive reply is in (over a direct connection, in
    /// binary, data unprotected and uncompressed): its bytes wait in the data socket until a
    /// plain GetAsync of that name takes them. Any other request drops it.
    bool SendPassiveAhead(const QString &ANextRetrieve = QString());
    /// The passive command sent ahead with a file to retrieve is still unanswered.
    bool RetrieveAheadAwaitsPassive() const;
    virtual void ExecGetAsync();
    virtual void ExecPutAsync();
    virtual void ExecAppendAsync();
    virtual void ExecDirAsync();
    virtual void ExecLsAsync();
    virtual void ExecMlsdAsync();
    virtual void ExecSiteDmlsdAsync();
    virtual void ExecXDmlsdAsync();

protected:
    using TProc = std::function<void()>;

    /// A step of a request with its name, so that the code and the debug log say what runs next.
    struct TNextStep
    {
        const char *Name = nullptr;
        TProc Run;
        explicit operator bool() const { return static_cast<bool>(Run); }
    };

    // --- The request machine (OverbyteIcsFtpCli.cpp) ---
    /// The one state setter: logs the transition and fires OnStateChange on a change.
    void SetEngineState(TFtpState state);
    /// The one way to set what runs next (FNext, FDoneAsync or FNextRequest), logged as
    /// "next: <Name>" with the state changes. Without a name the slot is cleared.
    void SetNextStep(TNextStep &slot, const char *name = nullptr, TProc run = {});
    /// Milliseconds of a steady clock, for transfer times.
    static qint64 NowMsecs();
    /// Ready in ftpReady, ftpInternalReady and ftpPasvReady; else the error report.
    bool IsReadyForRequest();
    /// Refuses a request: clears the pending functions and the last texts, then OnError or
    /// FtpException. Never an OnRequestDone.
    void RaiseEngineError(const QString &text);
    void NoteErrorMessage();
    /// Sends one command of a request and waits for its reply; Ok lists the accepted codes
    /// (empty: any code below 500). DoneAsync replaces the end of the step.
    /// Fct is noted as the last function once the command is accepted.
    void IssueCommand(TFtpRequest request, TFtpFct fct, const QString &command, std::initializer_list<int> ok,
                      const char *doneName = nullptr, TProc doneAsync = {});
    /// IssueCommand's step without its command: the reply to a command sent before ends it.
    void AwaitReply(TFtpRequest request, TFtpFct fct, std::initializer_list<int> ok, const char *doneName = nullptr,
                    TProc doneAsync = {});
    /// The one place where command lines go out: refuses CR, LF and NUL (the step then ends
    /// with 550 and nothing is sent), masks secrets in what is displayed, counts the replies
    /// the server owes.
    virtual void SendCommandLine(const QString &line);
    void ShowLastReply();
    /// Checks the final line of a reply against the accepted codes, then ends the step.
    void CheckReply();
    /// CheckReply on a reply shown already.
    void SettleReply();
    /// Steps of CheckReply that a TLS engine extends; true when it took over the step's end.
    virtual bool HandleReplyExtension() { return false; }
    /// Reads results out of a successful reply (SIZE, MDTM, PWD ...; OverbyteIcsFtpCliCommands.cpp).
    void InterpretReply();
    /// Ends the current step once: the next step of a composite request, or the request's end.
    void FinishRequest(int code);
    /// Ends the step as a local failure with code 550 and a text.
    void FailStep(const QString &text, int code = 550);
    /// Delivers a request's end (queued: never from inside the event that ended it).
    virtual void HandleRequestDone(TFtpRequest request, quint16 code);
    /// Sets up a step that sends nothing and ends at once (REST without offset, AUTH on TLS).
    void SetupCommandStep(TFtpRequest request, TFtpFct fct);

    // --- Control connection events (OverbyteIcsFtpCliConnect.cpp; the reading of replies in
    // OverbyteIcsFtpCli.cpp) ---
    virtual void HandleDnsDone(int error);
    virtual void HandleControlConnected(int error);
    virtual void HandleControlData(int error);
    virtual void HandleControlClosed(int error);
    void HandleBgException(const std::exception &e, bool &canClose);
    void ProcessReplyLine(const QByteArray &raw, int error);
    /// True for a final reply that answers a command sent before the one now waiting; Owed is
    /// the count of replies owed when it came.
    bool IsEarlierReply(int code, int owed);
    /// The answer to the passive command sent ahead, come while no request runs: a passive
    /// reply is kept for the next Port step.
    void KeepPassiveAhead(int code);
    /// The Port step goes on with the passive command sent ahead, when there is one still fresh;
    /// false: it must send its own.
    bool TakePassiveAhead(std::initializer_list<int> ok);

    // --- The RETR sent ahead (OverbyteIcsFtpCliRetrieveAhead.cpp) ---
    /// The session and the connection let the RETR of AName go ahead.
    bool CanRetrieveAhead(const QString &AName) const;
    /// The passive reply to the command sent ahead has come: the file named ahead is asked for.
    void StartRetrieveAhead();
    /// A reply to the RETR sent ahead, come before a download took it.
    void KeepRetrieveAheadReply();
    /// The Port step of a plain download of the file asked for ahead: it is served by that RETR.
    bool TakeRetrieveAheadPort();
    /// The download step goes on from what the RETR sent ahead has had: its data connection,
    /// its replies and the close of its connection, in the order a download sees them.
    void ResumeRetrieveAhead();
    /// Any other command: the RETR sent ahead is not wanted. Its data connection is closed; until
    /// its final reply has come, later command lines wait (HoldOrSendLine).
    void DropRetrieveAhead();
    /// The connection ends or starts anew: no RETR sent ahead, nothing waits.
    void ForgetRetrieveAhead();
    /// Sends a command line, or keeps it while a withdrawn RETR still owes its final reply: a
    /// server busy with that transfer may refuse a command (proftpd: 450) or drop the transfer's
    /// reply for it (pyftpdlib), and the replies would then answer the wrong commands.
    void HoldOrSendLine(const QByteArray &line);
    /// The withdrawn RETR's final reply has come: the lines kept meanwhile go.
    void SendHeldLines();
    struct TRetrieveAhead
    {
        enum class TState
        {
            None,
            AwaitingPassive, // the passive command went ahead, its reply has not come
            Sent,            // the RETR went; no download has taken it
            Taken,           // a download's Port step took it, its RETR step comes next
        };
        TState State = TState::None;
        QString Name;
        /// Replies to the RETR come before the download took it: the preliminary one, the final one.
        QStringList Replies;
        bool Connected = false;
        int ConnectError = 0;
        bool Closed = false;
        int CloseError = 0;
        QElapsedTimer Age;
    };
    TRetrieveAhead FRetrieveAhead;
    /// A RETR sent ahead was withdrawn before its final reply came; the lines held meanwhile.
    bool FRetrieveWithdrawn = false;
    QList<QByteArray> FHeldLines;
    /// SITE INDEX, SITE CMLSD, XCMLSD: their result lines go to the local file
    /// (OverbyteIcsFtpCliCommands.cpp).
    void StartStreamedCommand(TFtpRequest request, TFtpFct fct, const QString &verb);
    /// Per-command handling of a reply line before the usual one; true when it consumed it.
    bool HandleCommandLine(const QByteArray &raw);
    /// A reply the engine cannot read: the control connection is dropped and the request ends.
    void ControlProtocolFault(const QString &text);

    // --- Composite requests (OverbyteIcsFtpCliComposite.cpp) ---
    void StartComposite(TFtpRequest request, const TFtpFctSet &set);
    void HighLevelAsync();
    /// Starts one step of a composite request; false when the sequencer passed it over.
    bool StartFunction(TFtpFct fct);

    // --- Local side ---
    virtual void PrepareResumeOffset();
    /// Writes a block of a download, in the local form of a text file.
    bool WriteDownloadBlock(const char *data, qint64 count);
    /// A block of the download could not be written: the transfer fails with the reason.
    void LocalWriteFailed(const QString &error);
    /// Creates LocalFileName (replacing it) as the engine-owned local stream.
    bool CreateLocalFile(QString &error);
    /// Ends the local side of a transfer: a waiting MODE Z download is inflated into the local
    /// stream (its temporary file dropped), then the stream is released (ReleaseLocalStream).
    virtual void FinishLocalStream();
    /// Flushes and frees an engine-owned local stream, noting a failed flush as the transfer's
    /// write fault, and forgets it; a caller's stream is kept.
    void ReleaseLocalStream();
    /// Writes received bytes to the local stream; false on a write error.
    virtual bool WriteReceivedData(const char *data, qint64 count);
    /// Fires OnProgress64 with the position in the whole file; false when the handler aborted.
    virtual bool ReportProgress();

    // --- Display and debug ---
    void TriggerDisplay(const QString &text);
    void WriteDebugLine(const QString &text) const;
    /// The text shown for a command line: the argument of PASS, ACCT and SITE PSWD masked.
    static QString MaskCommandLine(const QString &line);

    // Connection
    QString FHostName;
    QString FPort = QStringLiteral("ftp");
    TSocketFamily FSocketFamily = sfIPv4;
    unsigned FCodePage = 0;
    unsigned FDataPortRangeStart = 0;
    unsigned FDataPortRangeEnd = 0;
    QString FExternalIPv4;
    QString FLocalAddr = QStringLiteral("0.0.0.0");
    QString FLocalAddr6 = QStringLiteral("::");
    TFtpConnectionType FConnectionType = ftpDirect;
    QString FProxyServer;
    QString FProxyPort = QStringLiteral("ftp");
    QString FSocksServer, FSocksPort, FSocksUserCode, FSocksPassword;
    QString FHttpTunnelServer, FHttpTunnelPort, FHttpTunnelUserCode, FHttpTunnelPassword;
    THttpTunnelAuthType FHttpTunnelAuthType = htatNone;
    int FKeepAliveSecs = 0;
    TSocketErrs FSocketErrs = wsErrTech;

    // Arguments
    QString FUserName, FPassWord, FAccount, FHostDirName, FHostFileName, FLocalFileName;
    QIODevice *FLocalStream = nullptr;
    bool FStreamFlag = false; // the local stream is the caller's
    std::unique_ptr<QIODevice> FOwnedStream;
    bool FDisplayFileFlag = false;
    TFtpDisplayFileMode FDisplayFileMode = ftpLineByLine;
    bool FBinary = true;
    TFtpShareMode FShareMode = ftpShareExclusive;
    bool FPassive = false;
    TFtpOptions FOptions{ftpAcceptLF};
    QString FNewOpts = QStringLiteral("MODE Z LEVEL 8");
    TFtpTransMode FTransferMode = ftpTransModeZDeflate;
    TFtpTransMode FCurrTransMode = ftpTransModeStream;
    unsigned FCloseEndSecs = 5;
    int FBandwidthLimit = 10000;
    int FBandwidthSampling = 1000;
    int FDataSocketSndBufSize = 65536;
    int FDataSocketRcvBufSize = 65536;
    QString FLanguage = QStringLiteral("EN");
    QString FClientIdStr;
    QString FZlibWorkDir;
    qint64 FPosStart = 0;
    qint64 FPosEnd = 0;
    qint64 FResumeAt = 0;
    TDateTime FRemFileDT = 0;
    TFtpCliSslType FSslType = sslTypeNone;
    bool FTerminated = false;

    // Results
    QString FLastResponse, FLastMultiResponse, FErrorMessage;
    // The command word of the last command line sent, for what a time-out waited for.
    QString FLastCommandVerb;
    QString FServerResponse;
    int FStatusCode = 0;
    QString FDnsResult;
    QString FDirResult;
    qint64 FSizeResult = 0;
    qint64 FByteCount = 0;
    QString FMLSTFacts, FRemFacts, FLangSupport, FMd5Result, FCrcResult;
    TFtpExtensions FSupportedExtensions;
    qint64 FDurationMsecs = 0;
    qint64 FStartTime = 0;

    // The request machine
    TFtpState FState = ftpReady;
    int FRequestResult = 0;
    TFtpRequest FRequestType = ftpNone;
    bool FRequestDoneFlag = true; // no step is waiting to end
    std::vector<int> FOkResponses;
    TNextStep FNext;        // runs for each final reply line
    TNextStep FDoneAsync;   // replaces the end of the step after the reply check (QUIT)
    TNextStep FNextRequest; // runs when a step ends with 0: the composite sequencer
    bool FConnected = false;
    /// The family of the control connection's own end, learnt when it connects.
    bool FControlIPv6 = false;
    QString FCurrDnsResultAddr;
    int FCurrDnsResult = -1;
    int FTotDnsResult = 0;
    QString FLastAddrOK;
    QString FPasvResponse;
    TFtpReplyReader FReader;
    TFtpReplyTracker FTracker;
    TFtpSessionState FSession;
    /// Final replies the server still owes for the commands sent on this connection; a reply
    /// that arrives while more than one is owed answers an earlier command and is skipped.
    int FPendingReplies = 0;
    /// Replies that may still come for a transfer that ABOR ended on ABOR's own reply.
    int FLateReplies = 0;
    /// "OPTS UTF8 ON" went out on this connection: by itself, or ahead of a name the code page
    /// cannot hold.
    bool FUtf8Asked = false;
    /// FEAT went out on this connection, so the extensions tell whether the server takes UTF8.
    bool FFeaturesAsked = false;
    /// The server answered "OPTS UTF8 ON" with success on this connection.
    bool FUtf8Accepted = false;
    /// The passive command sent ahead (SendPassiveAhead): unanswered yet, or answered with the
    /// passive reply kept in FPasvResponse.
    enum class TPassiveAhead
    {
        None,
        Sent,
        Answered,
    };
    TPassiveAhead FPassiveAhead = TPassiveAhead::None;
    /// Since the passive command went ahead: a server may close a data port left unused.
    QElapsedTimer FPassiveAheadAge;
    /// ABOR or QUIT interrupted a running request: it ends with 426 at their reply.
    bool FInterrupted = false;
    bool FLocalWriteFailed = false;
    /// The text of the last refusal (RaiseEngineError), so that callers that started a request
    /// can tell it did not start even when OnError swallowed the refusal.
    QString FRefusal;
    /// Request ends posted to OnRequestDone and not yet delivered.
    int FEndsPending = 0;

    // Composite requests
    TFtpFctSet FFctSet;
    TFtpFct FFctPrv = ftpFctNone;
    bool FHighLevelFlag = false;
    int FHighLevelResult = 0;
    QString FLastResponseSave;
    int FStatusCodeSave = -1;
    bool FRestartFlag = false;
    /// The composite request is starting in the caller's call: refusals go to the caller.
    bool FStartingComposite = false;

    // --- Data connections (OverbyteIcsFtpCliData.cpp) ---
    /// Sets up the data socket for a passive connection to address:port.
    virtual void PrepareDownloadDataSocket(quint16 port, const QString &address);
    virtual void PrepareUploadDataSocket(quint16 port, const QString &address);
    /// A data connection is open (connected, or accepted in active mode): TLS starts here
    /// when data connections are protected.
    virtual void StartDataTls() {}
    /// Downloads run over TLS.
    virtual bool DownloadsProtected() const { return false; }
    /// Where a passive data connection goes: the address the control connection reached.
    QString DataPeerAddress() const;
    /// The control connection runs over IPv6 (whatever SocketFamily allowed).
    bool ControlIsIPv6() const;
    /// Reads the kept 227 or 229 reply (by its code, uploads too); false (the step ended with
    /// 550) when it cannot be read.
    bool ReadPasvReply(QString &address, quint16 &port);
    /// The same reading, false with nothing ended.
    bool ParsePasvReply(QString &address, quint16 &port);
    void DataSessionAvailable(bool upload);
    void DataConnected(bool upload, int error);
    void ReportTransferStats();
    /// Clears the data socket's handlers so that its close reports nothing more.
    void ReleaseDataSocket();

    // --- Transfers (OverbyteIcsFtpCliTransfer.cpp) ---
    void StartDownloadCommand(TFtpRequest request, const QString &command);
    void DownloadPreliminaryReply();
    /// Opens the local side once the server has accepted the download, so that a refusal
    /// leaves an existing local file as it was; false when the step ended with 550.
    bool OpenDownloadTarget();
    /// Opens the existing LocalFileName as the engine-owned stream at offset: a resume
    /// (replaceTail) drops what lies beyond it, a write at an offset keeps it; false when the
    /// step ended with 550.
    bool OpenLocalFileAt(qint64 offset, bool replaceTail);
    void DownloadFinalReply();
    void DownloadData();
    void DownloadClosed(int error);
    /// Notes a binary download whose byte count differs from the announced or expected size.
    void CheckDownloadSize();
    void Next3GetAsync();
    void StartUploadCommand();
    void SendUploadCommand();
    void UploadPreliminaryReply();
    void UploadFinalReply();
    /// Ends a transfer whose command the server refused before any data moved.
    void RefusedTransferCommand();
    void PostSendData();
    void DataSocketPutDataSent(int error);
    /// The upload's source has ended: the close-down starts, or the upload fails where a file
    /// ended before the size it had at the start.
    void EndUploadSource(const QIODevice &source);
    /// The whole file is in the data socket: the send direction closes once it has gone. The
    /// server must keep taking bytes: CloseEndSecs without progress fails the transfer.
    void StartCloseDown();
    void ScheduleCloseDownCheck();
    void CheckCloseDown();
    void UploadClosed(int error);
    void Next3PutAsync();
    /// Ends a transfer step with its end code: the code of a fault noted on our side (see
    /// NoteTransferFault), else the close error (texts with 426).
    void EndTransfer();
    /// Notes why a transfer failed on the local side or ended early; the first reason stays.
    void NoteTransferFault(const QString &text);
    /// A failed final reply gives way to the fault noted on our side, when there is one.
    void PreferTransferFault();
    /// Ends the step with 550 after a local failure before the transfer started.
    void FailTransferStart(const QString &text, int code);

    // --- MODE Z (OverbyteIcsFtpCliZlib.cpp) ---
    bool ModeZActive() const { return FCurrTransMode == ftpTransModeZDeflate; }
    /// Creates the private temporary file of a compressed transfer.
    bool CreateZlibFile(QString &error);
    /// Inflates a finished compressed download into the local stream.
    void FinishZlibDownload();
    /// Deflates the local stream into the temporary file before an upload.
    bool CompressUpload(qint64 &size, QString &error);
    /// Drops the temporary file without using it.
    void DropZlibFile();

    /// What one transfer has seen; reset in one place when a transfer starts (StartTransfer).
    struct TTransferFlags
    {
        bool ServerSaidDone = false;     // the final transfer reply has come
        bool FileReceived = false;       // the download's data connection has closed
        bool FileSent = false;           // the upload's data connection has closed
        bool DownloadAccepted = false;   // 125/150 came and the local side is open
        bool StorAnswerRcvd = false;     // the upload's 125/150 has come
        bool PutSessionOpened = false;   // the upload's data connection is open
        bool DataSocketSentFlag = false; // the upload's sending has started
        bool SendPosted = false;         // the start of sending is queued
        bool EofFlag = false;            // the upload has read its end and half-closed
        qint64 SourceSize = 0;           // the upload's bytes from its start, as the source held them then
        int Error = 0;                   // the data connection's close error: the end code
        qint64 AnnouncedSize = -1;       // the 150 reply's "(N bytes)"; -1 when none
        qint64 CountBesideExpected = -1; // the bytes received, when not the expected size
        qint64 CloseDownLeft = 0;        // bytes not yet taken at the last close-down check
        QString Fault;                   // why it failed though the connection closed cleanly
        bool Text = false;               // a type A file: line ends converted (LineEnds)
        bool TextHeldNul = false;        // a NUL byte came in that file's data
        TFtpLineEnds LineEnds;
    };
    /// Resets the transfer flags and numbers the new transfer.
    void StartTransfer();

    // Data connections and transfers
    unsigned FLastDataPort = 0;
    qint64 FStopTime = 0;
    QString FGetCommand;
    bool FAppendFlag = false;
    TTransferFlags FXfer;
    QByteArray FTransferBuffer; // one read of a download or one block of an upload; kept for the next
    /// Numbers the transfers, so that a timer of one never acts on a later one.
    quint64 FTransferSerial = 0;
    qint64 FExpectedSize = -1;
    qint64 FLocalOffset = -1;
    std::unique_ptr<TFtpZlibFile> FZlibFile;
    /// A compressed download waits in the temporary file / an upload reads from it.
    bool FZlibDecompressPending = false;
    bool FZlibUploadFromFile = false;

    TSslWSocket *FControlSocket = nullptr;
    TSslWSocket *FDataSocket = nullptr;

private:
    TSslWSocket *NewSocket();
    int ChooseDnsResult(const QStringList &addresses);
};
