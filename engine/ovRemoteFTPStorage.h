#pragma once
// The remote storage of the FTP family: one class for FTP, FTPS (TLS from the first byte), FTPES
// (AUTH TLS or AUTH SSL) and SFTP, chosen by the protocol given at construction. The FTP kinds
// drive one FTP engine through its blocking calls; SFTP drives one SSH session (libssh), whose
// calls block off the storage's thread while that thread pumps its event loop.
//
// A storage and its engine belong to the thread that constructs the storage: drive it from that
// thread only.
//
// Files: this header and ovRemoteFTPStorage.cpp (construction and settings),
// ovRemoteFTPStorageSession.cpp (connect, login, keep-alive, disconnect, aborts),
// ovRemoteFTPStorageListing.cpp (listings and navigation), ovRemoteFTPStorageFiles.cpp (file
// operations and the transfer call), ovRemoteFTPStorageTransfer.* (the steps of one FTP download
// or upload), ovRemoteFTPStorageTasks.cpp (transfer items), ovRemoteFTPStorageSftp.cpp (the SFTP
// branch of every operation).
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovRemoteFTPStorageSftp.h"
#include "engine/ovRemoteFileStorageTypes.h"
#include "ftp/engine/OverbyteIcsFtpCliSsl.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <QBuffer>
#include <QStringList>

#include <functional>
#include <memory>

class TSSLConnectionInfo;

/// The attributes that the attribute dialogs hand to chmod.
struct TRemoteAttributes
{
    QString Permissions; // three octal digits such as "755"
    quint32 SizeLo = 0;
    quint32 SizeHi = 0;
    quint32 uId = 0;
    quint32 GID = 0;
    TDateTime AccessTime = 0;
    TDateTime ModificationTime = 0;
};

class TFTPFileStorage : public TCustomRemoteFileStorage
{
public:
    /// A storage for one protocol with the engine's defaults (worker threads, connections
    /// without a site).
    TFTPFileStorage(QObject *AOwner, TRemoteConnectionProtocol AProtocol);
    /// A storage for a site with the site and the program settings applied. Without a site it
    /// raises Exception.
    TFTPFileStorage(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo);
    ~TFTPFileStorage() override;

    /// The three FTP kinds: FTP, FTPS and FTPES.
    bool IsFtpKind() const;
    bool IsTlsKind() const;

    // --- Accessors of the abstract storage ---
    bool Connected() const override;
    QString HostName() const override;
    bool IsConnecting() const override;
    QString LastResponse() const override;
    QString ProxyPassword() const override;
    QString ProxyPort() const override;
    QString ProxyServer() const override;
    QString ProxyUser() const override;
    qint64 ResumeAt() const override;
    qint16 StatusCode() const override;
    int Timeout() const override;

    void SetHostDirName(const QString &Value) override;
    void SetHostFileName(const QString &Value) override;
    void SetHostName(const QString &Value) override;
    void SetLocalFileName(const QString &Value) override;
    void SetPassword(const QString &Value) override;
    void SetProxyPassword(const QString &Value) override;
    void SetProxyPort(const QString &Value) override;
    void SetProxyServer(const QString &Value) override;
    void SetProxyUser(const QString &Value) override;
    void SetResumeAt(qint64 Value) override;
    void SetTimeout(int Value) override;
    void SetUsername(const QString &Value) override;

