/*
 * Runs one FTP transfer, or one part of a segmented one, on its own low-priority thread. The
 * constructor settles the parts and starts the thread; CreateStorage builds and configures the FTP
 * storage, PrepareTransfer fills in names, mode and options, and SplitRemotePath divides the
 * remote path. DoTransfer hands over to RunAttempts, while RerunsAfterError, PrepareRetry and
 * RefusedForGood settle how a failed attempt is followed up. The threads of one file share its
 * TTaskInfo, including the list of parts.
 */
#include "engine/ftpstorage/ovRemoteFTPStorageThread.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/translations/ovMessageTexts.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/ftpstorage/ovRemoteFTPStorageTransfer.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/ftpstorage/ovCertificateTrust.h"
#include "platform/messaging/PostBatch.h"
#include "engine/threads/ovLoadedParts.h"
#include "platform/core/Exception.h"
#include "platform/net/TlsCertificateInfo.h"

#include <QCoreApplication>


TFTPStorageThread::TFTPStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo,
                                     int ASubPart)
    : TCustomRemoteFileStorageThread(AParentWnd, AItem, ATaskInfo, ASubPart)
{
    // Part 0 means that the parts are not settled yet. When segments are set up, this thread takes
    // part 1 itself; parts resumed from a loaded list get numbers from 2 and skip this block.
    if (ASubPart == 0 && TI) {
        if (SetUpSegments(AParentWnd, AItem, ATaskInfo))
            FSubPart = 1;
        else
            TI->MultipartActive = false;
    }
    // Started last, because the new thread may read FSubPart and the task's parts at once.
    start(QThread::LowPriority);
}

TFTPFileStorage *TFTPStorageThread::RemoteFileStorage() const
{
    return static_cast<TFTPFileStorage *>(TCustomRemoteFileStorageThread::RemoteFileStorage());
}

TSslFtpClient *TFTPStorageThread::Engine() const
{
    return RemoteFileStorage()->FTP();
}

bool TFTPStorageThread::SetUpSegments(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo)
{
    const auto startPart = [AParentWnd, AItem, ATaskInfo](int ASubPart) {
        // Ends with its WM_TRANSFER_THREAD_FINISHED, on which the main window frees it. One that
        // a worker starts belongs to the window's thread like the others.
        auto *part = new TFTPStorageThread(AParentWnd, AItem, ATaskInfo, ASubPart);
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            part->moveToThread(QCoreApplication::instance()->thread());
    };
    // With four loaded parts, threads are started for 2, 3 and 4, and the calling thread works as
    // part 1. The flags of all parts are reset before the first start, so that no new thread meets
    // old ones.
    if (LoadedPartsGoOn(*ATaskInfo)) {
        TMultipartInformation &parts = ATaskInfo->MultipartInformation();
        for (int i = 0; i < parts.Count(); ++i) {
            parts.Items(i)->PartCompleted = false;
            parts.Items(i)->PartActive = true;
        }
        ATaskInfo->MultipartActive = true;
        for (int subPart = 2; subPart <= parts.Count(); ++subPart)
            startPart(subPart);
        return true;
    }
    DropLoadedParts(*ATaskInfo);
    if (!SegmentationApplies(*ATaskInfo))
        return false;
    return SetUpParts(*ATaskInfo, startPart);
}

void TFTPStorageThread::CreateStorage()
{
    // Every wait of an FTP worker runs this thread's event loop: its reports of a file can wake
    // the window together.
    PostBatch::Begin();
    // Held locally until its type is proved, as RemoteFileStorage() casts without a check; a
    // storage of another kind is freed when the exception leaves.
    std::unique_ptr<TCustomRemoteFileStorage> made = MakeItemStorage();
    if (!dynamic_cast<TFTPFileStorage *>(made.get()))
        throw Exception(QStringLiteral("No FTP storage for this item"));
    FRemoteFileStorage = std::move(made);
    TFTPFileStorage *storage = RemoteFileStorage();
    ApplyItemLogin(*storage);
    storage->SetShareMode(ftpShareDenyWrite);
    if (FServerInfo && FServerInfo->UseUTF8)
        Engine()->SetCodePage(65001);
    if (storage->IsTlsKind()) {
        storage->AdjustSLLSettings(TI->SSLConnectionInfo());
        // Certificates are verified; one that fails passes only when the user trusted it.
        storage->SetOnSslVerifyPeer(TrustedCertificatesCheck());
    }
}

