#pragma once
// The abstract remote storage: one connection to one remote site, with the operations that the
// panes, dialogs and worker threads call without knowing the protocol. Every operation has a
// neutral body here; the FTP, SFTP and Dropbox storages override them.
//
// Files: this header and ovRemoteFileStorage.cpp (construction, neutral bodies, the names
// keeper), ovRemoteFileStorageLogin.cpp (a site's login and proxy applied, the password prompt),
// ovRemoteFileStorageListing.cpp (listing lines into the remote items, link targets, verbs run in
// a parent folder), ovRemoteFileStorageItems.cpp (the transfer items of a login storage). The
// shared parts serve the FTP and SFTP storages, which log in to a host with a user name.
#include "engine/globals/ovServices.h"
#include "engine/globals/ovUserPrompts.h"
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"
#include "engine/storage/ovRemoteFileStorageTransfer.h"
#include "engine/storage/ovRemoteFileStorageTypes.h"
#include "engine/storage/ovRemoteListingText.h"
#include "platform/core/DateTime.h"

#include <QObject>
#include <QStringList>

#include <functional>

class TIdFTPListItem;
class TIdFTPListItems;
class TCustomRemoteFileList;
class TCustomRemoteFileListItem;
class TRemoteServerInfo;
class TTaskInfo;
class TTaskInfoContainer;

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

/// Owned by its owner (as a child object) or, without one, by whoever made it.
class TCustomRemoteFileStorage : public QObject
{
public:
    /// Takes the owner's handlers when the owner offers IMainRemoteFileStorageEvents.
    TCustomRemoteFileStorage(QObject *AOwner, TRemoteConnectionProtocol AProtocol);
    /// As above with the site's protocol; ServerInfo is the site (not owned). Without a site
    /// (a task whose site was deleted) it raises Exception.
    TCustomRemoteFileStorage(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo);
    ~TCustomRemoteFileStorage() override;

    // Read accessors.
    virtual bool Connected() const { return false; }
    virtual QString HostName() const { return {}; }
    virtual bool IsConnecting() const { return false; }
    virtual QString LastResponse() const { return FLastResponse; }
    virtual bool MultiThreaded() const { return FMultiThreaded; }
    virtual QString Password() const { return FPassword; }
    virtual QString ProxyPassword() const { return {}; }
    virtual QString ProxyPort() const { return {}; }
    virtual QString ProxyServer() const { return {}; }
    virtual QString ProxyUser() const { return {}; }
    virtual qint64 ResumeAt() const { return FResumeAt; }
    virtual qint16 StatusCode() const { return -1; }
    virtual int Timeout() const { return FTimeout; }
    virtual QString Username() const { return FUserName; }
    virtual QString Port() const { return {}; }
    /// The data connections are opened by the client (FTP's passive mode); true where the
    /// protocol has no data connections.
    virtual bool Passive() const { return true; }
    /// The proxy kind, read back as the storage holds it.
    virtual TOFtpConnectionType ConnectionType() const { return TOFtpConnectionType::ftpDirect; }
    /// 1 password, 2 key alone, any other value key then password; 1 for protocols without keys.
    virtual int Authentication() const { return 1; }
    /// Files move as they are (binary) rather than as text.
    bool Binary() const { return FBinary; }

    // Write accessors.
    virtual void SetHostDirName(const QString &Value) { FHostDirName = Value; }
    virtual void SetHostFileName(const QString &Value) { FHostFileName = Value; }
    virtual void SetHostName(const QString &) {}
    virtual void SetLocalFileName(const QString &Value) { FLocalFileName = Value; }
    virtual void SetMultiThreaded(bool Value) { FMultiThreaded = Value; }
    virtual void SetPassword(const QString &Value) { FPassword = Value; }
    virtual void SetProxyPassword(const QString &) {}
    virtual void SetProxyPort(const QString &) {}
    virtual void SetProxyServer(const QString &) {}
    virtual void SetProxyUser(const QString &) {}
    virtual void SetResumeAt(qint64 Value) { FResumeAt = Value; }
    virtual void SetTimeout(int Value) { FTimeout = Value; }
    virtual void SetUsername(const QString &Value) { FUserName = Value; }
    virtual void SetPort(const QString &) {}
    virtual void SetPassive(bool) {}
    virtual void SetConnectionType(TOFtpConnectionType) {}
    virtual void SetBinary(bool Value) { FBinary = Value; }
    virtual void SetOnDisplay(const TFtpDisplay &Value) { FOnDisplay = Value; }
    virtual void SetOnProgress(const TFtpProgress64 &Value) { FOnProgress = Value; }
    virtual void SetOnSessionClosed(const TSessionClosed &Value) { FOnSessionClosed = Value; }
    virtual void SetOnSessionConnected(const TSessionConnected &Value) { FOnSessionConnected = Value; }