    // --- Settings of the FTP family ---
    bool Binary() const { return FBinary; }
    void SetBinary(bool Value);
    QString Port() const;
    void SetPort(const QString &Value);
    bool Passive() const;
    void SetPassive(bool Value);
    /// The engine's kind read back; an HTTP proxy is written as "unchanged".
    TOFtpConnectionType ConnectionType() const;
    void SetConnectionType(TOFtpConnectionType Value);
    TFtpShareMode ShareMode() const;
    void SetShareMode(TFtpShareMode Value);
    bool StoreUnique() const;
    void SetStoreUnique(bool Value);
    /// 1 (password) for the FTP kinds; writing it there raises Exception. SFTP: 1 password,
    /// 2 key alone, any other value key then password.
    int Authentication() const { return FSFTP ? FSFTP->Authentication : 1; }
    void SetAuthentication(int Value);
    QString LocalAddress() const;
    void SetLocalAddress(const QString &Value);
    const QString &ListParam() const { return FListParam; }
    void SetListParam(const QString &Value);
    TFtpState State() const;
    QString Account;
    QString KeyPassword;
    const QString &PrivateKey() const { return FPrivateKey; }
    /// SFTP: loads the key file with KeyPassword for the next login; a file that cannot be used
    /// raises Exception with the reason (unreadable, wrong pass phrase, no key). False for the
    /// other protocols.
    bool LoadPrivateKey(const QString &AFileName);
    /// SFTP: the status of the last request (0 success).
    qint32 SFTPResult() const { return FSFTPResult; }
    /// SFTP: the attributes read by the last MDTM or chmod.
    const TRemoteAttributes &SFTPAttributes() const { return FSFTPAttributes; }
    /// SFTP: the path the server made of the last path resolved.
    const QString &RemPath() const { return FRemPath; }

    /// The engine (null for SFTP).
    TSslFtpClient *FTP() const { return FFTP; }
    TSslWSocket *ControlSocket() const;
    /// The plain data socket; null for FTPS and FTPES.
    TSslWSocket *DataSocket() const;
    /// The TLS settings of FTPS and FTPES; null for the other protocols.
    TlsContext *SSLContext() const { return FSSLContext.get(); }

    /// The SSH host-key check. Without one only a key stored for the host in "fingerprints.ini"
    /// passes.
    void SetOnHostFingerprint(const THostFingerprintEvent &Value) { FOnHostFingerprint = Value; }
    /// The certificate check of FTPS and FTPES: it sees every certificate and may accept one
    /// that failed verification. Without one only verified certificates pass.
    void SetOnSslVerifyPeer(const TSslVerifyPeerEvent &Value);

    // --- Session ---
    bool Connect() override;
    /// Connect, then "OPTS UTF8 ON" for a UTF-8 site; IsOffline follows the result.
    bool Connect(TRemoteServerInfo *ARemoteServerInfo) override;
    /// The TLS settings of FTPS and FTPES from a site or a transfer item.
    void AdjustSLLSettings(const TSSLConnectionInfo &AInfo);
    /// The proxy of a site: the global one (UseGlobalProxy), the site's own (ProxyName), or none.
    void ApplyProxySettings(const TRemoteServerInfo &ASite);
    /// SFTP: the site's key for an authentication other than 1 (a missing or unusable key file
    /// is reported, the connect goes on), then its authentication kind.
    void ApplySftpKey(const TRemoteServerInfo &ASite);
    /// Protects listings and files on a TLS site: "PBSZ 0" and "PROT P" after the login. A
    /// refused PROT P closes the connection with a display line that says why, unless the TLS
    /// settings ask for data in clear (EncryptChannel off), where the data connections stay
    /// plain. Worker threads call it after their own connect.
    bool ProtectDataChannel();
    bool CheckAndAskPassword() override;
    void DummyCommand() override;
    bool Disconnect() override;
    bool Quit();
    bool Abort() override;
    bool AbortXfer();
    void CancelConnecting() override;
    bool CheckSupportRenameEmptyDirectoryOnMove() override { return IsFtpKind(); }
    void MessagePump();
    bool User();
    bool Pass();
    bool Syst();

