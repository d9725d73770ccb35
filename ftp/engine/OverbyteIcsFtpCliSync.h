#pragma once
// TFtpClient: the engine with blocking calls. Each call starts one request, pumps the calling
// thread's event loop until the engine is ready again and answers True on success. The
// calling thread must be the engine's own thread (its events run in that pumping).
#include "ftp/engine/OverbyteIcsFtpCli.h"

#include <chrono>

class QEventLoop;
class QTimer;

class TFtpClient : public TCustomFtpCli
{
public:
    using TMessagePump = std::function<void(TFtpClient *Sender)>;

    explicit TFtpClient(QObject *owner = nullptr) : TCustomFtpCli(owner) {}

    /// Seconds without progress after which a blocking call gives up ("426 Timeout", with what
    /// it waited for in LastResponse); 0 or less waits without limit. Every chunk of a transfer
    /// moves the limit.
    int Timeout() const { return FTimeout; }
    void SetTimeout(int value) { FTimeout = value; }
    /// Replaces the pumping of the blocking calls.
    TMessagePump OnMessagePump;

    /// Runs a request operation and waits for its end; a request that is refused (raised, or
    /// reported through OnError) answers False at once.
    bool RunRequestSync(const std::function<void()> &request);
    /// Waits until the engine is ready: True when the request succeeded. On time-out or
    /// termination the engine is aborted and the answer is False.
    bool WaitRequestDone();
    /// QUIT, waiting at most `limit` for the server's answer rather than Timeout(): the
    /// connection closes either way, and a server slow to say goodbye keeps nobody.
    bool QuitWithin(std::chrono::milliseconds limit);

