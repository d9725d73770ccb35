/*
 * Sets up a worker that moves one item, or one part of it, and runs its attempt loop.
 * CreateStorage() builds a storage from the item's settings, PrepareTransfer() gives it the names
 * and mode, and DoTransfer() repeats RunAttempt() until it succeeds, the retries are used up or
 * the thread must stop. The attempts report through TaskResult and FProgress, which decide whether
 * a failure counts as a retry. CreateStorage() has to come first, since everything after it
 * reaches the storage and its engine through unchecked pointers.
 */
#include "engine/ovRemoteFTPStorageThread.h"

#include "engine/OrvoGlobalsMessages.h"
#include "engine/OrvoGlobalsNames.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovMessageTexts.h"
#include "engine/ovPartFile.h"
#include "engine/ovRemoteFTPStorage.h"
#include "engine/ovRemoteFTPStorageTransfer.h"
#include "engine/ovRemoteFileStorageFactory.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"
#include "engine/ovCertificateTrust.h"
#include "platform/core/Exception.h"
#include "platform/net/TlsCertificateInfo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

TFTPStorageThread::TFTPStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo,
                                     int ASubPart)
    : TCustomRemoteFileStorageThread(AParentWnd, AItem, ATaskInfo, ASubPart)
{
    // Only a thread created with 0 decides on segmentation; otherwise each part thread would split
    // the item again. When parts are set up, this thread becomes part 1 itself. The virtual call
    // made in a constructor reaches this class's own SetUpSegments().
    if (ASubPart == 0 && TI) {
        if (SetUpSegments(AParentWnd, AItem, ATaskInfo))
            FSubPart = 1;
        else
            TI->MultipartActive = false;
    }
    // Started last, once FSubPart is settled: the running thread reads it to tell a part from a
    // whole file.
    start(QThread::LowPriority);
}

TFTPFileStorage *TFTPStorageThread::RemoteFileStorage() const
{
    // The cast is unchecked; it relies on CreateStorage() having refused storages of other
    // classes.
    return static_cast<TFTPFileStorage *>(TCustomRemoteFileStorageThread::RemoteFileStorage());
}

TSslFtpClient *TFTPStorageThread::Engine() const
{
    return RemoteFileStorage()->FTP();
}

bool TFTPStorageThread::SetUpSegments(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo)
{
    if (!SegmentationApplies(*ATaskInfo))
        return false;
    return SetUpParts(*ATaskInfo, [AParentWnd, AItem, ATaskInfo](int ASubPart) {
        // Ends with its WM_TRANSFER_THREAD_FINISHED, on which the main window frees it.
        new TFTPStorageThread(AParentWnd, AItem, ATaskInfo, ASubPart);
    });
}

