#pragma once
// The worker thread of the FTP family (FTP, FTPS, FTPES). It builds its own FTP storage from the
// item, splits a large download into parts moved by further threads of its class, and runs the
// base worker's attempt loop (retries, resume of partly moved files, a pause between attempts)
// with the FTP steps around it: the creation of a missing upload folder, the upload time stamp.
// The file moves through the storage's transfer call, which this thread pumps through its own
// messages. SFTP items have a worker of their own (ovRemoteSFTPStorageThread.h).
//
// Files: this header, ovRemoteFTPStorageThread.cpp (set-up and the retry steps),
// ovRemoteFTPStorageThreadFtp.cpp (an FTP attempt); ovLoadedParts.h (parts a saved list brings).
#include "engine/storage/ovRemoteFileStorageTransfer.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "ftp/engine/OverbyteIcsFtpCliTypes.h"

class TFTPFileStorage;
class TSslFtpClient;

class TFTPStorageThread : public TCustomRemoteFileStorageThread
{
public:
    /// Main window's thread: takes the item (and with ASubPart 0 decides its segmentation,
    /// starting the further part threads) and starts the thread.
    TFTPStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo, int ASubPart);

    TFTPFileStorage *RemoteFileStorage() const;
    /// The storage's refusal of a request while it is busy (letter case ignored); the body then
    /// runs again. Matched on the English message itself, never on a translated text, so that no
    /// translation changes when a transfer restarts.
    static bool IsNotReadyMessage(const QString &AMessage);

protected:
    void CreateStorage() override;
    bool SetUpSegments(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo) override;
    void PrepareTransfer(const QString &ARemoteFile, const QString &ALocalFile, TTaskType ADirection,
                         TDateTime AFileDate, qint64 AFileSize, PVirtualNode ANode, bool APassive) override;
    void DoTransfer() override;

    bool LogIn() override;
    bool RunAttempt() override;
    /// Before the connection's first name beyond ASCII: FEAT, then "OPTS UTF8 ON", each once.
    void LearnWhetherNamesGoAsUtf8();
    /// The engine's "not ready": the engine is aborted and the attempts run again.
    bool RerunsAfterError(const QString &AMessage) override;
    /// An upload refused with 550 makes its remote folder before the next attempt.
    void PrepareRetry() override;
    /// A 5xx reply of the server to the transfer; the first 550 to an upload is none: the folder
    /// is made for the next attempt.
    bool RefusedForGood() const override;

private:
    /// Splits the storage's HostFileName into HostDirName and the name; false when the thread must
    /// stop.
    bool SplitRemotePath();
    void WaitEngineIdle();
    TFileTransferRequest TransferRequest();
    /// The item this thread is likely to take next, when nothing goes to the server between this
    /// item's transfer and that item's passive command.
    std::optional<TTransferHandOver::TOffer> NextOfferStartingWithData() const;
    /// A download queued before its size was known (size 0) that segmentation wants: asks SIZE
    /// and, for a file above the part size, splits it now and goes on as its first part.
    void SplitOnceSizeKnown();
    /// The data of the attempt is about to flow: the log line, the start time, a part's state.
    void DataStarts(qint64 AFileSize);
    /// The transfer call succeeded: the part's state, or the checks and lines of a whole file.
    void TransferSucceeded();
    void NoteDownloadStart();

    TSslFtpClient *Engine() const;

    /// The bytes this thread's part held when it was given the part: every attempt goes on there.
    qint64 FPartDone = 0;
    /// Whether the attempt's transfer goes on from bytes already moved.
    bool FRunResumes = false;
};
