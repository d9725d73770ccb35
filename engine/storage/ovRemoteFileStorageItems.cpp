// The transfer items of the storages that log in to a host (FTP, SFTP): what an item takes from
// the storage's login and from the caller's choices.
#include "engine/storage/ovRemoteFileStorage.h"

#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/storage/ovRemoteFileStorageTaskSite.h"

#include <QFileInfo>

namespace {

// The item takes the login the storage holds at this moment, not the one saved with the site, so a
// user name put in by ApplySiteLogin or a password typed in AskForPassword goes along.
void CopyLogin(const TCustomRemoteFileStorage &AStorage, TTaskInfo &ATask)
{
    ATask.Hostname = AStorage.HostName();
    ATask.Port = AStorage.Port();
    ATask.Username = AStorage.Username();
    ATask.Password = AStorage.Password();
    ATask.Passive = AStorage.Passive();
    ATask.ProxyName = AStorage.ProxyServer();
    ATask.ProxyPort = AStorage.ProxyPort();
    ATask.ProxyType = AStorage.ConnectionType();
    ATask.ProxyUser = AStorage.ProxyUser();
    ATask.ProxyPassword = AStorage.ProxyPassword();
    ATask.Protocol = AStorage.Protocol();
}

} // namespace

// The item is already in AContainer while it is filled, and the reference returned is to that
// entry. The site's settings come first, through NewTransferItem, then the login, then the
// caller's options in ApplyDownloadOptions.
TTaskInfo &TCustomRemoteFileStorage::NewDownloadItem(TTaskInfoContainer &AContainer,
                                                     TCustomRemoteFileListItem &ARemoteFileItem,
                                                     const QString &ARemoteFileName, const QString &ALocalFileName,
                                                     bool AResume, bool AUnique, bool ADoDecrypt, bool AUnpack,
                                                     bool ADoDeleteSource, bool AIsVMS, int AEncryptionMethod,
                                                     const QString &AEncryptionPassword, quint32 ATaskID) const
{
    TTaskInfo &task = NewTransferItem(AContainer, ttGet, FServerInfo);
    task.SetFilesize(ARemoteFileItem.Size());
    task.StoreUnique = AUnique;
    task.LocalFile = DownloadTarget(ALocalFileName, AUnique, FServerInfo);
    // A link is fetched by its target, with the link's own folder as the base: "/pub/now/cur"
    // pointing to "../old/a.txt" becomes "/pub/old/a.txt" when the site has no AbsolutePath.
    task.RemoteURL = ARemoteFileItem.IsLink()
                         ? ResolveLinkPath(ExtractUrlPath(ARemoteFileName), ARemoteFileItem.LinkPath())
                         : ARemoteFileName;
    CopyLogin(*this, task);
    task.Authentication = quint32(Authentication());
    task.IsVMS = AIsVMS;
    task.DoCwd = AIsVMS;
    // An archive must arrive byte for byte, as a line end conversion would spoil it, so unpacking
    // forces binary whatever the name says.
    task.Binary = UseBinaryMode(ALocalFileName) || AUnpack;
    task.FileDate = ARemoteFileItem.ModifiedDate();
    ApplyDownloadOptions(task, AResume, ADoDecrypt, AUnpack, ADoDeleteSource, AEncryptionMethod, AEncryptionPassword,
                         ATaskID);
    return task;
}

TTaskInfo &TCustomRemoteFileStorage::NewUploadItem(TTaskInfoContainer &AContainer, const QString &ALocalFileName,
                                                   const QString &ARemoteFileName, bool AResume, bool AUnique,
                                                   bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary, bool AIsVMS,
                                                   quint32 ATaskID) const
{
    const QFileInfo local(ALocalFileName);
    TTaskInfo &task = NewTransferItem(AContainer, ttPut, FServerInfo);
    // -1 marks a missing file, since 0 is the size of an empty one.
    task.SetFilesize(local.exists() ? local.size() : -1);
    // Only the flag goes along: unlike DownloadTarget, nothing is put into the name here.
    task.StoreUnique = AUnique;
    task.LocalFile = ALocalFileName;
    // The site's name conversion is for the side that is written: the remote name here, the local
    // one in a download.
    task.RemoteURL = FServerInfo ? FServerInfo->GetCorrectFileName(ARemoteFileName) : ARemoteFileName;
    CopyLogin(*this, task);
    task.ResumeTransfer = AResume;
    task.DoOptimize = ADoOptimize;
    task.IsVMS = AIsVMS;
    task.Binary = UseBinaryMode(ALocalFileName) || ADoBinary;
    // A missing file or a time that can't be read leaves this invalid, and the item is then dated
    // now.
    const QDateTime modified = local.exists() ? local.lastModified() : QDateTime();
    task.FileDate = modified.isValid() ? QDateTimeToDateTime(modified) : Now();
    task.DoDeleteSource = ADoDeleteSource;
    task.TaskID = ATaskID != 0 ? ATaskID : NewTaskID();
    return task;
}