void TFTPStorageThread::CreateStorage()
{
    const TRemoteFileStorageClass *storageClass = GetRemoteFileStorageClass(TI->Protocol);
    // An item of a connection made without a site carries no site: its protocol makes the storage.
    std::unique_ptr<TCustomRemoteFileStorage> made(
        storageClass ? (FServerInfo ? storageClass->Create(nullptr, FServerInfo.get())
                                    : storageClass->Create(nullptr, TI->Protocol))
                     : nullptr);
    // The cast also yields null when nothing was made, so an unknown protocol and a storage of the
    // wrong class both end here, before FRemoteFileStorage is set.
    if (!dynamic_cast<TFTPFileStorage *>(made.get()))
        throw Exception(QStringLiteral("No FTP storage for this item"));
    FRemoteFileStorage = std::move(made);
    TFTPFileStorage *storage = RemoteFileStorage();
    storage->SetHostName(FHostName);
    storage->SetUsername(FUsername);
    storage->SetPassword(FPassword);
    storage->SetPort(FPort);
    storage->SetShareMode(ftpShareDenyWrite);
    storage->SetPassive(TI->Passive);
    // The item's own proxy data decides. Without a proxy name the direct connection is set
    // explicitly, so that nothing the storage took from its site stays in force.
    if (!TI->ProxyName.isEmpty()) {
        storage->SetConnectionType(TI->ProxyType);
        storage->SetProxyServer(TI->ProxyName);
        storage->SetProxyPort(TI->ProxyPort);
        storage->SetProxyUser(TI->ProxyUser);
        storage->SetProxyPassword(TI->ProxyPassword);
    } else {
        storage->SetConnectionType(TOFtpConnectionType::ftpDirect);
        storage->SetProxyServer(QString());
        storage->SetProxyPort(QString());
    }
    // The storage waits half the configured time: a setting of 60 gives it 30 seconds.
    storage->SetTimeout(FSettings->g_TimeOut / 2);
    if (IsSFTPProtocol(TI->Protocol)) {
        // Set before the test below, which reads the method back from the storage.
        storage->SetAuthentication(static_cast<int>(TI->Authentication));
        // A key that does not load fails the transfer with the key's error. No host-key handler
        // is set: without one the storage accepts only a key stored for this host.
        if (storage->Authentication() != 1) {
            storage->KeyPassword = TI->KeyPassword;
            storage->LoadPrivateKey(TI->PrivateKey);
        }
    } else if (FServerInfo && FServerInfo->UseUTF8) {
        // 65001 is the UTF-8 code page; FtpAttempt() looks for it after connecting and then sends
        // OPTS UTF8 ON.
        Engine()->SetCodePage(65001);
    }
    if (storage->IsTlsKind()) {
        storage->AdjustSLLSettings(TI->SSLConnectionInfo());
        // Certificates are verified; one that fails passes only when the user trusted it.
        storage->SetOnSslVerifyPeer(TrustedCertificatesCheck());
    }
}

void TFTPStorageThread::PrepareTransfer(const QString &ARemoteFile, const QString &ALocalFile, TTaskType ADirection,
                                        TDateTime AFileDate, qint64 AFileSize, PVirtualNode, bool)
{
    // FReady is cleared first and FReadyToStart is set last, when the storage has its names, mode
    // and limits. A thread told to stop returns in between and sets neither.
    FReady = false;
    if (!CanContinue())
        return;
    TFTPFileStorage *storage = RemoteFileStorage();
    storage->SetHostFileName(WithoutDoubleSlashes(ARemoteFile));
    // A part writes into the shared part file and is always binary, because its range is counted
    // in bytes and a text conversion would shift them. With FSubPart 0, or without part details,
    // the item's own file and mode apply.
    if (TMultipartDetails *part = FSubPart != 0 ? Part() : nullptr) {
        storage->SetLocalFileName(part->PartFileName);
        storage->SetBinary(true);
    } else {
        storage->SetLocalFileName(ALocalFile);
        storage->SetBinary(TI->Binary);
    }
    storage->SetStoreUnique(TI->StoreUnique);
    PrepareFileState(*storage, ADirection, AFileDate, AFileSize);
    if (storage->IsFtpKind()) {
        TFtpOptions options = Engine()->Options();
        // A limit of zero or less leaves the bandwidth option as it is; these options exist for
        // the FTP engine only, hence the test for the FTP kinds.
        if (TI->MaxTransferSpeed > 0) {
            Engine()->SetBandwidthLimit(TI->MaxTransferSpeed);
            options.Include(ftpBandwidthControl);
        }
        options.Include(ftpFixPasvLanIP);
        Engine()->SetOptions(options);
    }
    FReadyToStart = true;
}

bool TFTPStorageThread::ResumesDownload() const
{
    // A part's file is shared: each part attempt starts its range again.
    if (FSubPart != 0)
        return false;
    const QString local = RemoteFileStorage()->LocalFileName();
    // An explicit resume still needs something on disk: with neither the target nor its part file
    // the download starts from the beginning.
    if (FResumeTransfer)
        return QFileInfo::exists(local) || QFileInfo::exists(TPartFile::NameFor(local));
    // An earlier attempt's part file, this worker's or one before it (a resubmit, a list loaded
    // at the start), or the target this worker's own attempt left partial.
    return FSettings->g_AutoResume
           && (QFileInfo::exists(TPartFile::NameFor(local)) || (FProgress > 0 && QFileInfo::exists(local)));
}

