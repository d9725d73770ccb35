#pragma once
// The worker thread that moves the file of one transfer item and reports to the main window by
// messages. The FTP, SFTP and Dropbox workers derive from it; the base class is what the factory
// gives for protocols it does not know.
//
// Life of a worker: the scheduler takes a token of the item's protocol family and makes the
// protocol's worker (or restarts a parked one); the worker makes its storage on its own thread,
// runs the transfer body of its class, the steps after a success (server-to-server leg,
// decryption, unpacking, the source's deletion, file dates) and then parks in IdleThreads for up
// to 3 seconds, where the scheduler can hand it the next item for the same login. A worker gives
// its token back exactly once: when it parks or when it ends unparked. The further part threads
// of a segmented download hold none, and end as soon as their part is in.
//
// A worker may also be started to log in ahead (LogInAhead): it makes its storage and logs in
// with the login of an item to come, then parks like a worker whose transfer went well, holding
// no token. The scheduler lets items of that login wait for it meanwhile.
//
// Items: the container keeps an item (hidden from views if it must go) until the
// WM_TRANSFER_THREAD_FINISHED of every thread that was given it has been handled; workers and
// the messages in flight rely on that rule.
//
// Files: this header, ovRemoteFileStorageThread.cpp (the loop, parking, messages, progress),
// ovRemoteFileStorageThreadSteps.cpp (the steps after a transfer), ovRemoteFileStorageThreadParts.cpp
// (parts of segmented downloads), ovRemoteFileStorageThreadAttempts.cpp (the attempt loop with its
// retries and pause, shared by the FTP and SFTP workers).
#include "engine/archive/ovUnpackExisting.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"
#include "engine/storage/ovRemoteFileStorageTypes.h"
#include "engine/threads/ovTransferHandOver.h"
#include "engine/threads/ovTransferLogin.h"
#include "platform/core/DateTime.h"
#include "platform/messaging/MessageNumbers.h"
#include "platform/messaging/WorkerThread.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class TCustomRemoteFileStorage;
class TMessageReceiver;
class TRemoteServerInfo;
class TTaskInfo;
class TTaskInfoContainer;

/// The item's node in the main window's transfer view: carried back in messages, never
/// dereferenced by a worker.
using PVirtualNode = struct TTransferViewNode *;

class TCustomRemoteFileStorageThread;

/// The payload of the transfer messages: the item (null once WM_TRANSFER_COMPLETED handed it
/// back), its node and the thread. Both stay valid while the message travels: the item by the
/// container rule above, the thread until its WM_TRANSFER_THREAD_FINISHED, its last message.
struct TTransferMessage
{
    TTaskInfo *Item = nullptr;
    PVirtualNode Node = nullptr;
    TCustomRemoteFileStorageThread *Thread = nullptr;
};

/// WM_LOG_LINE and WM_SIMPLE_LOG_LINE: the line and the site it belongs to, so that the main
/// window writes it into that site's log.
struct TLogLineMessage
{
    QString Text;
    QString ServerID; // empty without a site
};

/// WM_START_NEXT_TRANSFER: the upload leg of a server-to-server copy. The worker does not write
/// the item's texts while the main window may read them: the main window applies the leg with
/// ApplySecondLeg before it schedules the item again.
struct TSecondLegMessage
{
    TTransferMessage Transfer;
    QString RemoteURL;
    QString Hostname;
    QString Username;
    QString Port;
    QString Password;
    qint64 Filesize = 0;
    qint32 Authentication = -1; // -1: the first leg's login kind and key stay
    QString PrivateKey;
    QString KeyPassword;
};

/// WM_UNPACK_NAME_TAKEN: a file unpacked from the item's archive meets a name already taken. The
/// window answers with a TUnpackCollision in the low byte and, above it, an answer of its own
/// that the worker hands back with the archive's next question (HeldAnswer), so that an answer
/// "for all" holds for the rest of the archive.
struct TUnpackNameMessage
{
    TTransferMessage Transfer;
    QString Archive;
    QString TakenPath;
    qint64 NewSize = 0;
    qint64 HeldAnswer = 0;
};

/// WM_UNPACK_INTO_HIDDEN: the item's archive would write Path among the hidden files and folders
/// of the home; asked once for the archive.
struct TUnpackHiddenMessage
{
    TTransferMessage Transfer;
    QString Archive;
    QString Path;
};

/// Makes the item the upload of the second leg (state 'P'). Main window's thread.
void ApplySecondLeg(TTaskInfo &AItem, const TSecondLegMessage &ALeg);

