#include "engine/ovRemoteFTPStorage.h"

#include "engine/OrvoGlobalsNames.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/OrvoGlobalsTransferMode.h"
#include "engine/ovRemoteFileStorageFileList.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <limits>

namespace {

quint32 TickCount()
{
    return quint32(QDeadlineTimer::current().deadline());
}

int BytesPerSecond(qint64 AKiBPerSecond)
{
    return int(qMin<qint64>(AKiBPerSecond * 1024, std::numeric_limits<int>::max()));
}

// The global limit of the direction, unless the site has limits of its own.
int SpeedLimit(const TRemoteServerInfo &ASite, int AGlobalLimit, int ASiteLimit)
{
    int limit = -1;
    if (g_LimitTransferSpeed && AGlobalLimit > 0)
        limit = BytesPerSecond(AGlobalLimit);
    if (!ASite.UseGlobalLimits)
        limit = ASiteLimit >= 1 ? BytesPerSecond(ASiteLimit) : -1;
    return limit;
}

void ApplySiteToTask(TTaskInfo &ATask, TRemoteServerInfo &ASite, int AGlobalLimit, int ASiteLimit)
{
    ATask.ProfileName = ASite.ProfileName;
    ATask.ServerInfo = &ASite;
    ATask.MaxTransferSpeed = SpeedLimit(ASite, AGlobalLimit, ASiteLimit);
    ASite.SSLConnectionInfo().AssignTo(ATask.SSLConnectionInfo());
}

// (UTC - local) in days, as on the present date (daylight saving included).
TDateTime LocalTimeBias()
{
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
    TTaskInfo &task = *ATaskInfoContainer->TaskInfoItems().Add();
    task.SetTaskState(TTaskInfo::tsPending);
    if (FServerInfo)
        ApplySiteToTask(task, *FServerInfo, g_DownloadSpeedLimit, FServerInfo->DownloadLimit);
    task.TaskType = ttGet;
    task.SetFilesize(ARemoteFileItem->Size());
    task.StoreUnique = AUnique;
    task.LocalFile = AUnique ? ExtractUrlPath(ALocalFileName) + QString::number(TickCount()) + u'_' +
                                   ExtractFileName(ALocalFileName)
                             : ALocalFileName;
    if (FServerInfo)
        task.LocalFile = FServerInfo->GetCorrectFileName(task.LocalFile);
    task.RemoteURL = ARemoteFileItem->IsLink()
                         ? ResolveLinkPath(ExtractUrlPath(ARemoteFileName), ARemoteFileItem->LinkPath())
                         : ARemoteFileName;
    CopyConnectionSettings(task);
    task.Authentication = quint32(Authentication());
    task.IsVMS = AIsVMS;
    task.DoCwd = AIsVMS;
    task.Binary = UseBinaryMode(ALocalFileName) || AUnpack;
    task.FileDate = ARemoteFileItem->ModifiedDate();
    if (ADoDecrypt && AEncryptionMethod > 0 && !AEncryptionPassword.isEmpty()) {
        task.DoDecrypt = true;
        task.EncryptionMethod = TEncryptionMethod(AEncryptionMethod);
        task.EncDecPassword = AEncryptionPassword;
    }
    task.ResumeTransfer = AResume;
    task.DoUnPack = AUnpack;
    task.DoDeleteSource = ADoDeleteSource;
    task.TaskID = ATaskID != 0 ? ATaskID : TickCount();
    return &task;
}

TTaskInfo *TFTPFileStorage::CreateUploadTask(TTaskInfoContainer *ATaskInfoContainer, const QString &ALocalFileName,
                                             const QString &ARemoteFileName, bool AResume, bool AUnique,
                                             bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary, bool AIsVMS,
                                             quint32 ATaskID)
{
    TTaskInfo &task = *ATaskInfoContainer->TaskInfoItems().Add();
    const QFileInfo local(ALocalFileName);
    task.SetTaskState(TTaskInfo::tsPending);
    if (FServerInfo)
        ApplySiteToTask(task, *FServerInfo, g_UploadSpeedLimit, FServerInfo->UploadLimit);
    task.TaskType = ttPut;
    task.SetFilesize(local.exists() ? local.size() : -1);
    task.StoreUnique = AUnique;
    task.LocalFile = ALocalFileName;
    task.RemoteURL = FServerInfo ? FServerInfo->GetCorrectFileName(ARemoteFileName) : ARemoteFileName;
    CopyConnectionSettings(task);
    task.ResumeTransfer = AResume;
    task.DoOptimize = ADoOptimize;
    if (IsFtpKind() && g_PreserveTimeUp && FFTP->SupportedExtensions().Has(ftpFeatMFMT)) {
        task.PreserveUploadTime = true;
        task.UploadTimeOffset = LocalTimeBias();
    }
    task.IsVMS = AIsVMS;
    task.Binary = UseBinaryMode(ALocalFileName) || ADoBinary;
    const QDateTime modified = local.exists() ? local.lastModified() : QDateTime();
    task.FileDate = modified.isValid() ? QDateTimeToDateTime(modified) : Now();
    task.DoDeleteSource = ADoDeleteSource;
    task.TaskID = ATaskID != 0 ? ATaskID : TickCount();
    return &task;
}
