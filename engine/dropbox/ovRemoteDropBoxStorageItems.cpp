/*
 * Turns what the storage knows into directory items and transfer items. A finished listing in
 * FFileList becomes the children of an item, and a download or upload becomes a task filled with
 * the site's host, protocol and current access token. Nothing is transferred here.
 */
#include "engine/dropbox/ovRemoteDropBoxStorage.h"

#include "engine/dropbox/ovRemoteDropBoxStorageFileList.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorageTaskSite.h"

#include <QFileInfo>

// The list decides the type of the item, so AParent has to be a TDropBoxFileList for a Dropbox
// item to come out.
TCustomRemoteFileListItem *TDropBoxFileStorage::CreateFileListItem(TCustomRemoteFileList *AParent)
{
    return AParent->Add();
}

// The root belongs to no list and takes its server information directly. The storage keeps no
// pointer to it, so the caller takes it over.
TCustomRemoteFileListItem *TDropBoxFileStorage::CreateRootFileListItem()
{
    return new TDropBoxFileListItem(FServerInfo);
}

// Sends no request: RequestDirectoryContent must have succeeded for this same folder just before,
// or the children are those of another listing.
void TDropBoxFileStorage::LoadRequestedDirectoryContent(TCustomRemoteFileListItem *AItem)
{
    TCustomRemoteFileList *children = AItem->SubItems();
    // Without this, loading a folder again would add its entries a second time.
    children->Clear();
    children->Reserve(int(FFileList.size()));
    for (const TFileProperties &properties : FFileList) {
        TCustomRemoteFileListItem *child = CreateFileListItem(children);
        child->SetFileName(properties.Name);
        child->SetSize(properties.Size);
        child->SetModifiedDate(properties.DateModified);
        // Only the tag "folder" makes a directory; any other tag, an empty one included, counts as
        // a file.
        child->SetItemType(properties.Tag == QLatin1String("folder") ? ditDirectory : ditFile);
    }
    AItem->SetActive(true);
}

TTaskInfo *TDropBoxFileStorage::CreateDownloadTask(TTaskInfoContainer *ATaskInfoContainer,
                                                   TCustomRemoteFileListItem *ARemoteFileItem,
                                                   const QString &ARemoteFileName, const QString &ALocalFileName,
                                                   bool AResume, bool AUnique, bool ADoDecrypt, bool AUnpack,
                                                   bool ADoDeleteSource, bool, int AEncryptionMethod,
                                                   const QString &AEncryptionPassword, quint32 ATaskID)
{
    TTaskInfo &task = NewTransferItem(*ATaskInfoContainer, ttGet, FServerInfo);
    task.SetFilesize(ARemoteFileItem->Size());
    task.StoreUnique = AUnique;
    // The local name passes through DownloadTarget with AUnique, so it may differ from
    // ALocalFileName.
    task.LocalFile = DownloadTarget(ALocalFileName, AUnique, FServerInfo);
    task.RemoteURL = ARemoteFileName;
    task.Hostname = FHostName;
    task.ProxyName = ProxyServer();
    task.ProxyPort = ProxyPort();
    task.ProxyUser = ProxyUser();
    task.ProxyPassword = ProxyPassword();
    task.Protocol = FProtocol;
    // The task gets the token held at this moment, so the storage should be connected before tasks
    // are made.
    task.Token = Token_Access;
    task.FileDate = ARemoteFileItem->ModifiedDate();
    ApplyDownloadOptions(task, AResume, ADoDecrypt, AUnpack, ADoDeleteSource, AEncryptionMethod, AEncryptionPassword,
                         ATaskID);
    return &task;
}

TTaskInfo *TDropBoxFileStorage::CreateUploadTask(TTaskInfoContainer *ATaskInfoContainer, const QString &ALocalFileName,
                                                 const QString &ARemoteFileName, bool AResume, bool AUnique,
                                                 bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary, bool,
                                                 quint32 ATaskID)
{
    const QFileInfo local(ALocalFileName);
    TTaskInfo &task = NewTransferItem(*ATaskInfoContainer, ttPut, FServerInfo);
    // A local file that does not exist is queued with size -1, which keeps it apart from an empty
    // file with size 0.
    task.SetFilesize(local.exists() ? local.size() : -1);
    task.StoreUnique = AUnique;
    task.LocalFile = ALocalFileName;
    task.RemoteURL = FServerInfo ? FServerInfo->GetCorrectFileName(ARemoteFileName) : ARemoteFileName;
    task.Hostname = FHostName;
    task.ResumeTransfer = AResume;
    task.Protocol = FProtocol;
    task.Token = Token_Access;
    task.DoOptimize = ADoOptimize;
    const QDateTime modified = local.exists() ? local.lastModified() : QDateTime();
    // Without a readable modification time the task carries the current time, so FileDate is
    // always set.
    task.FileDate = modified.isValid() ? QDateTimeToDateTime(modified) : Now();
    // Only switches the flag on; with ADoBinary false the task keeps what NewTransferItem gave it.
    if (ADoBinary)
        task.Binary = true;
    task.DoDeleteSource = ADoDeleteSource;
    // An ATaskID of 0 means the caller has none and a new one is drawn.
    task.TaskID = ATaskID != 0 ? ATaskID : NewTaskID();
    return &task;
}
