// The attempt loop of the workers that move a whole file through a login storage (FTP, SFTP):
// retries with their pause, the resume rules and the failure report. A download never writes its
// target: the part file takes the target's place with the target's mode (TPartFile::Commit).
#include "engine/threads/ovRemoteFileStorageThread.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/storage/ovFailureReason.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/threads/ovPartFile.h"
#include "engine/translations/ovMessageTexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

std::unique_ptr<TCustomRemoteFileStorage> TCustomRemoteFileStorageThread::MakeItemStorage() const
{
    const TRemoteFileStorageClass *storageClass = GetRemoteFileStorageClass(TI->Protocol);
    // An item of a connection made without a site carries no site: its protocol makes the storage.
    return std::unique_ptr<TCustomRemoteFileStorage>(
        storageClass ? (FServerInfo ? storageClass->Create(nullptr, FServerInfo.get())
                                    : storageClass->Create(nullptr, TI->Protocol))
                     : nullptr);
}

void TCustomRemoteFileStorageThread::ApplyItemLogin(TCustomRemoteFileStorage &AStorage) const
{
    AStorage.SetHostName(FHostName);
    AStorage.SetUsername(FUsername);
    AStorage.SetPassword(FPassword);
    AStorage.SetPort(FPort);
    AStorage.SetPassive(TI->Passive);
    if (!TI->ProxyName.isEmpty()) {
        AStorage.SetConnectionType(TI->ProxyType);
        AStorage.SetProxyServer(TI->ProxyName);
        AStorage.SetProxyPort(TI->ProxyPort);
        AStorage.SetProxyUser(TI->ProxyUser);
        AStorage.SetProxyPassword(TI->ProxyPassword);
    } else {
        AStorage.SetConnectionType(TOFtpConnectionType::ftpDirect);
        AStorage.SetProxyServer(QString());
        AStorage.SetProxyPort(QString());
    }
    AStorage.SetTimeout(FSettings->g_TimeOut / 2);
}

bool TCustomRemoteFileStorageThread::ResumesDownload() const
{
    // A part's file is shared: each part attempt starts its range again.
    if (FSubPart != 0)
        return false;
    const QString local = RemoteFileStorage()->LocalFileName();
    if (FResumeTransfer)
        return QFileInfo::exists(local) || QFileInfo::exists(TPartFile::NameFor(local));
    // An earlier attempt's part file, this worker's or one before it (a resubmit, a list loaded
    // at the start), or the target this worker's own attempt left partial.
    return FSettings->g_AutoResume
           && (QFileInfo::exists(TPartFile::NameFor(local)) || (FProgress > 0 && QFileInfo::exists(local)));
}

bool TCustomRemoteFileStorageThread::ResumesUpload() const
{
    return FResumeTransfer || (FSettings->g_AutoResume && FProgress > 0);
}

void TCustomRemoteFileStorageThread::PostFileLogLine(const QString &APattern, const QString &AFirst,
                                                     const QString &ASecond)
{
    PostLogLine(FormatText(APattern, {AFirst, ASecond}));
}

void TCustomRemoteFileStorageThread::ReportTransferFailure(const QString &AError)
{
    TCustomRemoteFileStorage *storage = RemoteFileStorage();
    // A failure the attempt found itself (a checksum) says more than the server's last reply.
    if (!AError.isEmpty() || FFailureReason.isEmpty())
        FFailureReason = AError.isEmpty() ? FailureReason(storage->LastResponse()) : AError;
    QString line = FormatText(MessageText(strSC_84), {storage->HostFileName(), FFailureReason});
    DoDisplay(storage, line);
}

void TCustomRemoteFileStorageThread::ReportFailure(const QString &AReason)
{
    FFailureReason = AReason;
    QString line = QStringLiteral("!! ") + AReason;
    DoDisplay(nullptr, line);
}