    // Operations: True means success; a failure leaves its reason in LastResponse.
    virtual bool Abort() { return false; }
    virtual TModalResult AskRetryConnect() { return 4; }
    virtual void CancelConnecting() {}
    virtual bool CheckAndAskPassword() { return true; }
    /// The login key of a site (or of connect values in a site's form) for protocols that log in
    /// by key; the others have none.
    virtual void ApplyLoginKey(const TRemoteServerInfo &) {}
    /// The proxy of a site: the global one (UseGlobalProxy), the site's own (ProxyName), or none.
    void ApplyProxySettings(const TRemoteServerInfo &ASite);
    /// Sets the permissions of HostFileName; what the server said is read into Attributes.
    virtual bool chmod(const TRemoteAttributes &) { return false; }
    virtual bool CheckSupportRenameEmptyDirectoryOnMove() { return false; }
    /// Sets ServerInfo first.
    virtual bool Connect(TRemoteServerInfo *ARemoteServerInfo);
    virtual bool Connect() { return false; }
    virtual TTaskInfo *CreateDownloadTask(TTaskInfoContainer *ATaskInfoContainer, TCustomRemoteFileListItem *ARemoteFileItem,
                                          const QString &ARemoteFileName, const QString &ALocalFileName, bool AResume,
                                          bool AUnique, bool ADoDecrypt, bool AUnpack, bool ADoDeleteSource, bool AIsVMS,
                                          int AEncryptionMethod, const QString &AEncryptionPassword, quint32 ATaskID);
    /// A new item in AParent.
    virtual TCustomRemoteFileListItem *CreateFileListItem(TCustomRemoteFileList *AParent);
    /// A new item outside any list carrying ServerInfo; the caller owns it.
    virtual TCustomRemoteFileListItem *CreateRootFileListItem();
    virtual TTaskInfo *CreateUploadTask(TTaskInfoContainer *ATaskInfoContainer, const QString &ALocalFileName,
                                        const QString &ARemoteFileName, bool AResume, bool AUnique, bool ADoDeleteSource,
                                        bool ADoOptimize, bool ADoBinary, bool AIsVMS, quint32 ATaskID);
    virtual bool Cwd() { return true; }
    virtual bool DeleteFile(const QString &) { return false; }
    virtual bool Disconnect() { return false; }
    /// The one transfer call of each direction: every file that moves between this storage and
    /// a local file goes through these. The neutral bodies move nothing.
    virtual TFileTransferResult Download(const TFileTransferRequest &ARequest);
    virtual TFileTransferResult Upload(const TFileTransferRequest &ARequest);
    /// A whole file in the storage's transfer type: Download or Upload with the plain request.
    virtual bool DownloadFile(const QString &, const QString &) { return false; }
    virtual void DummyCommand() {}
    virtual QString GetLinkTarget(const QString &, TCustomRemoteFileListItem *) { return {}; }
    virtual QString GetLinkTarget(const QString &, const QString &) { return {}; }
    /// The absolute target of a link listed in a directory, by the link's text.
    QString ResolveLinkPath(const QString &ADirName, const QString &ALinkPath) const;
    /// Only changes HostDirName here.
    virtual bool GotoDirectory(const QString &ADirName);
    virtual bool GotoHostDirectory() { return false; }
    /// The server names its folders in the VMS bracket form (ovVMSPaths.h).
    virtual bool IsVMS() const { return false; }
    /// The listings hold the entries a plain listing of the server hides (names starting with a
    /// dot), whatever the site asks for otherwise: walks that copy a folder set it, since a
    /// copy without them is not whole (THiddenEntriesListed).
    bool ListsHiddenEntries() const { return FListHiddenEntries; }
    virtual void SetListHiddenEntries(bool AValue) { FListHiddenEntries = AValue; }
    virtual void LoadRequestedDirectoryContent(TCustomRemoteFileListItem *) {}
    virtual bool MakeDirectory(const QString &) { return false; }
    /// The date of HostFileName into RemFileDT (and, where the protocol gives them, Attributes).
    virtual bool MDTM() { return false; }
    virtual bool Pwd() { return true; }
    virtual bool RemoveDirectory(const QString &) { return false; }
    virtual bool RenameFile(const QString &, const QString &) { return false; }
    virtual bool RequestDirectoryContent() { return false; }
    virtual bool RestGet() { return false; }
    virtual bool Size() { return false; }
    virtual bool TypeSet() { return true; }
    virtual bool UploadFile(const QString &, const QString &) { return false; }

