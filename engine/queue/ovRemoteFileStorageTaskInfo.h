#pragma once
// Transfer items: one file to move with its connection settings and live state, the records an
// item carries (server-to-server leg, parts of a segmented download), the collection and the
// container that the queue file stores.
#include "engine/ciphers/hashtools.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorageTypes.h"
#include "platform/core/DateTime.h"
#include "platform/streaming/ComponentStream.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

/// Number of items whose state is 'K' or 'P'. Only TTaskInfo::SetTaskState changes it (never
/// below 0); the main window resets it with ResetPendingTaskCount.
int PendingTaskCount();
void ResetPendingTaskCount();

/// The second leg of a server-to-server copy: the item's own fields describe the download from
/// the source server, the ...To fields the upload to the target.
class TServer2ServerInfo
{
public:
    bool Activated = false;
    QString ServerFrom;
    QString PortFrom;
    QString UserFrom;
    QString PasswordFrom; // plain in memory
    QString FileFrom;
    QString ServerTo;
    QString PortTo;
    QString UserTo;
    QString PasswordTo; // plain in memory
    QString FileTo;
    /// The SFTP login of the target: -1 takes the source's (lists written before the legs had
    /// their own), else the target's authentication kind with its key.
    qint32 AuthenticationTo = -1;
    QString PrivateKeyTo;
    QString KeyPasswordTo; // plain in memory; the item writes it enciphered

    /// Copies all values.
    void AssignTo(TServer2ServerInfo &Dest) const { Dest = *this; }
    bool operator==(const TServer2ServerInfo &) const = default;

    /// The passwords are read from older files only: the item writes them enciphered.
    static const PersistentClass<TServer2ServerInfo> &Published();
};

class TMultipartInformation;

/// One part of a segmented download: bytes BeginPartSize (inclusive) to EndPartSize (exclusive).
class TMultipartDetails
{
public:
    explicit TMultipartDetails(TMultipartInformation *Collection) : FCollection(Collection) {}

    qint64 BeginPartSize = 0;
    qint64 EndPartSize = 0;
    QString PartFileName;
    // Run-time only.
    std::atomic<bool> PartActive = false;
    std::atomic<bool> PartCompleted = false;

    qint64 BytesDownloaded() const { return FBytesDownloaded.load(); }
    /// Adds the change to the owner's TotalDownloaded.
    void SetBytesDownloaded(qint64 Value);
    /// Its thread is done with the part (ACompleted: the whole range is in); the join that
    /// waits in the owner's WaitWhileActive goes on at once.
    void SetEnded(bool ACompleted);

    static const PersistentClass<TMultipartDetails> &Published();

private:
    TMultipartInformation *FCollection;
    std::atomic<qint64> FBytesDownloaded = 0;
};

/// The parts of a segmented download.
class TMultipartInformation
{
public:
    /// Sum of the parts' BytesDownloaded; part threads add to it concurrently. Not streamed.
    std::atomic<qint64> TotalDownloaded = 0;

    TMultipartDetails *Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    TMultipartDetails *GetItems(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    TMultipartDetails *Items(int Index) const { return GetItems(Index); }
    void Clear()
    {
        FItems.clear();
        TotalDownloaded.store(0);
    }

    /// True when every part completed (also with no parts).
    bool AllCompletedOK() const;
    /// True when any part is active.
    bool StillActive() const;
    /// Waits until no part is active, at most AMilliseconds: the end of the last part wakes it.
    void WaitWhileActive(int AMilliseconds) const;

private:
    friend class TMultipartDetails;
    void PartEnded();

    std::vector<std::unique_ptr<TMultipartDetails>> FItems;
    mutable std::mutex FEndMutex;
    mutable std::condition_variable FPartEnded;
};

class TTaskInfoItems;

/// One file to transfer. Transfer threads write the state, progress, speed, size, retry and
/// times while the main window reads them, so these values are atomic.
class TTaskInfo
{
public:
    /// Starts pending ('K'), counted in PendingTaskCount.
    explicit TTaskInfo(TTaskInfoItems *Collection = nullptr);
    TTaskInfo(const TTaskInfo &) = delete;
    TTaskInfo &operator=(const TTaskInfo &) = delete;

    /// State characters.
    static constexpr quint8 tsPending = 'K';
    static constexpr quint8 tsPendingSecondLeg = 'P';
    static constexpr quint8 tsUploading = 'L';
    static constexpr quint8 tsDownloading = 'Q';
    static constexpr quint8 tsRetrying = 'M';
    static constexpr quint8 tsCompleted = 'O';
    static constexpr quint8 tsCancelled = 'J';
    static constexpr quint8 tsFailed = 12;
    static constexpr quint8 tsStopped = '@';

