#pragma once
// The worker thread of Dropbox items: one whole-file download or upload per attempt through a
// Dropbox storage of its own, authenticated by the item's access token. No resume, no parts and
// no pause between attempts. A token that is missing or rejected fails the attempt: a worker has
// nobody to authorise the application.
#include "engine/threads/ovRemoteFileStorageThread.h"

class TDropBoxFileStorage;

class TDropBoxStorageThread : public TCustomRemoteFileStorageThread
{
public:
    /// Main window's thread: takes the item and starts the thread.
    TDropBoxStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo, int ASubPart);

    TDropBoxFileStorage *RemoteFileStorage() const;

protected:
    void CreateStorage() override;
    void PrepareTransfer(const QString &ARemoteFile, const QString &ALocalFile, TTaskType ADirection,
                         TDateTime AFileDate, qint64 AFileSize, PVirtualNode ANode, bool APassive) override;
    void DoTransfer() override;

private:
    /// One download or upload; true on success. Leaves ALeave set when the thread must stop.
    bool TransferOnce(bool &ALeave);
};