    // Plain fields.
    const QString &HostDirName() const { return FHostDirName; }
    const QString &HostFileName() const { return FHostFileName; }
    const QString &LocalFileName() const { return FLocalFileName; }
    bool IsOffline = false;
    qint64 LastActionTime = 0; // tick count of the last activity
    QString SelectedLocalFolder;
    TFtpDisplay OnError;
    TORequestDone OnRequestDone;
    const TFtpDisplay &OnDisplay() const { return FOnDisplay; }
    const TFtpProgress64 &OnProgress() const { return FOnProgress; }
    const TSessionClosed &OnSessionClosed() const { return FOnSessionClosed; }
    const TSessionConnected &OnSessionConnected() const { return FOnSessionConnected; }
    TRemoteConnectionProtocol Protocol() const { return FProtocol; }
    TDateTime RemFileDT() const { return FRemFileDT; }
    qint64 SizeResult() const { return FSizeResult; }
    /// The attributes read by the last MDTM or chmod, where the protocol gives them.
    const TRemoteAttributes &Attributes() const { return FAttributes; }
    /// The lines of the last listing loaded into an item.
    QStringList ListResult() const { return FListResult.Lines(); }

    TRemoteServerInfo *ServerInfo() const { return FServerInfo; }
    void SetServerInfo(TRemoteServerInfo *Value) { FServerInfo = Value; }
    /// Disconnect waits only briefly for the server's answer to its goodbye, where the protocol
    /// has one: the program's end waits on that disconnect.
    void SetHastyClose(bool Value) { FHastyClose = Value; }
    bool HastyClose() const { return FHastyClose; }

protected:
    /// The main form's translations; null without a main form (the service, tests).
    static TTranslations *GetMainLang();

    // --- Shared by the storages that log in to a host ---
    /// Login, port, folder, transfer type, proxy and time-out of a site (the key through
    /// ApplyLoginKey); call it from the constructor of the final class.
    void ApplySiteLogin(TRemoteServerInfo &ASite);
    /// The profile's authentication kind; a storage without a profile logs in by password.
    int ProfileAuthentication() const;
    /// Asks for a missing password (unless the site logs in by key alone) and offers to keep it.
    bool AskForPassword();
    /// Parses the listing lines (the site's remembered format or a detected one) into AItem's
    /// children and keeps them as ListResult; AParsed sees each parsed entry first. Lines of a
    /// known format (AFormat, a parser's ident) are read in it, the site's format left as it is.
    /// Each line that cannot be read gets one log line with its text, and AItem counts them.
    void LoadListingLines(TCustomRemoteFileListItem *AItem, TRemoteListingText ALines,
                          const std::function<void(const TIdFTPListItem &)> &AParsed = {},
                          const QString &AFormat = {});
    /// One log line for each listing line that could not be read, with its text.
    void ReportUnreadLines(const QStringList &ALines);
    /// Changes into the parent folder of ADirName, then runs the verb on the whole name.
    bool InParentDirectory(const QString &ADirName, const std::function<bool()> &AVerb);
    /// A new download or upload item with this storage's login; the caller adds what only its
    /// protocol knows.
    TTaskInfo &NewDownloadItem(TTaskInfoContainer &AContainer, TCustomRemoteFileListItem &ARemoteFileItem,
                               const QString &ARemoteFileName, const QString &ALocalFileName, bool AResume, bool AUnique,
                               bool ADoDecrypt, bool AUnpack, bool ADoDeleteSource, bool AIsVMS, int AEncryptionMethod,
                               const QString &AEncryptionPassword, quint32 ATaskID) const;
    TTaskInfo &NewUploadItem(TTaskInfoContainer &AContainer, const QString &ALocalFileName,
                             const QString &ARemoteFileName, bool AResume, bool AUnique, bool ADoDeleteSource,
                             bool ADoOptimize, bool ADoBinary, bool AIsVMS, quint32 ATaskID) const;

    QString FHostDirName;
    QString FHostFileName;
    QString FLocalFileName;
    bool FMultiThreaded = false;
    QString FPassword;
    TRemoteConnectionProtocol FProtocol;
    TRemoteServerInfo *FServerInfo = nullptr;
    int FTimeout = 0;
    QString FUserName;
    QString FLastResponse;
    TDateTime FRemFileDT = 0;
    qint64 FResumeAt = 0;
    qint64 FSizeResult = 0;
    bool FBinary = false;
    bool FListHiddenEntries = false;
    TRemoteAttributes FAttributes;
    TRemoteListingText FListResult;
    TFtpDisplay FOnDisplay;
    TFtpProgress64 FOnProgress;
    TSessionClosed FOnSessionClosed;
    TSessionConnected FOnSessionConnected;
    bool FHastyClose = false;
};

/// An empty user name or "anonymous" (any case): the default e-mail address may stand in for the
/// password of such a login only.
bool IsAnonymousLogin(const QString &AUserName);

/// After a password prompt: stores the password in the site when the user wants it kept, asking
/// "Save password with profile configuration?" unless the answer is remembered.
void OfferToSavePassword(TRemoteServerInfo &ASite, const QString &APassword);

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

/// ServerInfo of a storage that may be null.
inline TRemoteServerInfo *ServerInfoOf(const TCustomRemoteFileStorage *AStorage)
{
    return AStorage ? AStorage->ServerInfo() : nullptr;
}