class TCustomRemoteFileStorageThread : public TWorkerThread
{
public:
    /// The base body starts nothing; a worker's constructor prepares the item and starts itself.
    TCustomRemoteFileStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo,
                                   int ASubPart);
    /// Waits for the thread's end.
    ~TCustomRemoteFileStorageThread() override;

    /// Parked in IdleThreads and still able to go on.
    bool Ready();
    /// The login of the first item: the scheduler reuses the thread for the same one.
    bool LoggedInAs(const TTransferLogin &ALogin) const { return FLogin == ALogin; }
    /// Claims a parked thread for a restart; false once its idle end has begun (or it is not
    /// parked). IdleThreads().TakeFor calls it under the pool's lock.
    bool TryClaim();
    /// Hands a claimed thread its next item; the scheduler took a token for it (none for a
    /// further part). The worker prepares the transfer on its own thread. Answers false (the
    /// item untouched) when the thread was not claimed.
    bool Restart(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo, int ASubPart);
    /// Ends the thread; its storage disconnects on the thread itself.
    void Disconnect();

    /// Main window's thread: starts a worker of the protocol of ALogin's one item that logs in
    /// with that item's login at once and then parks in IdleThreads, ready for the first item
    /// with the same login. It holds no token and keeps ALogin (the item is only read for the
    /// login). Null when ALogin does not hold exactly one item of a protocol with a worker.
    static TCustomRemoteFileStorageThread *LogInAhead(TMessageReceiver *AParentWnd,
                                                      std::unique_ptr<TTaskInfoContainer> ALogin);
    /// Started by LogInAhead and not parked yet: items of its login wait for it.
    bool LogsInAhead() const { return FLoggingInAhead.load(); }

    TRemoteConnectionProtocol Protocol() const { return FProtocol; }
    int SubPart() const { return FSubPart.load(); }
    /// The thread's storage while it runs (worker thread only).
    TCustomRemoteFileStorage *RemoteFileStorage() const { return FRemoteFileStorage.get(); }
    /// A display line that reports a receive error of the data connection; the thread then aborts
    /// the sending storage's transfer. Matched on the English line itself, never on a translated
    /// text, so that no translation changes when a transfer stops.
    static bool IsReceiveErrorLine(const QString &AText);