    TTaskType TaskType = ttGet;
    TRemoteConnectionProtocol Protocol;
    QString LocalFile;
    QString RemoteURL;
    QString Hostname;
    QString Port;
    QString Username;
    QString Password; // plain in memory, enciphered in the stream
    bool Passive = false;
    bool Binary = false;
    TDateTime FileDate = 0;
    bool ResumeTransfer = false;
    quint32 TaskID = 0;
    QString ProxyName;
    QString ProxyPort;
    TOFtpConnectionType ProxyType = TOFtpConnectionType::ftpDirect;
    QString ProxyUser;
    QString ProxyPassword;
    bool StoreUnique = false;
    quint32 Authentication = 0; // SFTP authentication kind
    QString PrivateKey;
    QString KeyPassword;
    bool DoCwd = false;
    QString ProfileName;
    bool DoPack = false;
    bool DoUnPack = false;
    bool DoDeleteSource = false;
    bool DoXCRC = false;
    int MaxTransferSpeed = -1; // bytes per second, -1 none
    bool DoDecrypt = false;
    TEncryptionMethod EncryptionMethod = TEncryptionMethod::tmNone;
    bool MultipartActive = false;
    bool IsVMS = false;
    bool PreserveUploadTime = false;
    TDateTime UploadTimeOffset = 0;
    bool DoOptimize = false;
    QString Token; // Dropbox access token

    // Never streamed.
    QString EncDecPassword;
    std::atomic<qint64> TransferProgress = 0;
    std::atomic<quint32> DownloadStartTime = 0;
    std::atomic<TDateTime> StartTime = 0;
    std::atomic<TDateTime> EndTime = 0;
    std::atomic<float> EncDecProgress = 0;
    TRemoteServerInfo *ServerInfo = nullptr; // not owned
    std::atomic<qint32> FileCRC32 = 0;

    quint8 TaskState() const { return FTaskState.load(); }
    /// Keeps PendingTaskCount: +1 entering {'K','P'}, -1 leaving it, never below 0.
    void SetTaskState(quint8 Value);
    /// Sets the state AValue (not a pending one) only if the item is pending ('K' or 'P') now,
    /// in one step: a worker that takes an item on its own thread cannot undo a cancel.
    bool TakePending(quint8 AValue);
    qint64 Filesize() const { return FFilesize.load(); }
    void SetFilesize(qint64 Value) { FFilesize.store(Value); }
    int Retry() const { return FRetry.load(); }
    void SetRetry(int Value) { FRetry.store(Value); }
    quint32 Speed() const { return FSpeed.load(); }
    void SetSpeed(quint32 Value) { FSpeed.store(Value); }

    TServer2ServerInfo &Server2ServerInfo() { return FServer2ServerInfo; }
    const TServer2ServerInfo &Server2ServerInfo() const { return FServer2ServerInfo; }
    TSSLConnectionInfo &SSLConnectionInfo() { return FSSLConnectionInfo; }
    const TSSLConnectionInfo &SSLConnectionInfo() const { return FSSLConnectionInfo; }
    TMultipartInformation &MultipartInformation() { return FMultipartInformation; }
    const TMultipartInformation &MultipartInformation() const { return FMultipartInformation; }
    TTaskInfoItems *Collection() const { return FCollection; }

    /// Copies the connection and file settings and the state (not the server-to-server leg,
    /// decryption, parts, VMS and upload-time options, token, site profile or run-time values).
    void AssignTo(TTaskInfo &Dest) const;

    static const PersistentClass<TTaskInfo> &Published();

private:
    TTaskInfoItems *FCollection;
    std::atomic<quint8> FTaskState = 0;
    std::atomic<qint64> FFilesize = 0;
    std::atomic<int> FRetry = 0;
    std::atomic<quint32> FSpeed = 0;
    TServer2ServerInfo FServer2ServerInfo;
    TSSLConnectionInfo FSSLConnectionInfo;
    TMultipartInformation FMultipartInformation;
};

/// The items of a transfer list or the queue.
class TTaskInfoItems
{
public:
    /// A new pending item at the end.
    TTaskInfo *Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    TTaskInfo *GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    TTaskInfo *Items(int Index) const { return GetItem(Index); }
    /// Copies Value into the item at Index.
    void SetItem(int Index, const TTaskInfo &Value) { Value.AssignTo(*GetItem(Index)); }
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TTaskInfo>> FItems;
};

/// The component that the queue file holds.
class TTaskInfoContainer
{
public:
    TTaskInfoContainer() : FTaskInfoItems(std::make_unique<TTaskInfoItems>()) {}

    TTaskInfoItems &TaskInfoItems() { return *FTaskInfoItems; }
    const TTaskInfoItems &TaskInfoItems() const { return *FTaskInfoItems; }
    void SetTaskInfoItems(std::unique_ptr<TTaskInfoItems> Value) { FTaskInfoItems = std::move(Value); }

    /// A missing file leaves the container unchanged. Raises Exception on an unreadable file or
    /// a damaged stream; the items read up to the damage stay.
    void LoadFromFile(const QString &AFileName);
    void LoadFromStream(const QByteArray &AStream);
    /// Replaces the file atomically with mode 0600 (it holds secrets); raises Exception on failure.
    void SaveToFile(const QString &AFileName) const;
    QByteArray SaveToStream() const;

    static const PersistentClass<TTaskInfoContainer> &Published();

private:
    std::unique_ptr<TTaskInfoItems> FTaskInfoItems;
};

/// "orvoftp_queue.bin" in the per-user data folder.
QString QueueFileName();
