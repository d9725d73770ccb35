#pragma once
// The remote storage of SFTP: one SSH session (libssh) with its SFTP channel, whose calls block
// off the storage's thread while that thread pumps its event loop. A sibling of the FTP storage
// (ovRemoteFTPStorage.h): what both log in with, their listing into remote items and their
// transfer items live in the abstract storage (ovRemoteFileStorage.h).
//
// A storage and its session belong to the thread that constructs the storage: drive it from that
// thread only.
//
// Files: this header and ovRemoteSFTPStorage.cpp (construction, settings, the login key),
// ovRemoteSFTPStorageConnection.h (the sessions and their connection settings),
// ovRemoteSFTPStorageCalls.cpp (connect, requests, file operations, transfers, listings),
// ovRemoteSFTPStorageFiles.cpp (the abstract storage's operations on those calls).
#include "engine/sftpstorage/ovRemoteSFTPStorageConnection.h"
#include "engine/storage/ovRemoteFileStorage.h"

#include <QBuffer>

class TSFTPFileStorage : public TCustomRemoteFileStorage
{
public:
    /// A storage with the program's defaults (worker threads, connections without a site).
    TSFTPFileStorage(QObject *AOwner, TRemoteConnectionProtocol AProtocol);
    /// A storage for a site with the site and the program settings applied. Without a site it
    /// raises Exception.
    TSFTPFileStorage(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo);
    ~TSFTPFileStorage() override;

    // --- Accessors of the abstract storage ---
    bool Connected() const override;
    QString HostName() const override;
    bool IsConnecting() const override;
    QString ProxyPassword() const override;
    QString ProxyPort() const override;
    QString ProxyServer() const override;
    QString ProxyUser() const override;
    qint16 StatusCode() const override { return qint16(FSFTPResult); }
    QString Port() const override;
    TOFtpConnectionType ConnectionType() const override;
    int Authentication() const override { return FConnection.Authentication; }

    void SetHostName(const QString &Value) override;
    void SetProxyPassword(const QString &Value) override;
    void SetProxyPort(const QString &Value) override;
    void SetProxyServer(const QString &Value) override;
    void SetProxyUser(const QString &Value) override;
    void SetPort(const QString &Value) override;
    void SetConnectionType(TOFtpConnectionType Value) override;
    /// 1 password, 2 key alone, any other value key then password.
    void SetAuthentication(int Value) { FConnection.Authentication = Value; }

    // --- The login key ---
    QString KeyPassword;
    const QString &PrivateKey() const { return FPrivateKey; }
    /// Loads the key file with KeyPassword for the next login; a file that cannot be used raises
    /// Exception with the reason (unreadable, wrong pass phrase, no key).
    bool LoadPrivateKey(const QString &AFileName);
    /// The site's key for an authentication other than 1 (a missing or unusable key file is
    /// reported, the connect goes on), then its authentication kind.
    void ApplyLoginKey(const TRemoteServerInfo &ASite) override;
    /// The status of the last request (0 success).
    qint32 SFTPResult() const { return FSFTPResult; }
    /// The host-key check. Without one only a key stored for the host in "fingerprints.ini"
    /// passes.
    void SetOnHostFingerprint(const THostFingerprintEvent &Value) { FOnHostFingerprint = Value; }
    /// The remote file of the download likely to follow the next one: its open goes out behind
    /// the next download's last request (TSftpSession::Download). Empty: none.
    void SetNextDownload(const QString &ARemoteFile) { FNextDownload = ARemoteFile; }
    /// For the next upload: once its last bytes went out, ATakeNext takes the item that follows
    /// and names its remote file as HostFileName takes it (empty: none), whose open then goes
    /// out behind this file's close (TSftpSession::TNextUpload).
    void SetNextUpload(const std::function<QString()> &ATakeNext) { FNextUpload = ATakeNext; }
    /// The algorithm of the host key being checked ("ssh-ed25519"), for the host-key question.
    QString HostKeyType() const { return FConnection.Ssh.HostKeyType(); }

    // --- Session ---
    bool Connect() override;
    /// Connect; IsOffline follows the result.
    bool Connect(TRemoteServerInfo *ARemoteServerInfo) override;
    bool CheckAndAskPassword() override { return AskForPassword(); }
    void DummyCommand() override;
    bool Disconnect() override;
    bool Abort() override;
    void CancelConnecting() override;