protected:
    // --- Steps the subclasses override or call (worker thread) ---
    virtual void PostLogLine(const QString &AText);
    virtual void AfterTransfer();
    virtual bool CanContinue();
    virtual void FinishTransfer();
    /// The remote folder the transfer changed, as the workers' list of changed folders keys it
    /// after the host name: the storage's folder, where the transfer went.
    virtual QString ChangedFolder() const;
    /// Fills the storage and the thread from the item; sets FReadyToStart last.
    /// Arguments: remote file, local file, direction, file date, file size, node, passive.
    virtual void PrepareTransfer(const QString &, const QString &, TTaskType, TDateTime, qint64, PVirtualNode, bool) {}
    virtual void DoTransfer() {}
    /// Waits at most 100 ms for this thread's messages and handles them: the wait of a poll.
    virtual void ProcessThreadMessages();
    /// Handles the messages already queued for this thread without waiting: after a step, where
    /// none is expected, a wait would only add its 100 ms to every file.
    void DispatchThreadMessages();
    virtual void TransferCompleted();
    virtual void FileTransferred();
    virtual void TransferFailed();
    virtual void ConnectStorage();
    /// Logs the storage in, as an attempt does before its transfer; true when it is connected.
    /// The base cannot: a worker of its class never logs in ahead.
    virtual bool LogIn() { return false; }
    virtual void UpdateProgress();
    virtual void AttemptFailed();
    virtual void CryptProgress(qint64 APosition, qint64 ATotal);
    virtual void DoDisplay(QObject *ASender, QString &AText);
    virtual void DoProgress(QObject *ASender, qint64 ACount, bool &AAbort);
    virtual void DoSessionClosed(QObject *ASender, quint16 AErrCode);
    /// Makes and configures the storage for the first item; the base makes none.
    virtual void CreateStorage() {}
    /// The unpacking's questions, put to the window: what to do with each name the item's archive
    /// meets taken, and whether it may write among the hidden files and folders of the home.
    /// Without a window a taken name keeps both files and nothing goes into a hidden place.
    TUnpackQuestions AskWindowAboutUnpacking();
    /// Sets up the parts of a segmented item and starts their threads (caller's thread, before
    /// the item is handed over); false when the item is not segmented. The base never segments.
    virtual bool SetUpSegments(TMessageReceiver *, PVirtualNode, TTaskInfo *) { return false; }

    /// The thread's body: runs the loop, then the end steps.
    void Execute() override;

    /// Whether the item is to be segmented: a download larger than the part size setting,
    /// neither SFTP nor Dropbox, not resumed, with segmented downloads on. The settings are the
    /// calling thread's.
    static bool SegmentationApplies(const TTaskInfo &AItem);
    /// All of that but the size: an item queued before its size was known is split once the
    /// worker has learned it.
    static bool SegmentationWanted(const TTaskInfo &AItem);
    /// Makes the item's parts, all writing at their own offsets into one file reserved beside
    /// the target under a name no other download can have, and calls AStartPart for parts 2 and
    /// up; false (no parts) when that file cannot be made.
    static bool SetUpParts(TTaskInfo &AItem, const std::function<void(int ASubPart)> &AStartPart);
    /// Renames the parts' file over the target once every part holds its whole range and the file
    /// the item's size, then clears the parts. Raises Exception otherwise (the target untouched).
    static void PutPartsInPlace(TTaskInfo &AItem);
    /// Removes the parts' file of a segmented download that did not complete.
    static void DiscardParts(TTaskInfo &AItem);

    /// An upload of a text file of the optimised kinds sends a compacted temporary copy: the
    /// storage's LocalFileName and FFileSize then name the copy.
    void MakeOptimizedCopy();
    void RemoveOptimizedCopy();

    void PostMessage(TMessageNumber ANumber);
    void SendMessage(TMessageNumber ANumber);
    /// Gives the thread's token back, once.
    void ReleaseToken();
    /// A further part of a segmented download whose range is in ends at once.
    void EndDonePart();
    /// Milliseconds of a steady clock, as the tick counts of the item.
    static quint32 TickCount();
    /// A run of bytes begins now: the speed counts from here. A resumed run counts from its first
    /// report, which stands at the offset it goes on from (an upload's, one block past it).
    void BeginRun(bool AResumed);
    /// The part of a segmented download that this thread moves, or null.
    class TMultipartDetails *Part() const;
    /// The local target must be a plain name inside its folder: none of the path's parts is "..",
    /// the name is not empty, "." or "..", and nothing holds NUL.
    static bool IsSafeLocalTarget(const QString &ALocalFile);
    /// The start of every transfer body: resets the result, reports the status, and fails a
    /// download whose local target is not safe at once (code 550). False when it failed.
    bool BeginTransfer(const QString &ALocalFile);
    /// The per-file state that every PrepareTransfer sets once the storage names the file: size,
    /// date and counters, the item's options, the storage's events into this thread, and the
    /// compacted copy of an upload.
    void PrepareFileState(TCustomRemoteFileStorage &AStorage, TTaskType ADirection, TDateTime AFileDate,
                          qint64 AFileSize);
    void Wait(int AMilliseconds);

    // --- The attempt loop of the FTP and SFTP workers ---
    /// The storage of the item's protocol from the factory, with the item's site when it has one.
    std::unique_ptr<TCustomRemoteFileStorage> MakeItemStorage() const;
    /// The item's login and proxy, and the worker's time-out.
    void ApplyItemLogin(TCustomRemoteFileStorage &AStorage) const;
    /// Runs attempts until one succeeds, the retries are used up or the thread must stop; every
    /// attempt asks for exactly FRemotePath. Then the steps after a success or the failure's
    /// report.
    void RunAttempts();
    /// One attempt of the item's direction; true on success.
    virtual bool RunAttempt() { return false; }
    /// An exception with this message only asks for the attempts again (at most twice); the
    /// worker may reset its connection first.
    virtual bool RerunsAfterError(const QString &) { return false; }
    /// Before the pause after a counted failed attempt: the base aborts the storage's transfer.
    virtual void PrepareRetry();
    /// The server refused the file for good (a 5xx reply to the transfer): another attempt would
    /// be refused the same way, so none follows.
    virtual bool RefusedForGood() const { return false; }
    /// The steps after a counted failed attempt: the retry count, PrepareRetry, the pause.
    void AfterFailedAttempt();
    /// Resume of a download: the local target exists and the item resumes or an earlier attempt
    /// moved bytes with automatic resume on.
    bool ResumesDownload() const;
    bool ResumesUpload() const;
    /// The protocol log's line for a failed attempt or transfer: AError (an exception's text), else
    /// the storage's last response in the client's words (FailureReason).
    void ReportTransferFailure(const QString &AError);
    /// A failure of the client's own before any attempt: its line in the protocol log.
    void ReportFailure(const QString &AReason);
    /// The simple log's line for a transfer that failed for good, with the last reason reported.
    void PostFailureLogLine();
    /// The remote file of the download this thread is likely to take next from its window, for
    /// a storage that prepares it ahead; empty when there is none.
    QString NextHandedDownload() const;
    /// The offer this thread is likely to take next; none when there is none.
    std::optional<TTransferHandOver::TOffer> NextHandedOffer() const;
    /// Takes the next item its window offers now, while the item at hand still ends, for a storage
    /// that opens its file ahead: the thread goes on with it whatever the item at hand comes to.
    /// Null when there is none. Callable while the worker waits for its storage's call.
    const TTaskInfo *TakeHandedItemAhead();
    void PostFileLogLine(const QString &APattern, const QString &AFirst, const QString &ASecond);

    // Fields (the worker thread's unless a comment says otherwise).
    std::atomic<bool> FReadyToStart{false};
    TRemoteConnectionProtocol FProtocol;
    bool FDoCwd = false;
    std::atomic<bool> FReady{false};
    /// Set by Disconnect (main window's thread): the storage's close waits briefly.
    std::atomic<bool> FHastyClose{false};
    qint64 FFileSize = 0;
    TTaskType FTaskType = ttGet;
    TDateTime FFileDate = 0;
    bool FResumeTransfer = false;
    qint64 FLastProgress = 0;
    quint32 FLastUpdate = 0;
    bool FIsVMS = false;
    int TaskResult = 0;
    // The reason of the last failure reported for the item at hand.
    QString FFailureReason;
    std::atomic<int> FSubPart{0};
    TMessageReceiver *FParentWnd = nullptr;
    PVirtualNode FParentItem = nullptr;
    // The item's site as the thread was made: a reload of the site lists frees the item's entry
    // while the thread still works.
    std::unique_ptr<TRemoteServerInfo> FServerInfo;
    bool FRestarting = false;
    std::unique_ptr<TCustomRemoteFileStorage> FRemoteFileStorage;
    TTaskInfo *TI = nullptr;
    qint64 FProgress = 0;
    // Where this run's bytes began; -1 until a resumed run's first report.
    qint64 FRunStart = 0;
    // Set by the constructor; the login is read by the scheduler.
    QString FHostName, FUsername, FPassword, FPort;
    TTransferLogin FLogin;
    /// The item's ServerID for the log messages.
    QString FServerID;
    /// The temporary copy of an optimised upload, or empty.
    QString FOptimizedCopy;
    /// The settings as they were when the thread was given its item, made on the window's thread.
    TSettingsPtr FSettings;
    /// The item's whole remote path: every attempt asks for exactly this file.
    QString FRemotePath;

