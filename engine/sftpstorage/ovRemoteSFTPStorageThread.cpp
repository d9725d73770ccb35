#include "engine/sftpstorage/ovRemoteSFTPStorageThread.h"

#include "engine/ftpstorage/ovRemoteFTPStorageTransfer.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"
#include "engine/storage/ovFailureReason.h"
#include "engine/threads/ovPartFile.h"
#include "engine/translations/ovMessageTexts.h"
#include "platform/core/Exception.h"
#include "platform/messaging/PostBatch.h"

#include <QFileInfo>

TSFTPStorageThread::TSFTPStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo,
                                       int ASubPart)
    : TCustomRemoteFileStorageThread(AParentWnd, AItem, ATaskInfo, ASubPart)
{
    if (ASubPart == 0 && TI)
        TI->MultipartActive = false;
    start(QThread::LowPriority);
}

TSFTPFileStorage *TSFTPStorageThread::RemoteFileStorage() const
{
    return static_cast<TSFTPFileStorage *>(TCustomRemoteFileStorageThread::RemoteFileStorage());
}

void TSFTPStorageThread::CreateStorage()
{
    // Every wait of an SFTP worker runs this thread's event loop, the waits for the connection's
    // call thread included: its reports of a file can wake the window together.
    PostBatch::Begin();
    std::unique_ptr<TCustomRemoteFileStorage> made = MakeItemStorage();
    if (!dynamic_cast<TSFTPFileStorage *>(made.get()))
        throw Exception(QStringLiteral("No SFTP storage for this item"));
    FRemoteFileStorage = std::move(made);
    TSFTPFileStorage *storage = RemoteFileStorage();
    ApplyItemLogin(*storage);
    storage->SetAuthentication(static_cast<int>(TI->Authentication));
    // A key that does not load fails the transfer with the key's error. No host-key handler is
    // set: without one the storage accepts only a key stored for this host.
    if (storage->Authentication() != 1) {
        storage->KeyPassword = TI->KeyPassword;
        storage->LoadPrivateKey(TI->PrivateKey);
    }
}

void TSFTPStorageThread::PrepareTransfer(const QString &ARemoteFile, const QString &ALocalFile, TTaskType ADirection,
                                         TDateTime AFileDate, qint64 AFileSize, PVirtualNode, bool)
{
    FReady = false;
    if (!CanContinue())
        return;
    TSFTPFileStorage *storage = RemoteFileStorage();
    storage->SetHostFileName(WithoutDoubleSlashes(ARemoteFile));
    storage->SetLocalFileName(ALocalFile);
    storage->SetBinary(TI->Binary);
    PrepareFileState(*storage, ADirection, AFileDate, AFileSize);
    FReadyToStart = true;
}

void TSFTPStorageThread::DoTransfer()
{
    RunAttempts();
}

bool TSFTPStorageThread::RunAttempt()
{
    TSFTPFileStorage *storage = RemoteFileStorage();
    BeginRun(false);
    ConnectStorage();
    if (!storage->Connected())
        return false;
    const bool upload = FTaskType == ttPut;
    if (!upload && FFileSize == 0) {
        if (!storage->Size())
            return false;
        FFileSize = storage->SizeResult();
    }
    const bool resume = upload ? ResumesUpload() : ResumesDownload();
    if (Transfer(resume))
        return true;
    // A server that refuses to go on gets the whole file on a new connection (an upload always
    // has that second try). A download starts over only when its part outgrew the remote file:
    // after a lost connection or a file that is gone for now, the bytes stay for the next attempt.
    if (!resume && !upload)
        return false;
    // The size check is a request of its own: the attempt failed for the transfer's reason.
    const QString reason = FailureReason(storage->LastResponse());
    if (upload ? !RefusalReply(storage->LastResponse()) : !PartOutgrewRemoteFile()) {
        FFailureReason = reason;
        return false;
    }
    ConnectStorage();
    return storage->Connected() && Transfer(false);
}

QString TSFTPStorageThread::ChangedFolder() const
{
    const QString path = WithoutDoubleSlashes(FRemotePath);
    return path.left(path.lastIndexOf(u'/') + 1);
}

bool TSFTPStorageThread::LogIn()
{
    ConnectStorage();
    return RemoteFileStorage()->Connected();
}

QString TSFTPStorageThread::UploadTakenAhead()
{
    const TTaskInfo *next = TakeHandedItemAhead();
    // Only a fresh upload's file may be emptied ahead: a resume goes on behind what it holds.
    return next && next->TaskType == ttPut && !next->ResumeTransfer ? WithoutDoubleSlashes(next->RemoteURL) : QString();
}

bool TSFTPStorageThread::PartOutgrewRemoteFile()
{
    TSFTPFileStorage *storage = RemoteFileStorage();
    const qint64 part = QFileInfo(TPartFile::NameFor(storage->LocalFileName())).size();
    return storage->Connected() && storage->Size() && part > storage->SizeResult();
}

bool TSFTPStorageThread::Transfer(bool AResume)
{
    TSFTPFileStorage *storage = RemoteFileStorage();
    const bool upload = FTaskType == ttPut;
    const QString local = storage->LocalFileName();
    const QString first = upload ? local : FRemotePath;
    const QString second = upload ? FRemotePath : local;
    PostFileLogLine(MessageText(upload ? strSC_68 : strSC_57), first, second);
    BeginRun(AResume);
    const TFileTransferRequest request{
        .RemoteFile = FRemotePath, .LocalFile = local, .Resume = AResume, .Binary = storage->Binary(),
        .ExpectedSize = FFileSize, .RemoteModified = FFileDate, .SourceKept = !TI->DoDeleteSource};
    if (upload)
        storage->SetNextUpload([this] { return UploadTakenAhead(); });
    else
        storage->SetNextDownload(WithoutDoubleSlashes(NextHandedDownload()));
    if (!(upload ? storage->Upload(request) : storage->Download(request)).Ok)
        return false;
    PostFileLogLine(MessageText(upload ? strSC_72 : strSC_59), first, second);
    if (upload)
        RemoveOptimizedCopy();
    // The thread parks after its steps and keeps its session for the next file of this login.
    TaskResult = -1;
    return true;
}
