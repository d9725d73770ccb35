#pragma once
// The remote storage of Dropbox sites: the Dropbox HTTP API version 2 with an OAuth2 access
// token. A stored token is tested first; without a valid one the authorisation-code flow runs
// through the user's browser and a listener on 127.0.0.1 that receives the redirect.
//
// Files: this header, ovRemoteDropBoxStorage.cpp (set-up, tokens, authorisation),
// ovRemoteDropBoxStorageCalls.cpp (file and folder calls), ovRemoteDropBoxStorageItems.cpp
// (directory items and transfer items), ovRemoteDropBoxStorageListener.* (the redirect
// listener), ovRemoteDropBoxStorageSettings.* (application and service addresses).
#include "engine/dropbox/ovRemoteDropBoxStorageSettings.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/translations/ovMessageTexts.h"

#include <QJsonObject>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TDropBoxCallbackListener;
class TDropBoxFileStorage;
struct THttpResponse;
struct TPartSource;

/// The application's settings for the authorisation.
class TCloudApp
{
public:
    int CallBackPort = 49232;
    const QString &CallBackURL() const { return FCallBackURL; }
    void SetCallBackURL(const QString &Value) { FCallBackURL = Value.trimmed(); }
    const QString &Key() const { return FKey; }
    void SetKey(const QString &Value) { FKey = Value.trimmed(); }
    QString Name;
    const QString &Secret() const { return FSecret; }
    void SetSecret(const QString &Value) { FSecret = Value.trimmed(); }
    /// CallBackURL + ":" + CallBackPort.
    QString RedirectURI() const { return FCallBackURL + u':' + QString::number(CallBackPort); }

private:
    QString FCallBackURL;
    QString FKey;
    QString FSecret;
};

/// Waits for the user to authorise the application in the browser. The client installs the
/// wait window; where none is installed nobody can be asked.
class IDropBoxAuthorization
{
public:
    virtual ~IDropBoxAuthorization() = default;
    /// Opens AUrl in the browser and waits, pumping the main thread's events, until the
    /// storage holds an access token (true) or the user gives up (false).
    virtual bool WaitAuthorization(TDropBoxFileStorage *AStorage, const QString &AUrl) = 0;
};

IDropBoxAuthorization *DropBoxAuthorization();
/// Not owned; null removes it.
void SetDropBoxAuthorization(IDropBoxAuthorization *AAuthorization);

class TDropBoxFileStorage : public TCustomRemoteFileStorage
{
public:
    /// One folder entry of a listing.
    struct TFileProperties
    {
        QString ID;
        QString Name;
        QString Revision;
        QString Tag;
        TDateTime DateModified = 0;
        qint64 Size = 0;
    };

    TDropBoxFileStorage(QObject *AOwner, TRemoteConnectionProtocol AProtocol);
    TDropBoxFileStorage(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo);
    ~TDropBoxFileStorage() override;

    bool Connected() const override { return !Token_Access.isEmpty(); }
    QString HostName() const override { return FHostName; }
    void SetHostName(const QString &Value) override { FHostName = Value; }
    qint16 StatusCode() const override { return FStatusCode; }