void TFTPStorageThread::PrepareTransfer(const QString &ARemoteFile, const QString &ALocalFile, TTaskType ADirection,
                                        TDateTime AFileDate, qint64 AFileSize, PVirtualNode, bool)
{
    FReady = false;
    if (!CanContinue())
        return;
    TFTPFileStorage *storage = RemoteFileStorage();
    storage->SetHostFileName(WithoutDoubleSlashes(ARemoteFile));
    FPartDone = 0;
    // A part goes to its own file and is moved in binary whatever the task's mode, since its byte
    // count must match the server's bytes.
    if (TMultipartDetails *part = FSubPart != 0 ? Part() : nullptr) {
        // A part of a list loaded back goes on from the bytes it holds.
        FPartDone = part->BytesDownloaded();
        storage->SetLocalFileName(part->PartFileName);
        storage->SetBinary(true);
    } else {
        storage->SetLocalFileName(ALocalFile);
        storage->SetBinary(TI->Binary);
    }
    storage->SetStoreUnique(TI->StoreUnique);
    PrepareFileState(*storage, ADirection, AFileDate, AFileSize);
    if (storage->IsFtpKind()) {
        // The options are read, extended and written back, so that those set earlier stay in
        // force.
        TFtpOptions options = Engine()->Options();
        if (TI->MaxTransferSpeed > 0) {
            Engine()->SetBandwidthLimit(TI->MaxTransferSpeed);
            options.Include(ftpBandwidthControl);
        }
        options.Include(ftpFixPasvLanIP);
        Engine()->SetOptions(options);
    }
    FReadyToStart = true;
}

bool TFTPStorageThread::IsNotReadyMessage(const QString &AMessage)
{
    return AMessage.compare(QLatin1String("FTP component not ready"), Qt::CaseInsensitive) == 0;
}

void TFTPStorageThread::DoTransfer()
{
    RunAttempts();
}

bool TFTPStorageThread::RerunsAfterError(const QString &AMessage)
{
    if (!IsNotReadyMessage(AMessage))
        return false;
    Engine()->Abort();
    return true;
}

void TFTPStorageThread::PrepareRetry()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    // A 550 to an upload can mean that the target folder is missing, so the folder is created
    // before the next attempt: for /pub/new/a.txt that is /pub/new. A trailing slash is cut unless
    // the folder is the root. Other failures only abort.
    if (storage->IsFtpKind() && TaskResult == 550 && FTaskType == ttPut && TI->Retry() <= FSettings->g_RetryAmount) {
        QString folder = SplitRemoteFilePath(FRemotePath, FIsVMS).Folder;
        if (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        storage->MakeDirectory(folder);
        storage->SetLocalFileName(FOptimizedCopy.isEmpty() ? TI->LocalFile : FOptimizedCopy);
    } else {
        storage->Abort();
    }
}

bool TFTPStorageThread::RefusedForGood() const
{
    // A 550 to an upload while Retry() is 1 is not final, which leaves PrepareRetry the chance to
    // create the folder; other codes from 500 to 599 go on to the check of the server's reply.
    if (TaskResult < 500 || TaskResult > 599 || (FTaskType == ttPut && TaskResult == 550 && TI->Retry() == 1))
        return false;
    // The server's own reply on a connection that still stands: a code our side gave a failure of
    // its own (a connection lost, a local file not written) may pass on the next attempt.
    const TSslFtpClient *engine = Engine();
    return engine && engine->Connected() && engine->LastResponse() == engine->ServerResponse()
           && engine->LastResponse().startsWith(QString::number(TaskResult));
}

bool TFTPStorageThread::SplitRemotePath()
{
    if (!CanContinue())
        return false;
    TFTPFileStorage *storage = RemoteFileStorage();
    // The host file name must still hold the full path PrepareTransfer set; the split comes first
    // because the setters below overwrite it with the bare name.
    const TRemotePathParts parts = SplitRemoteFilePath(storage->HostFileName(), FIsVMS);
    storage->SetHostDirName(parts.Folder);
    storage->SetHostFileName(parts.Name);
    return true;
}
