// The abstract storage's operations of the SFTP storage, on the session's calls: listings and
// navigation, file operations, the transfer call and transfer items.
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"

#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

// --- Listing and navigation ---

void TSFTPFileStorage::LoadRequestedDirectoryContent(TCustomRemoteFileListItem *AItem)
{
    // Works from the lines that FListing holds at this moment: they have to be there before the
    // call, since this method requests no listing itself.
    LoadListingLines(AItem, FListing);
}

// Asks the server for nothing: it only moves the folder that relative host names start from, so it
// returns true for a folder that does not exist too. In GotoHostDirectory the Pwd after it is the
// step that can fail.
bool TSFTPFileStorage::Cwd()
{
    FConnection.RemotePath = FHostDirName;
    return true;
}

bool TSFTPFileStorage::GotoDirectory(const QString &ADirName)
{
    // The new name stays set when the change of folder fails; nothing here puts the former one
    // back.
    SetHostDirName(ADirName);
    return GotoHostDirectory();
}

bool TSFTPFileStorage::GotoHostDirectory()
{
    // Pwd makes the resolved folder the host folder.
    return Connected() && Cwd() && Pwd();
}

TCustomRemoteFileListItem *TSFTPFileStorage::CreateRootFileListItem()
{
    // SFTP listings use the FTP item type as well. The caller gets a bare pointer from new, and
    // the storage keeps no copy of it here.
    return new TFTPFileListItem(FServerInfo);
}

QString TSFTPFileStorage::GetLinkTarget(const QString &ADirName, TCustomRemoteFileListItem *AItem)
{
    return Resolve(ADirName + u'/' + AItem->FileName());
}

QString TSFTPFileStorage::GetLinkTarget(const QString &ACurrentPath, const QString &ALinkPath)
{
    // The link path is simply appended to the folder: "/home/a" and "../b" give "/home/a/../b",
    // which Resolve then receives.
    return Resolve(ACurrentPath + u'/' + ALinkPath);
}

// --- File operations and transfers ---

bool TSFTPFileStorage::DeleteFile(const QString &AFileName)
{
    // Stands before the setter so that it meets the names as the caller left them. Dele takes no
    // argument and works on the host file name stored in the object.
    TStorageNamesKeeper names(*this);
    SetHostFileName(AFileName);
    return Dele();
}

// Ren finds both names in the storage: the old one as host file name, the new one in the local
// file name's slot. No local file takes part in a rename.
bool TSFTPFileStorage::RenameFile(const QString &AFileName, const QString &ANewFileName)
{
    TStorageNamesKeeper names(*this);
    SetHostFileName(AFileName);
    SetLocalFileName(ANewFileName);
    return Ren();
}

bool TSFTPFileStorage::MakeDirectory(const QString &ADirName)
{
    // A folder that is there already is no error.
    return InParentDirectory(ADirName, [this] { return Mkd() || FLastResponse.contains(QLatin1String(" exists")); });
}

bool TSFTPFileStorage::RemoveDirectory(const QString &ADirName)
{
    // Rmd's result counts as it is; there is no look at the reply as in MakeDirectory.
    return InParentDirectory(ADirName, [this] { return Rmd(); });
}

TFileTransferResult TSFTPFileStorage::Download(const TFileTransferRequest &ARequest)
{
    return Transfer(ARequest, false);
}

TFileTransferResult TSFTPFileStorage::Upload(const TFileTransferRequest &ARequest)
{
    return Transfer(ARequest, true);
}

bool TSFTPFileStorage::DownloadFile(const QString &AFileName, const QString &ALocalFileName)
{
    // Resume, expected size and dates are not given, so the request's own defaults apply; of the
    // result only Ok is passed on.
    return Download({.RemoteFile = AFileName, .LocalFile = ALocalFileName, .Binary = FBinary}).Ok;
}

bool TSFTPFileStorage::UploadFile(const QString &ALocalFileName, const QString &AFileName)
{
    return Upload({.RemoteFile = AFileName, .LocalFile = ALocalFileName, .Binary = FBinary}).Ok;
}

// --- Transfer items ---

void TSFTPFileStorage::CopyLoginKey(TTaskInfo &ATask) const
{
    // A worker logs in with a storage of its own, so the item has to carry what that login needs.
    // With 1, the password alone, no key is copied; every other value uses the key and so takes
    // its password along.
    ATask.Authentication = quint32(Authentication());
    if (Authentication() != 1) {
        ATask.PrivateKey = FPrivateKey;
        ATask.KeyPassword = KeyPassword;
    }
}

TTaskInfo *TSFTPFileStorage::CreateDownloadTask(TTaskInfoContainer *ATaskInfoContainer,
                                                TCustomRemoteFileListItem *ARemoteFileItem, const QString &ARemoteFileName,
                                                const QString &ALocalFileName, bool AResume, bool AUnique, bool ADoDecrypt,
                                                bool AUnpack, bool ADoDeleteSource, bool AIsVMS, int AEncryptionMethod,
                                                const QString &AEncryptionPassword, quint32 ATaskID)
{
    // The container and the remote item are dereferenced unchecked, so neither may be null.
    TTaskInfo &task = NewDownloadItem(*ATaskInfoContainer, *ARemoteFileItem, ARemoteFileName, ALocalFileName, AResume,
                                      AUnique, ADoDecrypt, AUnpack, ADoDeleteSource, AIsVMS, AEncryptionMethod,
                                      AEncryptionPassword, ATaskID);
    CopyLoginKey(task);
    return &task;
}

TTaskInfo *TSFTPFileStorage::CreateUploadTask(TTaskInfoContainer *ATaskInfoContainer, const QString &ALocalFileName,
                                              const QString &ARemoteFileName, bool AResume, bool AUnique,
                                              bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary, bool AIsVMS,
                                              quint32 ATaskID)
{
    TTaskInfo &task = NewUploadItem(*ATaskInfoContainer, ALocalFileName, ARemoteFileName, AResume, AUnique,
                                    ADoDeleteSource, ADoOptimize, ADoBinary, AIsVMS, ATaskID);
    // The key fields are filled in after the shared item is made, just as for a download.
    CopyLoginKey(task);
    return &task;
}