    // --- Listing and navigation ---
    bool RequestDirectoryContent() override;
    void LoadRequestedDirectoryContent(TCustomRemoteFileListItem *AItem) override;
    /// Detects the format of ListResult and parses it into DirectoryListing.
    void ParseFTPList();
    /// A fresh parse of ListResult.
    TIdFTPListItems &DirectoryListing();
    const QStringList &ListResult() const { return FListResult; }
    const QString &DirFormat() const { return FDirFormat; }
    bool Cwd() override;
    bool Pwd() override;
    bool GotoDirectory(const QString &ADirName) override;
    bool GotoHostDirectory() override;
    TCustomRemoteFileListItem *CreateFileListItem(TCustomRemoteFileList *AParent) override;
    TCustomRemoteFileListItem *CreateRootFileListItem() override;
    QString GetLinkTarget(const QString &ADirName, TCustomRemoteFileListItem *AItem) override;
    QString GetLinkTarget(const QString &ACurrentPath, const QString &ALinkPath) override;
    /// The absolute target of a link listed in a directory.
    QString ResolveLinkPath(const QString &ADirName, const QString &ALinkPath) const;
    bool Ls();

    // --- File operations and transfer commands ---
    bool DeleteFile(const QString &AFileName) override;
    bool RenameFile(const QString &AFileName, const QString &ANewFileName) override;
    bool MakeDirectory(const QString &ADirName) override;
    bool RemoveDirectory(const QString &ADirName) override;
    TFileTransferResult Download(const TFileTransferRequest &ARequest) override;
    TFileTransferResult Upload(const TFileTransferRequest &ARequest) override;
    bool DownloadFile(const QString &AFileName, const QString &ALocalFileName) override;
    bool UploadFile(const QString &ALocalFileName, const QString &AFileName) override;
    /// Get, Put and their resumed forms: the transfer call on the storage's own names.
    bool RestGet() override;
    /// SIZE of the host file; the size also becomes what the next download must bring.
    bool Size() override;
    bool MDTM() override;
    bool TypeSet() override;
    bool Dele();
    bool Ren();
    bool Mkd();
    bool Rmd();
    bool Get();
    bool Put();
    bool RestPut();
    /// Sends the local file name as a raw command line.
    bool Quote();
    bool Prot();
    /// The server's CRC-32 of the host file (XCRC, plain FTP only); 0 when unknown.
    qint32 XCRC();
    bool chmod(const TRemoteAttributes &AAttributes);

    // --- Transfer items ---
    TTaskInfo *CreateDownloadTask(TTaskInfoContainer *ATaskInfoContainer, TCustomRemoteFileListItem *ARemoteFileItem,
                                  const QString &ARemoteFileName, const QString &ALocalFileName, bool AResume,
                                  bool AUnique, bool ADoDecrypt, bool AUnpack, bool ADoDeleteSource, bool AIsVMS,
                                  int AEncryptionMethod, const QString &AEncryptionPassword, quint32 ATaskID) override;
    TTaskInfo *CreateUploadTask(TTaskInfoContainer *ATaskInfoContainer, const QString &ALocalFileName,
                                const QString &ARemoteFileName, bool AResume, bool AUnique, bool ADoDeleteSource,
                                bool ADoOptimize, bool ADoBinary, bool AIsVMS, quint32 ATaskID) override;

private:
    void CreateEngine();
    /// The host-key and certificate checks of an owner that offers its storage events.
    void TakeOwnerChecks(QObject *AOwner);
    void ApplySite(TRemoteServerInfo &ASite);
    // The SFTP branch.
    TFileTransferResult Transfer(const TFileTransferRequest &ARequest, bool AUpload);
    TFileTransferResult FieldsTransfer(bool AUpload, bool AResume);
    TFileTransferResult SftpTransfer(const TFileTransferRequest &ARequest, bool AUpload);
    void CreateSftp();
    void DestroySftp();
    void ReportKeyProblem(const QString &AMessage);
    void SftpDisplay(QString AText);
    /// A remote name as a path: a relative one is taken from the current remote folder.
    QString SftpPath(const QString &AName) const;
    QString SftpHostPath() const;
    /// Runs one request: the status is reset first, an exception leaves a failure status (and
    /// propagates unless ACatch), and a request started while another waits fails at once.
    bool SftpRequest(const std::function<bool()> &ACall, bool ACatch = true);
    /// The completion of a request: status, last response, request-done event, error line.
    void SftpCompleted(int AErrorCode, const QString &AErrorText);
    /// SftpCompleted with the session's outcome of the call that returned AOk.
    bool SftpDone(bool AOk);
    void SftpConnectionLost();
    bool SftpHostKeyAccepted(const QString &AFingerprint, bool &AUnknown);
    TSftpSession::TProgress SftpProgress();
    bool SftpConnect();
    bool SftpQuit();
    bool SftpAbort();
    /// One request on a file or folder between its display lines.
    bool SftpFileVerb(const QString &ABefore, const std::function<bool()> &ACall, const QString &AAfter);
    bool SftpDele();
    bool SftpRen();
    bool SftpMkd();
    bool SftpRmd();
    bool SftpGet(bool AResume);
    bool SftpPut(bool AResume);
    bool SftpList(const QString &APath);
    bool SftpFetchListing();
    bool SftpLs();
    bool SftpPwd();
    QString SftpResolve(const QString &APath);
    bool SftpAttributes(TSftpEntry &AEntry);
    bool SftpSize();
    bool SftpMDTM();
    bool Sftpchmod(const TRemoteAttributes &AAttributes);
    void SftpDummyCommand();
    /// The profile's authentication kind; a storage without a profile logs in by password.
    int ProfileAuthentication() const;
    /// Changes into the parent folder of ADirName, then runs the verb on the whole name.
    bool InParentDirectory(const QString &ADirName, bool (TFTPFileStorage::*AVerb)());
    bool FetchDirectoryListing();
    void AttachListingStream();
    void DetachListingStream();
    /// Makes the remote item's children from the decoded listing.
    void FillDirectoryItems(TCustomRemoteFileListItem *AItem, const TIdFTPListItems &AListing);
    /// The transfer settings of a new item that downloads and uploads share.
    void CopyConnectionSettings(TTaskInfo &ATask) const;

