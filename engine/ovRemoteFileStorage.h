#pragma once
// The abstract remote storage: one connection to one remote site, with the operations that the
// panes, dialogs and worker threads call without knowing the protocol. Every operation has a
// neutral body here; the FTP and Dropbox storages override them.
#include "engine/ovRemoteFileStorageSitesProtocol.h"
#include "engine/ovRemoteFileStorageTransfer.h"
#include "engine/ovServices.h"
#include "engine/ovUserPrompts.h"
#include "platform/core/DateTime.h"

#include <QObject>

class TCustomRemoteFileList;
class TCustomRemoteFileListItem;
class TRemoteServerInfo;
class TTaskInfo;
class TTaskInfoContainer;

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
    virtual void SetOnDisplay(const TFtpDisplay &Value) { FOnDisplay = Value; }
    virtual void SetOnProgress(const TFtpProgress64 &Value) { FOnProgress = Value; }
    virtual void SetOnSessionClosed(const TSessionClosed &Value) { FOnSessionClosed = Value; }
    virtual void SetOnSessionConnected(const TSessionConnected &Value) { FOnSessionConnected = Value; }

    // Operations: True means success; a failure leaves its reason in LastResponse.
    virtual bool Abort() { return false; }
    virtual TModalResult AskRetryConnect() { return 4; }
    virtual void CancelConnecting() {}
    virtual bool CheckAndAskPassword() { return true; }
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
    /// Only changes HostDirName here.
    virtual bool GotoDirectory(const QString &ADirName);
    virtual bool GotoHostDirectory() { return false; }
    virtual void LoadRequestedDirectoryContent(TCustomRemoteFileListItem *) {}
    virtual bool MakeDirectory(const QString &) { return false; }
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

    TRemoteServerInfo *ServerInfo() const { return FServerInfo; }
    void SetServerInfo(TRemoteServerInfo *Value) { FServerInfo = Value; }

protected:
    /// The main form's translations; null without a main form (the service, tests).
    static TTranslations *GetMainLang();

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
    TFtpDisplay FOnDisplay;
    TFtpProgress64 FOnProgress;
    TSessionClosed FOnSessionClosed;
    TSessionConnected FOnSessionConnected;
};

/// ServerInfo of a storage that may be null.
inline TRemoteServerInfo *ServerInfoOf(const TCustomRemoteFileStorage *AStorage)
{
    return AStorage ? AStorage->ServerInfo() : nullptr;
}
