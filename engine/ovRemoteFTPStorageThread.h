#pragma once
// The worker thread of the FTP family (FTP, FTPS, FTPES) and SFTP. It builds its own FTP storage
// from the item, splits a large download into parts moved by further threads of its class, and
// runs the attempt loop: retries, resume of partly moved files, a pause between attempts, the
// creation of a missing upload folder, the upload time stamp.
//
// FTP kinds move the file through the storage's transfer call, which this thread pumps through
// its own messages; SFTP calls the storage's blocking operations.
//
// Files: this header, ovRemoteFTPStorageThread.cpp (set-up and the attempt loop),
// ovRemoteFTPStorageThreadFtp.cpp (an FTP attempt), ovRemoteFTPStorageThreadSftp.cpp (the SFTP
// paths).
#include "engine/ovRemoteFileStorageThread.h"
#include "engine/ovRemoteFileStorageTransfer.h"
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

private:
    /// One attempt of the item's direction and protocol; true on success.
    bool RunAttempt();
    /// The steps after a counted failed attempt: folder creation after 550, the pause.
    void AfterFailedAttempt();
    void ReportFailure(const QString &AExtra);
    /// Resume of a download: the local target exists and the item resumes or an earlier attempt
    /// moved bytes with automatic resume on.
    bool ResumesDownload() const;
    bool ResumesUpload() const;
    /// Splits the storage's HostFileName into HostDirName and the name; false when the thread must
    /// stop.
    bool SplitRemotePath();
    /// HostFileName := HostDirName (with "/") + the name after the last "/".
    void JoinRemotePath();

    // The FTP kinds: the storage's transfer call.
    bool FtpAttempt();
    void WaitEngineIdle();
    TFileTransferRequest TransferRequest();
    /// The data of the attempt is about to flow: the log line, the start time, a part's state.
    void DataStarts(qint64 AFileSize);
    /// The transfer call succeeded: the part's state, or the checks and lines of a whole file.
    void TransferSucceeded();
    void NoteDownloadStart();

    // SFTP.
    bool SftpUpload();
    bool SftpDownloadResumed();
    bool SftpDownload();
    bool SftpLoggedStep(const QString &AStartLine, const QString &ADoneLine, bool (TFTPFileStorage::*AStep)());

    TSslFtpClient *Engine() const;
    void Log(const QString &APattern, const QString &AFirst, const QString &ASecond);

    /// The item's whole remote path: every attempt asks for exactly this file.
    QString FRemotePath;
};