    TSslFtpClient *FFTP = nullptr;
    std::shared_ptr<TlsContext> FSSLContext;
    QString FPrivateKey;
    bool FClearDataAllowed = false;
    bool FBinary = false;
    QBuffer FLocalStream;
    QString FListParam;
    QStringList FListResult;
    std::unique_ptr<TIdFTPListItems> FDirectoryListing;
    QString FDirFormat;
    TIdFTPListParseClass FListParserClass = nullptr;
    QString FSystemDesc;
    THostFingerprintEvent FOnHostFingerprint;
    TSslVerifyPeerEvent FOnSslVerifyPeer;
    std::unique_ptr<TFTPStorageSftp> FSFTP;
    qint32 FSFTPResult = 0;
    TRemoteAttributes FSFTPAttributes;
    QString FRemPath;
    QString FFileList;
};

/// An empty user name or "anonymous" (any case): the default e-mail address may stand in for the
/// password of such a login only.
bool IsAnonymousLogin(const QString &AUserName);

/// After a password prompt: stores the password in the site when the user wants it kept, asking
/// "Save password with profile configuration?" unless the answer is remembered.
void OfferToSavePassword(TRemoteServerInfo &ASite, const QString &APassword);

/// The data port range of the options (g_MinPortRange to g_MaxPortRange) while g_UsePortRange
/// is on and the start lies below the end; else no range.
void ConfigPortRange(TCustomFtpCli &AClient);

/// Restores a storage's host file name and local file name when it goes, also after an
/// exception.
class TStorageNamesKeeper
{
public:
    explicit TStorageNamesKeeper(TCustomRemoteFileStorage &AStorage, bool AHostDirName = false);
    ~TStorageNamesKeeper();
    TStorageNamesKeeper(const TStorageNamesKeeper &) = delete;
    TStorageNamesKeeper &operator=(const TStorageNamesKeeper &) = delete;

private:
    TCustomRemoteFileStorage &FStorage;
    bool FKeepsHostDirName;
    QString FHostDirName;
    QString FHostFileName;
    QString FLocalFileName;
};