bool TFTPStorageThread::ResumesUpload() const
{
    // Unlike a download, nothing is checked on disk: for the FTP kinds the attempt asks the server
    // for the size of the remote file and continues from there.
    return FResumeTransfer || (FSettings->g_AutoResume && FProgress > 0);
}

bool TFTPStorageThread::IsNotReadyMessage(const QString &AMessage)
{
    return AMessage.compare(QLatin1String("FTP component not ready"), Qt::CaseInsensitive) == 0;
}

void TFTPStorageThread::Log(const QString &APattern, const QString &AFirst, const QString &ASecond)
{
    PostLogLine(FormatText(APattern, {AFirst, ASecond}));
}

// AExtra is added after the formatting, so that exception text is never read as part of the
// pattern.
void TFTPStorageThread::ReportFailure(const QString &AExtra)
{
    TFTPFileStorage *storage = RemoteFileStorage();
    QString line = FormatText(MessageText(strSC_84),
                              {storage->HostFileName(), storage->LastResponse()})
                   + AExtra;
    DoDisplay(storage, line);
}

void TFTPStorageThread::DoTransfer()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    if (!BeginTransfer(storage->LocalFileName()))
        return;
    // Retries count from 1 and AfterFailedAttempt() raises the number. With g_RetryAmount 3,
    // counted failures leave 2, 3 and then 4, which ends the loop after three of them. With 0 no
    // attempt runs and the item is reported as failed.
    TI->SetRetry(1);
    bool ok = false;
    TI->StartTime = Now();
    UpdateProgress();
    FRemotePath = storage->HostFileName();
    const QString localFile = storage->LocalFileName();
    if (FTaskType == ttGet && QFileInfo::exists(localFile)) {
        // A read-only target can be written; its permissions come back afterwards.
        FFileAttribs = static_cast<int>(QFile::permissions(localFile));
        FHasFileAttribs = true;
        QFile::setPermissions(localFile, QFile::permissions(localFile) | QFile::WriteOwner);
    }
    // notReady lives outside the attempt loop and allows two restarts: the first two refusals give
    // 1 and 2, the third gives 3 and fails the item. A restart does not use up a retry.
    for (int notReady = 0;;) {
        try {
            bool rerun = false;
            while (!ok && TI->Retry() <= FSettings->g_RetryAmount && CanContinue()) {
                // An FTP attempt cuts HostFileName down to the bare name, so the whole path is put
                // back before each attempt.
                storage->SetHostFileName(WithoutDoubleSlashes(FRemotePath));
                storage->SetHostDirName(WithoutDoubleSlashes(storage->HostDirName()));
                ok = RunAttempt();
                TI->EndTime = Now();
                // A thread told to stop leaves without counting a retry or reporting a failure.
                if (!CanContinue())
                    return;
                // All bytes moved without a success is tried once more at once; a failure code
                // always counts, so that a refused final reply cannot loop.
                const bool counted = FProgress < FFileSize || (FProgress == 0 && FFileSize == 0) || TaskResult > 0
                                     || rerun;
                // Cleared only after counted has read it. If 1000 of 1000 bytes moved and
                // TaskResult is 0, the first failure is not counted and sets rerun; the same
                // outcome on the next pass finds rerun true and counts.
                rerun = false;
                if (!ok && counted)
                    AfterFailedAttempt();
                else if (!ok)
                    rerun = true;
            }
            break;
        } catch (const std::exception &e) {
            const QString message = QString::fromUtf8(e.what());
            if (TI && TI->TaskState() != TTaskInfo::tsCancelled)
                ReportFailure(u'-' + message);
            if (IsNotReadyMessage(message) && !IsSFTPProtocol(FProtocol)
                && ++notReady < 3 && CanContinue()) {
                // The abort frees the engine from the request that kept it busy before the loop
                // starts again.
                Engine()->Abort();
                continue;
            }
            // An exception that was not restarted above ends the item whatever retries are left;
            // only attempts that return false go through AfterFailedAttempt().
            TransferFailed();
            RemoveOptimizedCopy();
            return;
        }
    }
    if (!CanContinue())
        return;
    if (ok) {
        if (FTaskType == ttGet && FHasFileAttribs)
            QFile::setPermissions(storage->LocalFileName(), QFile::Permissions(FFileAttribs));
        try {
            // Finishing the file can still fail after a good transfer, so it has its own handler
            // and turns success into a failed item.
            AfterTransfer();
        } catch (const std::exception &e) {
            // Parts that do not make the whole file leave the target as it was.
            TaskResult = 500;
            ReportFailure(u'-' + QString::fromUtf8(e.what()));
            TransferFailed();
        }
    } else if (TI->TaskState() != TTaskInfo::tsCancelled) {
        // No exception text here: the line carries just the server's last response. A cancelled
        // item gets no failure line.
        ReportFailure(QString());
        TransferFailed();
        RemoveOptimizedCopy();
    }
    if (CanContinue())
        FHasFileAttribs = false;
}

