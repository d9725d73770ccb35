#pragma once
// The remote storage of the FTP family: one class for FTP, FTPS (TLS from the first byte) and
// FTPES (AUTH TLS or AUTH SSL), chosen by the protocol given at construction. It drives one FTP
// engine through its blocking calls. SFTP has a storage of its own (ovRemoteSFTPStorage.h); what
// both log in with, their listing into remote items and their transfer items live in the
// abstract storage (ovRemoteFileStorage.h).
//
// A storage and its engine belong to the thread that constructs the storage: drive it from that
// thread only.
//
// Files: this header and ovRemoteFTPStorage.cpp (construction and settings),
// ovRemoteFTPStorageSession.cpp (connect, login, keep-alive, disconnect, aborts),
// ovRemoteFTPStorageListing.cpp (listings and navigation), ovRemoteFTPStorageMlsd.cpp (the
// listings of walks by MLSD), ovRemoteFTPStorageFiles.cpp (file operations and the transfer
// call), ovRemoteFTPStorageTransfer.* (the steps of one FTP download or upload),
// ovRemoteFTPStorageTasks.cpp (transfer items).
#include "engine/ftpstorage/ovFtpFolderLinks.h"
#include "engine/ftpstorage/ovMlsdFolderUniques.h"
#include "engine/ftpstorage/ovRemoteFTPStorageListingStream.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageTypes.h"
#include "ftp/engine/OverbyteIcsFtpCliSsl.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <QStringList>

#include <functional>
#include <memory>

