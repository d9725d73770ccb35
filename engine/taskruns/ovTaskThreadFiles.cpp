// One file of a task: its attempts, the name collisions of a download, the encryption before an
// upload, the counting and logging, and the deletion of the source afterwards.
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/ciphers/hashtools.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorageTaskSite.h"
#include "engine/tasks/ovTaskTexts.h"
#include "engine/taskruns/ovTaskThread.h"
#include "engine/threads/ovPartFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

bool TOrvoFTPTaskThread::TransferOneFile(bool ADownload)
{
    FSkipped = false;
    FAttemptError.clear();
    bool ok = false;
    for (int attempt = 0; attempt < std::max(1, FProgramSettings->g_RetryAmount) && !ok; ++attempt) {
        // Stopping ends the run here: the file is neither counted nor logged as failed.
        EnsureConnected();
        try {
            ok = ADownload ? DownloadAttempt(attempt > 0) : UploadAttempt();
        } catch (const ETaskInternalError &) {
            throw;
        } catch (const std::exception &) {
            break;
        }
    }
    const QString host = FStorage->HostFileName();
    if (!ok) {
        // A transfer cut by the stop is stopped, not failed; an upload may have left a part behind.
        if (FTask->IsStopped()) {
            LogLine(TaskText(ADownload ? strsDownloadStopped : strsUploadCutShort, {host}));
            return true;
        }
        FTask->AddFileFailed();
        const QString reason = FAttemptError.isEmpty() ? FStorage->LastResponse() : FAttemptError;
        LogLine(TaskText(ADownload ? strsDownloadError : strsUploadError, {host, reason}));
        return false;
    }
    // A file that arrived whole counts, also when the stop came meanwhile: the counts say what
    // lies on the other side.
    FTask->AddFileCompleted();
    LogLine(TaskText(ADownload ? strsDownloadOK : strsUploadOK, {host}));
    // A skipped download leaves the source alone: the local file may not be the remote one. After
    // a stop nothing more is done.
    if (FSettings->DeleteFileAfter && !FSkipped && !FTask->IsStopped())
        DeleteSourceAfter(ADownload);
    return true;
}

bool TOrvoFTPTaskThread::Transfer(bool ADownload, const QString &ALocal, const QString &AHost, bool AResume)
{
    TFileTransferRequest request;
    request.RemoteFile = AHost;
    request.LocalFile = ALocal;
    request.Resume = AResume;
    // Automatic mode chooses by the file's name; ASCII for all would damage binary files.
    request.Binary = UseBinaryMode(FStorage->LocalFileName());
    request.TextByName = TextByNameRule(request.Binary);
    ApplySpeedLimit(ADownload);
    return (ADownload ? FStorage->Download(request) : FStorage->Upload(request)).Ok;
}

// The site's limit of the direction, as the client's transfer items get it; like theirs it binds
// the FTP kinds only.
void TOrvoFTPTaskThread::ApplySpeedLimit(bool ADownload)
{
    auto *ftp = dynamic_cast<TFTPFileStorage *>(FStorage.get());
    if (!ftp || !ftp->IsFtpKind() || !FSite)
        return;
    const int limit = ADownload ? SiteSpeedLimit(*FSite, FProgramSettings->g_LimitTransferSpeed,
                                                 FProgramSettings->g_DownloadSpeedLimit, FSite->DownloadLimit)
                                : SiteSpeedLimit(*FSite, FProgramSettings->g_LimitTransferSpeed,
                                                 FProgramSettings->g_UploadSpeedLimit, FSite->UploadLimit);
    TFtpOptions options = ftp->FTP()->Options();
    if (limit > 0) {
        ftp->FTP()->SetBandwidthLimit(limit);
        options.Include(ftpBandwidthControl);
    } else {
        options.Exclude(ftpBandwidthControl);
    }
    ftp->FTP()->SetOptions(options);
}

bool TOrvoFTPTaskThread::UploadAttempt()
{
    if (FSettings->EncMethod == TEncryptionMethod::tmNone)
        return Transfer(false, FStorage->LocalFileName(), FStorage->HostFileName());
    // The enciphered copy stays beside the local file.
    const QString extension = QString::fromLatin1(CryptExtensions[0]);
    const QString enciphered = FStorage->LocalFileName() + extension;
    if (!EncryptLocalFile(FStorage->LocalFileName(), enciphered, FSettings->EncPassword, {}, FSettings->EncMethod)) {
        // Never send an older copy that happens to lie there.
        FAttemptError = QStringLiteral("Unable to encrypt file!");
        return false;
    }
    return Transfer(false, enciphered, FStorage->HostFileName() + extension);
}

bool TOrvoFTPTaskThread::DownloadAttempt(bool ARetry)
{
    const QString local = FStorage->LocalFileName();
    const QString host = FStorage->HostFileName();
    const bool partLeft = TPartFile::PlainFileSize(TPartFile::NameFor(local)) > 0;
    // A retry goes on from the part file the attempt before left (the storage checks that it
    // still belongs to the remote file), never from the target.
    const bool retryGoesOn = ARetry && partLeft;
    // A broken download leaves only its part file, so whatever is here, a link included, is
    // really there; an earlier attempt's part file is where "resume" goes on, and where any run
    // goes on with automatic resume (as the window's transfers do): a run cut by the service's
    // stop goes on at its next start.
    if (!LocalNameTaken(local))
        return Transfer(true, local, host,
                        FSettings->NameCollision == ncResume || retryGoesOn
                            || (FProgramSettings->g_AutoResume && partLeft));
    switch (FSettings->NameCollision) {
    case ncSkip:
        FSkipped = true;
        return true;
    case ncResume: {
        // The local part decides where to go on; the remote size only whether anything is left.
        const qint64 localSize = QFileInfo(local).size();
        if (FStorage->Size() && FStorage->SizeResult() <= localSize)
            return true;
        return Transfer(true, local, host, true);
    }
    case ncUnique: {
        const QString unique = NumberedFreeName(local);
        FStorage->SetLocalFileName(unique);
        return Transfer(true, unique, host);
    }
    default:
        return Transfer(true, local, host, retryGoesOn);
    }
}

void TOrvoFTPTaskThread::DeleteSourceAfter(bool ADownload)
{
    if (ADownload) {
        const QString host = FStorage->HostFileName();
        LogLine(FStorage->DeleteFile(host) ? TaskText(strsDeleteFileOK, {host})
                                           : TaskText(strsDeleteFileError, {host, FStorage->LastResponse()}));
        return;
    }
    const QString local = FStorage->LocalFileName();
    QFile file(local);
    LogLine(file.remove() ? TaskText(strsDeleteFileOK, {local})
                          : TaskText(strsDeleteFileError, {local, file.errorString()}));
}
