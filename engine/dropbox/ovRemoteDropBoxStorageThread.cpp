/*
 * Carries out one queue item's transfer in a thread that the constructor starts. CreateStorage has
 * to run before the other steps, because they work on the storage it makes. PrepareTransfer puts
 * the paths and the access token into that storage, and DoTransfer then calls TransferOnce until
 * an attempt succeeds, the thread is told to stop or the retry limit is passed.
 */
#include "engine/dropbox/ovRemoteDropBoxStorageThread.h"

#include "engine/dropbox/ovRemoteDropBoxStorage.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/translations/ovMessageTexts.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QFileInfo>

TDropBoxStorageThread::TDropBoxStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo,
                                             int ASubPart)
    : TCustomRemoteFileStorageThread(AParentWnd, AItem, ATaskInfo, ASubPart)
{
    if (TI) {
        FHostName = TI->Hostname;
        // Dropbox downloads are never split into parts.
        if (ASubPart == 0)
            TI->MultipartActive = false;
    }
    // Started last, so that the thread finds the host name and the multipart flag already set.
    start(QThread::LowPriority);
}

TDropBoxFileStorage *TDropBoxStorageThread::RemoteFileStorage() const
{
    // The cast is unchecked and relies on CreateStorage, which refuses a storage of another type.
    return static_cast<TDropBoxFileStorage *>(TCustomRemoteFileStorageThread::RemoteFileStorage());
}

void TDropBoxStorageThread::CreateStorage()
{
    const TRemoteFileStorageClass *storageClass = GetRemoteFileStorageClass(TI->Protocol);
    // An unregistered protocol gives a null pointer, which fails the type check below just as a
    // storage of the wrong type does, so one exception covers both.
    std::unique_ptr<TCustomRemoteFileStorage> made(
        storageClass ? (FServerInfo ? storageClass->Create(nullptr, FServerInfo.get())
                                       : storageClass->Create(nullptr, TI->Protocol))
                     : nullptr);
    if (!dynamic_cast<TDropBoxFileStorage *>(made.get()))
        throw Exception(QStringLiteral("No Dropbox storage for this item"));
    // Handed over before the setters, since they reach the storage through the accessor; when the
    // check above throws, the unique_ptr destroys the rejected storage.
    FRemoteFileStorage = std::move(made);
    RemoteFileStorage()->SetHostName(FHostName);
    RemoteFileStorage()->SetTimeout(FSettings->g_TimeOut / 2);
}

void TDropBoxStorageThread::PrepareTransfer(const QString &ARemoteFile, const QString &ALocalFile,
                                            TTaskType ADirection, TDateTime AFileDate, qint64 AFileSize, PVirtualNode,
                                            bool)
{
    FReady = false;
    if (!CanContinue())
        return;
    TDropBoxFileStorage *storage = RemoteFileStorage();
    storage->SetHostFileName(ARemoteFile);
    storage->SetLocalFileName(ALocalFile);
    storage->Token_Access = TI->Token;
    PrepareFileState(*storage, ADirection, AFileDate, AFileSize);
    FReadyToStart = true;
}

bool TDropBoxStorageThread::TransferOnce(bool &ALeave)
{
    TDropBoxFileStorage *storage = RemoteFileStorage();
    ConnectStorage();
    bool ok = storage->Connected();
    // A stop may come while the connection is being made. ALeave makes DoTransfer return without
    // counting a failed attempt.
    if ((ALeave = !CanContinue()))
        return false;
    const QString remote = storage->HostFileName();
    // The folder keeps its trailing slash: "/docs/a.txt" gives "/docs/". A name without a slash
    // gives an empty folder, as lastIndexOf answers -1 and left(0) is empty.
    storage->SetHostDirName(remote.left(remote.lastIndexOf(u'/') + 1));
    if (FTaskType == ttGet) {
        if (ok) {
            PostFileLogLine(MessageText(strSC_57), remote, storage->LocalFileName());
            // Asked once and given to both BeginRun and Download, so that the two cannot disagree
            // on whether the file is continued.
            const bool resume = ResumesDownload();
            BeginRun(resume);
            ok = storage->Download({.RemoteFile = remote, .LocalFile = storage->LocalFileName(), .Resume = resume})
                     .Ok;
            if (ok)
                PostFileLogLine(MessageText(strSC_59), remote, storage->LocalFileName());
        }
    } else {
        if (ok) {
            PostFileLogLine(MessageText(strSC_68), storage->LocalFileName(), remote);
            BeginRun(false);
            ok = storage->Upload({.RemoteFile = remote, .LocalFile = storage->LocalFileName()}).Ok;
            if (ok) {
                PostFileLogLine(MessageText(strSC_72), storage->LocalFileName(), remote);
                // An upload reports no progress: its success is the whole file.
                FProgress = FFileSize;
                // The source may go only after the upload has succeeded; a failed attempt needs
                // the file again for the next one.
                if (TI->DoDeleteSource && FOptimizedCopy.isEmpty())
                    QFile::remove(storage->LocalFileName());
                RemoveOptimizedCopy();
            }
        }
    }
    // Checked again because the stop may have come during the transfer; DoTransfer then returns at
    // once, even when this attempt succeeded.
    ALeave = !CanContinue();
    return ok;
}

// Repeats TransferOnce and settles the outcome: AfterTransfer on success, a report and
// TransferFailed once the attempts are used up, and neither when the thread is told to stop.
void TDropBoxStorageThread::DoTransfer()
{
    TDropBoxFileStorage *storage = RemoteFileStorage();
    if (!BeginTransfer(storage->LocalFileName()))
        return;
    try {
        TI->SetRetry(1);
        bool ok = false;
        TI->StartTime = Now();
        UpdateProgress();
        const QString localFile = storage->LocalFileName();
        // An existing target may be read-only. The owner's write permission is added to those it
        // has, so that the download can write to it.
        if (FTaskType == ttGet && QFileInfo::exists(localFile))
            QFile::setPermissions(localFile, QFile::permissions(localFile) | QFile::WriteOwner);
        // The counter starts at 1 and rises with each failure: with a g_RetryAmount of 3 it
        // reaches 4 after three failed attempts and the loop ends. With 0 no attempt is made and
        // the item ends as failed.
        while (!ok && TI->Retry() <= FSettings->g_RetryAmount && CanContinue()) {
            bool leave = false;
            ok = TransferOnce(leave);
            TI->EndTime = Now();
            if (leave)
                return;
            // A failure always counts, so that a refusal cannot repeat without end.
            if (!ok) {
                TI->SetRetry(TI->Retry() + 1);
                AttemptFailed();
            }
        }
        if (!CanContinue())
            return;
        if (ok) {
            AfterTransfer();
        } else if (TI->TaskState() != TTaskInfo::tsCancelled) {
            ReportTransferFailure(QString());
            TransferFailed();
            RemoveOptimizedCopy();
        }
    } catch (const std::exception &e) {
        // An exception ends the transfer without using the attempts left. A cancelled item gets no
        // failure report, but the two calls below still run for it.
        if (TI && TI->TaskState() != TTaskInfo::tsCancelled)
            ReportTransferFailure(QString::fromUtf8(e.what()));
        TransferFailed();
        RemoveOptimizedCopy();
    }
}