class TSSLConnectionInfo;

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

    /// The three FTP kinds: FTP, FTPS and FTPES (false for any other protocol given).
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
    void SetBinary(bool Value) override;
    QString Port() const override;
    void SetPort(const QString &Value) override;
    bool Passive() const override;
    void SetPassive(bool Value) override;
    /// The engine's kind read back; an HTTP proxy is written as "unchanged".
    TOFtpConnectionType ConnectionType() const override;
    void SetConnectionType(TOFtpConnectionType Value) override;
    TFtpShareMode ShareMode() const;
    void SetShareMode(TFtpShareMode Value);
    bool StoreUnique() const;
    void SetStoreUnique(bool Value);
    QString LocalAddress() const;
    void SetLocalAddress(const QString &Value);
    const QString &ListParam() const { return FListParam; }
    void SetListParam(const QString &Value);
    TFtpState State() const;
    QString Account;

    /// The engine (null for a protocol outside the FTP kinds).
    TSslFtpClient *FTP() const { return FFTP; }
    TSslWSocket *ControlSocket() const;
    /// The plain data socket; null for FTPS and FTPES.
    TSslWSocket *DataSocket() const;
    /// The TLS settings of FTPS and FTPES; null for the other protocols.
    TlsContext *SSLContext() const { return FSSLContext.get(); }

    /// The certificate check of FTPS and FTPES: it sees every certificate and may accept one
    /// that failed verification. Without one only verified certificates pass.
    void SetOnSslVerifyPeer(const TSslVerifyPeerEvent &Value);

    // --- Session ---
    bool Connect() override;
    /// Connect, then "OPTS UTF8 ON" for a UTF-8 site; IsOffline follows the result.
    bool Connect(TRemoteServerInfo *ARemoteServerInfo) override;
    /// The TLS settings of FTPS and FTPES from a site or a transfer item.
    void AdjustSLLSettings(const TSSLConnectionInfo &AInfo);
    /// The engine's login. A TLS site whose server refused AUTH is closed at once: a control
    /// connection the server would not protect carries nothing more, not even QUIT, and the
    /// refusal stays the last response. Worker threads log in through it too.
    bool LogIn();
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
    /// Asks SYST; its answer becomes SystemDesc.
    bool Syst();
    /// The server's answer to SYST without its code ("UNIX Type: L8"), empty while unknown or
    /// refused; SystemAsked once SYST was answered either way.
    const QString &SystemDesc() const { return FSystemDesc; }
    bool SystemAsked() const { return FSystemAsked; }
    /// Keeps the answer to the SYST just sent; AAnswered: with success.
    void NoteSystemAnswer(bool AAnswered);
    /// The server ends its text lines with LF as this system does (ovServerLineEnds.h).
    bool EndsLinesWithLF() const;

    // --- Listing and navigation ---
    /// A walk that starts or ends forgets the folders the last one met.
    void SetListHiddenEntries(bool AValue) override;
    /// Lists HostDirName. While hidden entries are asked for (a walk) and the server offers MLST,
    /// by MLSD, whose entries' uniques tell the links back up; else, and once MLSD was refused
    /// or its listing could not tell them, by LIST.
    bool RequestDirectoryContent() override;
    void LoadRequestedDirectoryContent(TCustomRemoteFileListItem *AItem) override;
    /// Detects the format of ListResult and parses it into DirectoryListing.
    void ParseFTPList();
    /// A fresh parse of ListResult.
    TIdFTPListItems &DirectoryListing();
    const QString &DirFormat() const { return FDirFormat; }
    bool Cwd() override;
    bool Pwd() override;
    bool GotoDirectory(const QString &ADirName) override;
    /// Changes into HostDirName and takes the server's answer to PWD as HostDirName. A folder
    /// given back in the bracket form makes the storage a VMS one.
    bool GotoHostDirectory() override;
    bool IsVMS() const override { return FIsVMS; }
    TCustomRemoteFileListItem *CreateFileListItem(TCustomRemoteFileList *AParent) override;
    TCustomRemoteFileListItem *CreateRootFileListItem() override;
    QString GetLinkTarget(const QString &ADirName, TCustomRemoteFileListItem *AItem) override;
    QString GetLinkTarget(const QString &ACurrentPath, const QString &ALinkPath) override;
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
    /// Get and its resumed form: the transfer call on the storage's own names.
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
    /// Sends the local file name as a raw command line.
    bool Quote();
    bool Prot();
    /// The server's CRC-32 of the host file (XCRC, plain FTP only); 0 when unknown.
    qint32 XCRC();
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
    void CreateEngine();
    /// The host-key and certificate checks of an owner that offers its storage events.
    void TakeOwnerChecks(QObject *AOwner);
    void ApplySite(TRemoteServerInfo &ASite);
    TFileTransferResult Transfer(const TFileTransferRequest &ARequest, bool AUpload);
    /// A download of the storage's own names.
    TFileTransferResult FieldsTransfer(bool AResume);
    bool FetchDirectoryListing();
    /// The listing MLSD brought, where it serves a walk (ovRemoteFTPStorageMlsd.cpp): its folders'
    /// uniques are read, and it is loaded as MLSD lines.
    bool TakeMlsdListing();
    /// The server's unique of a folder (MLST); empty when it does not say.
    QString AskFolderUnique(const QString &AFolder);
    /// Folder entries of an MLSD listing that lead back up become links to where they lead.
    void MarkLoopFolders(TCustomRemoteFileListItem &AItem) const;
    /// Links of a walk's LIST listing that can be entered become links to folders
    /// (ovFtpFolderLinks.h); the server's folder stays the listed one.
    void MarkFolderLinks(TCustomRemoteFileListItem &AItem);
    /// LIST with AParam in place of the site's parameter, which is put back afterwards.
    bool ListWithParam(const QString &AParam);
    void AttachListingStream();
    void DetachListingStream();

    TSslFtpClient *FFTP = nullptr;
    std::shared_ptr<TlsContext> FSSLContext;
    bool FClearDataAllowed = false;
    // Takes the lines of the listing being received.
    std::unique_ptr<TListingStream> FListingStream;
    QString FListParam;
    /// The server refused the option that asks for hidden entries: it is not asked again.
    bool FHiddenOptionRefused = false;
    /// MLSD was refused, or its listing did not serve a walk: walks list by LIST from then on.
    bool FMlsdGivenUp = false;
    /// The listing waiting to be loaded came by MLSD.
    bool FListedByMlsd = false;
    TMlsdFolderUniques FFolderUniques;
    TFtpFolderLinks FFolderLinks;
    std::unique_ptr<TIdFTPListItems> FDirectoryListing;
    QString FDirFormat;
    TIdFTPListParseClass FListParserClass = nullptr;
    QString FSystemDesc;
    bool FSystemAsked = false;
    bool FIsVMS = false;
    TSslVerifyPeerEvent FOnSslVerifyPeer;
};

/// The data port range of the options (g_MinPortRange to g_MaxPortRange) while g_UsePortRange
/// is on and the start lies below the end; else no range.
void ConfigPortRange(TCustomFtpCli &AClient);