void TCustomRemoteFileStorageThread::PostFailureLogLine()
{
    // Named as the line that began the transfer named them.
    const TCustomRemoteFileStorage *storage = RemoteFileStorage();
    const auto named = [](const QString &AName, const QString &AItems) { return AName.isEmpty() ? AItems : AName; };
    const QString local = named(storage ? storage->LocalFileName() : QString(), TI ? TI->LocalFile : QString());
    const QString remote = named(storage ? storage->HostFileName() : QString(), TI ? TI->RemoteURL : QString());
    const QString reason = FFailureReason.isEmpty() ? MessageText(strReasonNone) : FFailureReason;
    if (FTaskType == ttPut)
        PostLogLine(FormatText(MessageText(strUploadFailed), {local, remote, reason}));
    else
        PostLogLine(FormatText(MessageText(strDownloadFailed), {remote, local, reason}));
}

void TCustomRemoteFileStorageThread::RunAttempts()
{
    TCustomRemoteFileStorage *storage = RemoteFileStorage();
    if (!BeginTransfer(storage->LocalFileName()))
        return;
    TI->SetRetry(1);
    bool ok = false;
    TI->StartTime = Now();
    UpdateProgress();
    FRemotePath = storage->HostFileName();
    for (int rerunsAfterError = 0;;) {
        try {
            bool rerun = false;
            while (!ok && TI->Retry() <= FSettings->g_RetryAmount && CanContinue()) {
                storage->SetHostFileName(WithoutDoubleSlashes(FRemotePath));
                storage->SetHostDirName(WithoutDoubleSlashes(storage->HostDirName()));
                FFailureReason.clear();
                ok = RunAttempt();
                TI->EndTime = Now();
                if (!CanContinue())
                    return;
                // All bytes moved without a success is tried once more at once; a failure code
                // always counts, so that a refused final reply cannot loop.
                const bool counted = FProgress < FFileSize || (FProgress == 0 && FFileSize == 0) || TaskResult > 0
                                     || rerun;
                rerun = false;
                if (!ok && counted && RefusedForGood())
                    break;
                if (!ok && counted)
                    AfterFailedAttempt();
                else if (!ok)
                    rerun = true;
            }
            break;
        } catch (const std::exception &e) {
            const QString message = QString::fromUtf8(e.what());
            if (TI && TI->TaskState() != TTaskInfo::tsCancelled)
                ReportTransferFailure(message);
            if (++rerunsAfterError < 3 && CanContinue() && RerunsAfterError(message))
                continue;
            TransferFailed();
            RemoveOptimizedCopy();
            return;
        }
    }
    if (!CanContinue())
        return;
    if (ok) {
        try {
            AfterTransfer();
        } catch (const std::exception &e) {
            // Parts that do not make the whole file leave the target as it was.
            TaskResult = 500;
            ReportTransferFailure(QString::fromUtf8(e.what()));
            TransferFailed();
        }
    } else if (TI->TaskState() != TTaskInfo::tsCancelled) {
        ReportTransferFailure(QString());
        TransferFailed();
        RemoveOptimizedCopy();
    }
}

void TCustomRemoteFileStorageThread::PrepareRetry()
{
    RemoteFileStorage()->Abort();
}

void TCustomRemoteFileStorageThread::AfterFailedAttempt()
{
    TI->SetRetry(TI->Retry() + 1);
    // The row shows "Error" until the next attempt: the log says why. The last attempt's
    // failure is told once, when the transfer fails.
    if (TI->Retry() <= FSettings->g_RetryAmount)
        ReportTransferFailure(QString());
    AttemptFailed();
    QElapsedTimer pause;
    pause.start();
    try {
        PrepareRetry();
    } catch (...) {
    }
    while (pause.elapsed() < static_cast<qint64>(FSettings->g_TimeOutOnError) * 1000 && CanContinue()) {
        QCoreApplication::processEvents();
        ProcessThreadMessages();
    }
}
