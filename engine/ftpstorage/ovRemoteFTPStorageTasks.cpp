/*
 * Builds the queue entries for FTP downloads and uploads on top of the shared item builders. A
 * download passes through with nothing added, while an upload may also be marked to keep the
 * file's time, together with the offset that turns local time into UTC.
 */
#include "engine/ftpstorage/ovRemoteFTPStorage.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

namespace {

// (UTC - local) in days, as on the present date (daylight saving included).
TDateTime LocalTimeBias()
{
    // The sign is turned because offsetFromUtc is local minus UTC: two hours ahead of UTC it is
    // 7200, which gives -7200 / 86400, about -0.083 days.
    return -QDateTime::currentDateTime().offsetFromUtc() / 86400.0;
}

} // namespace

TTaskInfo *TFTPFileStorage::CreateDownloadTask(TTaskInfoContainer *ATaskInfoContainer,
                                               TCustomRemoteFileListItem *ARemoteFileItem, const QString &ARemoteFileName,
                                               const QString &ALocalFileName, bool AResume, bool AUnique, bool ADoDecrypt,
                                               bool AUnpack, bool ADoDeleteSource, bool AIsVMS, int AEncryptionMethod,
                                               const QString &AEncryptionPassword, quint32 ATaskID)
{
    return &NewDownloadItem(*ATaskInfoContainer, *ARemoteFileItem, ARemoteFileName, ALocalFileName, AResume, AUnique,
                            ADoDecrypt, AUnpack, ADoDeleteSource, AIsVMS, AEncryptionMethod, AEncryptionPassword, ATaskID);
}

TTaskInfo *TFTPFileStorage::CreateUploadTask(TTaskInfoContainer *ATaskInfoContainer, const QString &ALocalFileName,
                                             const QString &ARemoteFileName, bool AResume, bool AUnique,
                                             bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary, bool AIsVMS,
                                             quint32 ATaskID)
{
    TTaskInfo &task = NewUploadItem(*ATaskInfoContainer, ALocalFileName, ARemoteFileName, AResume, AUnique,
                                    ADoDeleteSource, ADoOptimize, ADoBinary, AIsVMS, ATaskID);
    // The order matters: FFTP is asked for its extensions only once the kind is known to be FTP
    // and the setting is on.
    if (IsFtpKind() && g_PreserveTimeUp && FFTP->SupportedExtensions().Has(ftpFeatMFMT)) {
        task.PreserveUploadTime = true;
        task.UploadTimeOffset = LocalTimeBias();
    }
    return &task;
}