private:
    enum TIdleState : int { isBusy, isParked, isClaimed, isEnding };

    /// After a success: goes on with the next item its window offers for its login, keeping its
    /// token (ovTransferHandOver.h); false when there is none and the thread parks.
    bool TakeHandedItem();
    /// PrepareTransfer with the item's names, direction, date, size, row and mode.
    void PrepareItem();
    /// Runs APrepare; an exception fails the item and ends the thread.
    void PrepareOrFail(const std::function<void()> &APrepare);
    void ParkAfterSuccess();
    void DoTerminate();
    /// As the first part thread lets go of its item (it ends, or parks after a cancel): removes
    /// the parts' file of a download not joined into its target.
    void DiscardUnjoinedParts();
    /// Takes the item handed over by Restart (worker thread), with the settings of that moment.
    void TakeOver(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo, int ASubPart,
                  TSettingsPtr ASettings);

    /// The sub-part a worker of LogInAhead is made with: no part, no item to prepare.
    static constexpr int LoginAheadPart = -1;

    /// LogInAhead's body on the worker's thread: the storage, the login, then parking.
    void LogInAndPark();

    std::atomic<int> FIdleState{isBusy};
    std::atomic<bool> FLoggingInAhead{false};
    /// The container of LogInAhead's login item (main window's thread).
    std::unique_ptr<TTaskInfoContainer> FLoginItems;
    std::atomic<bool> FHoldsToken{false};
    /// The item TakeHandedItemAhead took, until TakeHandedItem goes on with it.
    std::optional<TTransferHandOver::THanded> FTakenAhead;
    std::atomic<QObject *> FInbox{nullptr};
};