bool TFTPStorageThread::RunAttempt()
{
    if (RemoteFileStorage()->IsFtpKind())
        return FtpAttempt();
    if (!IsSFTPProtocol(FProtocol))
        return false;
    if (FTaskType == ttPut)
        return SftpUpload();
    // Asked anew for each attempt: a part file left by the first one lets the next resume when
    // automatic resume is on.
    return ResumesDownload() ? SftpDownloadResumed() : SftpDownload();
}

void TFTPStorageThread::AfterFailedAttempt()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    // Raised before the test below, so the folder is created only when another attempt will
    // follow.
    TI->SetRetry(TI->Retry() + 1);
    AttemptFailed();
    QElapsedTimer pause;
    pause.start();
    // Neither step may end the attempt loop: an exception from creating the folder or from the
    // abort is dropped, and the pause follows.
    try {
        if (storage->IsFtpKind() && TaskResult == 550 && FTaskType == ttPut && TI->Retry() <= FSettings->g_RetryAmount) {
            QString folder = SplitRemoteFilePath(FRemotePath, FIsVMS).Folder;
            // A trailing slash is cut, "/up/" becoming "/up", but a lone "/" stays.
            if (folder.size() > 1 && folder.endsWith(u'/'))
                folder.chop(1);
            storage->MakeDirectory(folder);
            // The next attempt has to send the optimized copy when there is one, otherwise the
            // item's own file.
            storage->SetLocalFileName(FOptimizedCopy.isEmpty() ? TI->LocalFile : FOptimizedCopy);
        } else {
            storage->Abort();
        }
    } catch (...) {
    }
    // The clock started before the clean-up, whose time is part of the pause: with 10 seconds set
    // and 2 spent on the abort, 8 remain. Messages are handled meanwhile, so that a stop request
    // ends the wait early. The cast makes the product 64 bits wide.
    while (pause.elapsed() < static_cast<qint64>(FSettings->g_TimeOutOnError) * 1000 && CanContinue()) {
        storage->MessagePump();
        ProcessThreadMessages();
    }
}

void TFTPStorageThread::JoinRemotePath()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    QString folder = storage->HostDirName();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString name = storage->HostFileName();
    // Works with a bare name or a whole path: without a slash lastIndexOf() gives -1 and mid(0)
    // keeps the entire name. Folder "/pub" and name "old/a.txt" give "/pub/a.txt".
    storage->SetHostFileName(folder + name.mid(name.lastIndexOf(u'/') + 1));
}

bool TFTPStorageThread::SplitRemotePath()
{
    // A stopped thread leaves both names untouched, and the callers then send no further request.
    if (!CanContinue())
        return false;
    TFTPFileStorage *storage = RemoteFileStorage();
    const TRemotePathParts parts = SplitRemoteFilePath(storage->HostFileName(), FIsVMS);
    storage->SetHostDirName(parts.Folder);
    storage->SetHostFileName(parts.Name);
    return true;
}