    bool Connect(TRemoteServerInfo *ARemoteServerInfo) override;
    /// Raises Exception "Missing application key" without one; false when no token came.
    bool Connect() override;
    bool Disconnect() override;
    TTaskInfo *CreateDownloadTask(TTaskInfoContainer *ATaskInfoContainer, TCustomRemoteFileListItem *ARemoteFileItem,
                                  const QString &ARemoteFileName, const QString &ALocalFileName, bool AResume,
                                  bool AUnique, bool ADoDecrypt, bool AUnpack, bool ADoDeleteSource, bool AIsVMS,
                                  int AEncryptionMethod, const QString &AEncryptionPassword, quint32 ATaskID) override;
    TCustomRemoteFileListItem *CreateFileListItem(TCustomRemoteFileList *AParent) override;
    TCustomRemoteFileListItem *CreateRootFileListItem() override;
    TTaskInfo *CreateUploadTask(TTaskInfoContainer *ATaskInfoContainer, const QString &ALocalFileName,
                                const QString &ARemoteFileName, bool AResume, bool AUnique, bool ADoDeleteSource,
                                bool ADoOptimize, bool ADoBinary, bool AIsVMS, quint32 ATaskID) override;
    bool DeleteFile(const QString &AFileName) override;
    /// Streams into a file beside the target that replaces it only on success.
    TFileTransferResult Download(const TFileTransferRequest &ARequest) override;
    TFileTransferResult Upload(const TFileTransferRequest &ARequest) override;
    bool DownloadFile(const QString &AFileName, const QString &ALocalFileName) override;
    bool GotoHostDirectory() override;
    void LoadRequestedDirectoryContent(TCustomRemoteFileListItem *AItem) override;
    bool MakeDirectory(const QString &ADirName) override;
    bool RemoveDirectory(const QString &ADirName) override;
    bool RenameFile(const QString &AFileName, const QString &ANewFileName) override;
    /// Fills FileList with every page of the listing of HostDirName; false when a reply is not a
    /// listing.
    bool RequestDirectoryContent() override;
    bool RestGet() override;
    bool UploadFile(const QString &ALocalFileName, const QString &AFileName) override;

    /// True when the object exists (get_metadata answers 200).
    bool CheckObjectExists(const QString &AObjectName);
    void ClearTokens();

    virtual void AuthorizationFailed() {}
    virtual void AccessTokenReceived();
    virtual void DoAuth();
    virtual void DoConnected();
    virtual void LoadTokens();
    virtual bool RefreshAccess() { return false; }
    virtual bool TestTokens();

    TCloudApp &App() { return FApp; }
    void SetApp(const TCloudApp &Value) { FApp = Value; }
    /// The API, content and authorisation addresses and the trusted authorities.
    TDropBoxSettings &Service() { return FService; }
    /// The state sent with the authorisation request and expected back.
    const QString &AuthState() const { return FAuthState; }
    const std::vector<TFileProperties> &FileList() const { return FFileList; }
    /// Runs the exchange of Token_Auth for an access token (main thread).
    void ExchangeCode();

    QString Agent;
    QString Token_Access;
    QString Token_Auth;
    std::function<void(QObject *)> OnConnected;
    std::function<void(QObject *)> OnReceivedAccessToken;

private:
    enum class THost { Api, Content };

    /// A JSON call under THost::Api; raises Exception when no reply came.
    THttpResponse Rpc(const char *APath, const QJsonObject &ABody);
    /// Sets StatusCode and LastResponse from the reply.
    void KeepStatus(const THttpResponse &AResponse);
    /// The request with the storage's agent, token, trusted authorities and time-outs.
    class THttpRequest NewRequest(THost AHost, const char *APath) const;
    THttpResponse Perform(const class THttpRequest &ARequest);
    /// The file's bytes from AOffset on into ATarget (a range request when AOffset > 0).
    THttpResponse DownloadInto(const QString &AFileName, class QIODevice &ATarget, qint64 AOffset);
    /// The size and time of the remote file AFileName as the server gives them now; 0 for both
    /// when it does not.
    TPartSource SourceOf(const QString &AFileName);
    /// Reads one listing page into FileList; false when the reply is no listing.
    bool ReadListingPage(const THttpResponse &AResponse, QString &ACursor, bool &AHasMore);
    void Display(const QString &AText);
    /// "<" or ">" + the translated text with its argument.
    void DisplayText(QChar ADirection, TMessageText AText, const QString &AArg);
    void FreeListener();
    /// The listener's page for a redirect; queues the exchange when it carries our code.
    QByteArray OnCallbackPage(const QUrlQuery &AQuery);

    QString FHostName;
    TCloudApp FApp;
    TDropBoxSettings FService;
    qint16 FStatusCode = 0;
    QString FAuthState;
    std::vector<TFileProperties> FFileList;
    std::unique_ptr<TDropBoxCallbackListener> FListener;
};

/// Dropbox-API-Arg text: compact JSON with every character outside printable ASCII escaped.
QByteArray DropBoxApiArg(const QJsonObject &AArg);