    // --- Listing and navigation ---
    /// The listing of HostDirName, kept in the storage for LoadRequestedDirectoryContent.
    bool RequestDirectoryContent() override;
    void LoadRequestedDirectoryContent(TCustomRemoteFileListItem *AItem) override;
    bool Cwd() override;
    bool Pwd() override;
    bool GotoDirectory(const QString &ADirName) override;
    bool GotoHostDirectory() override;
    TCustomRemoteFileListItem *CreateRootFileListItem() override;
    QString GetLinkTarget(const QString &ADirName, TCustomRemoteFileListItem *AItem) override;
    QString GetLinkTarget(const QString &ACurrentPath, const QString &ALinkPath) override;

    // --- File operations and transfers ---
    bool DeleteFile(const QString &AFileName) override;
    bool RenameFile(const QString &AFileName, const QString &ANewFileName) override;
    bool MakeDirectory(const QString &ADirName) override;
    bool RemoveDirectory(const QString &ADirName) override;
    TFileTransferResult Download(const TFileTransferRequest &ARequest) override;
    TFileTransferResult Upload(const TFileTransferRequest &ARequest) override;
    bool DownloadFile(const QString &AFileName, const QString &ALocalFileName) override;
    bool UploadFile(const QString &ALocalFileName, const QString &AFileName) override;
    /// The size and date of HostFileName.
    bool Size() override;
    bool MDTM() override;
    bool chmod(const TRemoteAttributes &AAttributes) override;

    // --- Transfer items ---
    TTaskInfo *CreateDownloadTask(TTaskInfoContainer *ATaskInfoContainer, TCustomRemoteFileListItem *ARemoteFileItem,
                                  const QString &ARemoteFileName, const QString &ALocalFileName, bool AResume,
                                  bool AUnique, bool ADoDecrypt, bool AUnpack, bool ADoDeleteSource, bool AIsVMS,
                                  int AEncryptionMethod, const QString &AEncryptionPassword, quint32 ATaskID) override;
    TTaskInfo *CreateUploadTask(TTaskInfoContainer *ATaskInfoContainer, const QString &ALocalFileName,
                                const QString &ARemoteFileName, bool AResume, bool AUnique, bool ADoDeleteSource,
                                bool ADoOptimize, bool ADoBinary, bool AIsVMS, quint32 ATaskID) override;

private:
    void Open();
    void Close();
    void TakeOwnerChecks(QObject *AOwner);
    /// The key of an item made by this storage.
    void CopyLoginKey(TTaskInfo &ATask) const;
    TFileTransferResult Transfer(const TFileTransferRequest &ARequest, bool AUpload);
    void ReportKeyProblem(const QString &AMessage);
    void Display(QString AText);
    /// A remote name as a path: a relative one is taken from the current remote folder.
    QString PathOf(const QString &AName) const;
    QString HostPath() const;
    /// Runs one request: the status is reset first, an exception leaves a failure status (and
    /// propagates unless ACatch), and a request started while another waits fails at once.
    bool Request(const std::function<bool()> &ACall, bool ACatch = true);
    /// The completion of a request: status, last response, request-done event, error line.
    void Completed(int AErrorCode, const QString &AErrorText);
    /// Completed with the session's outcome of the call that returned AOk.
    bool Done(bool AOk);
    void ConnectionLost();
    bool HostKeyAccepted(const QString &AFingerprint, bool &AUnknown);
    TSftpSession::TProgress Progress();
    bool Quit();
    /// One request on a file or folder between its display lines.
    bool FileVerb(const QString &ABefore, const std::function<bool()> &ACall, const QString &AAfter);
    bool Dele();
    bool Ren();
    bool Mkd();
    bool Rmd();
    /// HostFileName to LocalFileName and back, as ARequest asks (its Resume, SourceKept, and the
    /// remote file's size and time as the caller knows them).
    bool Get(const TFileTransferRequest &ARequest);
    bool Put(bool AResume);
    /// The listing lines of APath, packed as each entry's line is made; a link's line ends with
    /// the arrow and FollowLink's text.
    bool List(const QString &APath, TRemoteListingText &ALines);
    /// What follows the arrow of the link ALink at ALinkPath, as "ls -l" puts it: the target, with
    /// a "/" where it is a folder (the parser then lists the link as a folder); nothing for a link
    /// that leads nowhere. ALink takes the size and time of what it leads to, which a download gets.
    QString FollowLink(const QString &ALinkPath, TSftpEntry &ALink);
    QString Resolve(const QString &APath);
    bool ReadAttributes(TSftpEntry &AEntry);

    TSFTPConnection FConnection;
    QString FPrivateKey;
    qint32 FSFTPResult = 0;
    /// The path the server made of the last path resolved.
    QString FRemPath;
    /// The lines of the last listing of RequestDirectoryContent.
    TRemoteListingText FListing;
    THostFingerprintEvent FOnHostFingerprint;
    QString FNextDownload;
    std::function<QString()> FNextUpload;
};
