#pragma once
// The worker thread of SFTP items: one whole-file download or upload per attempt through an SFTP
// storage of its own, in the base worker's attempt loop (retries, resume of partly moved files, a
// pause between attempts). A worker has nobody to ask about the host key: only a key stored for
// the host passes. SFTP downloads are never split into parts. After a success the thread parks
// with its session open, so that the next file of the same login needs no new login. An upload
// takes the next offered item as its last bytes go out: a fresh upload's file is then opened
// behind this one's close, and only a taken item's file is ever opened ahead.
#include "engine/threads/ovRemoteFileStorageThread.h"

class TSFTPFileStorage;

class TSFTPStorageThread : public TCustomRemoteFileStorageThread
{
public:
    /// Main window's thread: takes the item and starts the thread.
    TSFTPStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo, int ASubPart);

    TSFTPFileStorage *RemoteFileStorage() const;

protected:
    void CreateStorage() override;
    void PrepareTransfer(const QString &ARemoteFile, const QString &ALocalFile, TTaskType ADirection,
                         TDateTime AFileDate, qint64 AFileSize, PVirtualNode ANode, bool APassive) override;
    void DoTransfer() override;
    bool RunAttempt() override;
    bool LogIn() override;
    /// An SFTP transfer names its file by the whole path and leaves the storage's folder as it was.
    QString ChangedFolder() const override;

private:
    /// The transfer call with its log lines; AResume goes on behind what is there already.
    bool Transfer(bool AResume);
    /// After a failed resume: the part file holds more than the server's file (asked anew).
    bool PartOutgrewRemoteFile();
    /// Called as an upload's last bytes went out: takes the next item offered and names its remote
    /// file when it is an upload that starts the file afresh, which the storage then opens ahead.
    QString UploadTakenAhead();
};
