/*
 * Builds the transfer items for downloads and uploads of an FTP or SFTP storage. Both builders
 * take a new item from the caller's container, fill in names, size, date and options, and copy the
 * host, login and proxy of this storage into it through one shared helper. A worker thread can
 * then set up a storage of its own from the item. The pointer returned is the address of the item
 * that NewTransferItem() hands out, not of a copy.
 */
#include "engine/ovRemoteFTPStorage.h"

#include "engine/OrvoGlobalsNames.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/OrvoGlobalsTransferMode.h"
#include "engine/ovRemoteFileStorageFileList.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"
#include "engine/ovRemoteFileStorageTaskSite.h"
#include "engine/ovTaskIDs.h"

#include <QFileInfo>

namespace {

// (UTC - local) in days, as on the present date (daylight saving included).
TDateTime LocalTimeBias()
{
    // Seconds east of UTC are negated and turned into days: at UTC+2, -7200 / 86400 is about
    // -0.083, which added to a local time gives UTC.
    return -QDateTime::currentDateTime().offsetFromUtc() / 86400.0;
}

} // namespace

void TFTPFileStorage::CopyConnectionSettings(TTaskInfo &ATask) const
{
    ATask.Hostname = HostName();
    ATask.Port = Port();
    ATask.Username = Username();
    ATask.Password = Password();
    ATask.Passive = Passive();
    ATask.ProxyName = ProxyServer();
    ATask.ProxyPort = ProxyPort();
    ATask.ProxyType = ConnectionType();
    ATask.ProxyUser = ProxyUser();
    ATask.ProxyPassword = ProxyPassword();
    ATask.Protocol = FProtocol;
    if (FSFTP) {
        ATask.Authentication = quint32(Authentication());
        // The key and its password go along only when the method is not 1; the worker's
        // CreateStorage() makes the same test before it loads the key.
        if (Authentication() != 1) {
            ATask.PrivateKey = FPrivateKey;
            ATask.KeyPassword = KeyPassword;
        }
    }
}

TTaskInfo *TFTPFileStorage::CreateDownloadTask(TTaskInfoContainer *ATaskInfoContainer,
                                               TCustomRemoteFileListItem *ARemoteFileItem, const QString &ARemoteFileName,
                                               const QString &ALocalFileName, bool AResume, bool AUnique, bool ADoDecrypt,
                                               bool AUnpack, bool ADoDeleteSource, bool AIsVMS, int AEncryptionMethod,
                                               const QString &AEncryptionPassword, quint32 ATaskID)
{
    TTaskInfo &task = NewTransferItem(*ATaskInfoContainer, ttGet, FServerInfo);
    task.SetFilesize(ARemoteFileItem->Size());
    task.StoreUnique = AUnique;
    task.LocalFile = DownloadTarget(ALocalFileName, AUnique, FServerInfo);
    // A link is fetched by the path of its target, resolved against the folder that holds the
    // link.
    task.RemoteURL = ARemoteFileItem->IsLink()
                         ? ResolveLinkPath(ExtractUrlPath(ARemoteFileName), ARemoteFileItem->LinkPath())
                         : ARemoteFileName;
    CopyConnectionSettings(task);
    // The copy above fills this in for SFTP only; a download item carries it for the FTP kinds
    // too.
    task.Authentication = quint32(Authentication());
    task.IsVMS = AIsVMS;
    task.DoCwd = AIsVMS;
    // An archive that is to be unpacked needs its exact bytes, so AUnpack wins over a text mode
    // chosen by the file name.
    task.Binary = UseBinaryMode(ALocalFileName) || AUnpack;
    task.FileDate = ARemoteFileItem->ModifiedDate();
    ApplyDownloadOptions(task, AResume, ADoDecrypt, AUnpack, ADoDeleteSource, AEncryptionMethod, AEncryptionPassword,
                         ATaskID);
    return &task;
}

TTaskInfo *TFTPFileStorage::CreateUploadTask(TTaskInfoContainer *ATaskInfoContainer, const QString &ALocalFileName,
                                             const QString &ARemoteFileName, bool AResume, bool AUnique,
                                             bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary, bool AIsVMS,
                                             quint32 ATaskID)
{
    const QFileInfo local(ALocalFileName);
    TTaskInfo &task = NewTransferItem(*ATaskInfoContainer, ttPut, FServerInfo);
    // -1 stands for an unknown size when the local file does not exist.
    task.SetFilesize(local.exists() ? local.size() : -1);
    task.StoreUnique = AUnique;
    task.LocalFile = ALocalFileName;
    task.RemoteURL = FServerInfo ? FServerInfo->GetCorrectFileName(ARemoteFileName) : ARemoteFileName;
    CopyConnectionSettings(task);
    task.ResumeTransfer = AResume;
    task.DoOptimize = ADoOptimize;
    // The server must list MFMT among its features, which is known here from the live connection;
    // the worker just reads the item's flag. It adds the offset to the file's local time, because
    // MFMT takes UTC.
    if (IsFtpKind() && g_PreserveTimeUp && FFTP->SupportedExtensions().Has(ftpFeatMFMT)) {
        task.PreserveUploadTime = true;
        task.UploadTimeOffset = LocalTimeBias();
    }
    task.IsVMS = AIsVMS;
    task.Binary = UseBinaryMode(ALocalFileName) || ADoBinary;
    const QDateTime modified = local.exists() ? local.lastModified() : QDateTime();
    // A missing file or an unreadable time stamp falls back to the present time, so the item
    // always has a date.
    task.FileDate = modified.isValid() ? QDateTimeToDateTime(modified) : Now();
    task.DoDeleteSource = ADoDeleteSource;
    // Zero asks for a fresh ID; any other value from the caller is kept.
    task.TaskID = ATaskID != 0 ? ATaskID : NewTaskID();
    return &task;
}