    bool Open() { return RunRequestSync([this] { OpenAsync(); }); }
    bool User() { return RunRequestSync([this] { UserAsync(); }); }
    bool Pass() { return RunRequestSync([this] { PassAsync(); }); }
    // Lower case on purpose: callers rely on the name.
    bool acct() { return RunRequestSync([this] { AcctAsync(); }); }
    bool Connect() { return RunRequestSync([this] { ConnectAsync(); }); }
    bool Cwd() { return RunRequestSync([this] { CwdAsync(); }); }
    bool Pwd() { return RunRequestSync([this] { PwdAsync(); }); }
    bool CDup() { return RunRequestSync([this] { CDupAsync(); }); }
    bool TypeSet() { return RunRequestSync([this] { TypeSetAsync(); }); }
    bool TypeBinary() { return RunRequestSync([this] { TypeBinaryAsync(); }); }
    bool TypeAscii() { return RunRequestSync([this] { TypeAsciiAsync(); }); }
    bool Get() { return RunRequestSync([this] { GetAsync(); }); }
    bool Put() { return RunRequestSync([this] { PutAsync(); }); }
    bool RestPut() { return RunRequestSync([this] { RestPutAsync(); }); }
    bool RestartPut() { return RunRequestSync([this] { RestartPutAsync(); }); }
    bool Append() { return RunRequestSync([this] { AppendAsync(); }); }
    bool Quit() { return RunRequestSync([this] { QuitAsync(); }); }
    bool Abort() { return RunRequestSync([this] { AbortAsync(); }); }
    bool Receive() { return RunRequestSync([this] { ReceiveAsync(); }); }
    bool Transmit() { return RunRequestSync([this] { TransmitAsync(); }); }
    bool AppendFile() { return RunRequestSync([this] { AppendFileAsync(); }); }
    bool Dir() { return RunRequestSync([this] { DirAsync(); }); }
    bool Directory() { return RunRequestSync([this] { DirectoryAsync(); }); }
    bool Ls() { return RunRequestSync([this] { LsAsync(); }); }
    bool List() { return RunRequestSync([this] { ListAsync(); }); }
    bool Mkd() { return RunRequestSync([this] { MkdAsync(); }); }
    bool Mkdir() { return RunRequestSync([this] { MkdirAsync(); }); }
    bool Ren() { return RunRequestSync([this] { RenAsync(); }); }
    bool Rename() { return RunRequestSync([this] { RenameAsync(); }); }
    bool Dele() { return RunRequestSync([this] { DeleAsync(); }); }
    bool Delete() { return RunRequestSync([this] { DeleteAsync(); }); }
    bool Rmd() { return RunRequestSync([this] { RmdAsync(); }); }
    bool Rmdir() { return RunRequestSync([this] { RmdirAsync(); }); }
    bool Syst() { return RunRequestSync([this] { SystAsync(); }); }
    bool System() { return RunRequestSync([this] { SystemAsync(); }); }
    bool Auth() { return RunRequestSync([this] { AuthAsync(); }); }
    bool Ccc() { return RunRequestSync([this] { CccAsync(); }); }
    bool Prot() { return RunRequestSync([this] { ProtAsync(); }); }
    bool Pbsz() { return RunRequestSync([this] { PbszAsync(); }); }
    bool AuthenticateSsl() { return RunRequestSync([this] { AuthenticateSslAsync(); }); }
    bool Size() { return RunRequestSync([this] { SizeAsync(); }); }
    bool FileSize() { return RunRequestSync([this] { FileSizeAsync(); }); }
    bool AbortXfer() { return RunRequestSync([this] { AbortXferAsync(); }); }
    bool Quote() { return RunRequestSync([this] { QuoteAsync(); }); }
    bool DoQuote() { return RunRequestSync([this] { DoQuoteAsync(); }); }
    bool RestGet() { return RunRequestSync([this] { RestGetAsync(); }); }
    bool RestartGet() { return RunRequestSync([this] { RestartGetAsync(); }); }
    bool Mlsd() { return RunRequestSync([this] { MlsdAsync(); }); }
    bool Mlst() { return RunRequestSync([this] { MlstAsync(); }); }
    bool Feat() { return RunRequestSync([this] { FeatAsync(); }); }
    bool Mdtm() { return RunRequestSync([this] { MdtmAsync(); }); }
    bool Mdtmyy() { return RunRequestSync([this] { MdtmyyAsync(); }); }
    bool Mfmt() { return RunRequestSync([this] { MfmtAsync(); }); }
    bool Md5() { return RunRequestSync([this] { Md5Async(); }); }
    bool XMd5() { return RunRequestSync([this] { XMd5Async(); }); }
    bool ModeZ() { return RunRequestSync([this] { ModeZAsync(); }); }
    bool Opts() { return RunRequestSync([this] { OptsAsync(); }); }
    bool XCrc() { return RunRequestSync([this] { XCrcAsync(); }); }
    bool Clnt() { return RunRequestSync([this] { ClntAsync(); }); }
    bool Allo() { return RunRequestSync([this] { AlloAsync(); }); }
    bool Comb() { return RunRequestSync([this] { CombAsync(); }); }
    bool SitePaswd() { return RunRequestSync([this] { SitePaswdAsync(); }); }
    bool SiteExec() { return RunRequestSync([this] { SiteExecAsync(); }); }
    bool SiteIndex() { return RunRequestSync([this] { SiteIndexAsync(); }); }
    bool SiteZone() { return RunRequestSync([this] { SiteZoneAsync(); }); }
    bool SiteMsg() { return RunRequestSync([this] { SiteMsgAsync(); }); }
    bool SiteCmlsd() { return RunRequestSync([this] { SiteCmlsdAsync(); }); }
    bool SiteDmlsd() { return RunRequestSync([this] { SiteDmlsdAsync(); }); }
    bool ConnectHost() { return RunRequestSync([this] { ConnectHostAsync(); }); }
    bool Rein() { return RunRequestSync([this] { ReinAsync(); }); }
    bool Host() { return RunRequestSync([this] { HostAsync(); }); }
    bool Lang() { return RunRequestSync([this] { LangAsync(); }); }
    bool XCmlsd() { return RunRequestSync([this] { XCmlsdAsync(); }); }
    bool XDmlsd() { return RunRequestSync([this] { XDmlsdAsync(); }); }
    bool ConnectFeat() { return RunRequestSync([this] { ConnectFeatAsync(); }); }
    bool ConnectFeatHost() { return RunRequestSync([this] { ConnectFeatHostAsync(); }); }

protected:
    bool ReportProgress() override;

private:
    void PumpOnce(std::chrono::steady_clock::duration wait, QEventLoop &loop, QTimer &wake);
    /// RunRequestSync and WaitRequestDone with a limit of their own; zero: none.
    bool RunRequestWithin(const std::function<void()> &request, std::chrono::milliseconds limit);
    bool WaitRequestDoneWithin(std::chrono::milliseconds limit);
    /// The response line of a wait that ran out in the present state.
    QString TimeoutResponse(qint64 ASeconds) const;

    int FTimeout = 15;
    std::chrono::steady_clock::time_point FTimeStop;
};
