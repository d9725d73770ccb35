/*
 * Runs one transfer on the worker's storage as a chain of steps: connect, set the transfer type,
 * change folder, move the file. The local ok carries the outcome, so a failed step skips the
 * storage calls after it. A resuming transfer is tried first where there is one, and a refusal by
 * the server leads to a new connection and a transfer from the start. The storage holds the file
 * names, resume offset and last response that the steps share, so their order matters.
 */
#include "engine/ovRemoteFTPStorageThread.h"

#include "engine/OrvoGlobalsMessages.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovMessageTexts.h"
#include "engine/ovRemoteFTPStorage.h"
#include "engine/ovRemoteFTPStorageTransfer.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"

#include <QFile>

// Puts the source first in both log lines: the local name for an upload, the remote one for a
// download. The optimized copy goes only after success, so a refused RestPut leaves it for the Put
// that follows.
bool TFTPStorageThread::SftpLoggedStep(const QString &AStartLine, const QString &ADoneLine,
                                       bool (TFTPFileStorage::*AStep)())
{
    TFTPFileStorage *storage = RemoteFileStorage();
    const bool upload = FTaskType == ttPut;
    const QString first = upload ? storage->LocalFileName() : storage->HostFileName();
    const QString second = upload ? storage->HostFileName() : storage->LocalFileName();
    Log(AStartLine, first, second);
    TI->DownloadStartTime = TickCount();
    FLastProgress = 0;
    const bool ok = (storage->*AStep)();
    if (ok) {
        Log(ADoneLine, first, second);
        if (upload)
            RemoveOptimizedCopy();
    }
    return ok;
}

bool TFTPStorageThread::SftpUpload()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    const QString uploading = MessageText(strSC_68);
    const QString uploaded = MessageText(strSC_72);
    ConnectStorage();
    bool ok = storage->Connected();
    TI->DownloadStartTime = TickCount();
    FLastProgress = 0;
    // The remote size is the offset: with 4096 bytes on the server, RestPut continues at 4096.
    // Without a size the offset is set to 0, since the storage keeps the previous value.
    if (ResumesUpload() && ok && storage->Size())
        storage->SetResumeAt(storage->SizeResult());
    else
        storage->SetResumeAt(0);
    if (ok)
        ok = storage->TypeSet();
    // Runs even after a failed connection, and a false result ends the upload without the second
    // attempt.
    if (!SplitRemotePath())
        return false;
    if (storage->HostDirName().trimmed().isEmpty())
        storage->SetHostDirName(QStringLiteral("./"));
    if (ok)
        ok = storage->Cwd();
    if (ok)
        ok = SftpLoggedStep(uploading, uploaded, &TFTPFileStorage::RestPut);
    // Other failures are returned as they are. The reply is read before reconnecting, while it
    // still belongs to the failed attempt.
    if (!ok && RefusalReply(storage->LastResponse())) {
        ConnectStorage();
        ok = storage->Connected();
        if (ok)
            ok = storage->TypeSet();
        if (ok) {
            storage->SetResumeAt(0);
            if (storage->HostDirName() != QLatin1String("/"))
                ok = storage->Cwd();
        }
        if (ok)
            ok = SftpLoggedStep(uploading, uploaded, &TFTPFileStorage::Put);
        JoinRemotePath();
    }
    return ok;
}

bool TFTPStorageThread::SftpDownloadResumed()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    const QString downloading = MessageText(strSC_57);
    const QString downloaded = MessageText(strSC_59);
    ConnectStorage();
    bool ok = storage->Connected();
    if (ok)
        ok = storage->TypeSet();
    if (!SplitRemotePath())
        return false;
    if (ok)
        ok = storage->Cwd();
    // Asks the server only when the size is not yet known.
    if (ok && FFileSize == 0) {
        ok = storage->Size();
        FFileSize = storage->SizeResult();
    }
    if (ok)
        ok = SftpLoggedStep(downloading, downloaded, &TFTPFileStorage::RestGet);
    if (!ok && RefusalReply(storage->LastResponse())) {
        ConnectStorage();
        ok = storage->Connected();
        // The path was split above, so it is joined again before the second split.
        JoinRemotePath();
        if (!SplitRemotePath())
            return false;
        if (ok)
            ok = storage->Cwd();
        if (ok)
            ok = SftpLoggedStep(downloading, downloaded, &TFTPFileStorage::Get);
    }
    return ok;
}

bool TFTPStorageThread::SftpDownload()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    TI->DownloadStartTime = TickCount();
    FLastProgress = 0;
    ConnectStorage();
    bool ok = storage->Connected();
    if (ok)
        ok = storage->TypeSet();
    if (ok && FFileSize == 0) {
        ok = storage->Size();
        FFileSize = storage->SizeResult();
    }
    // In all other cases Get runs without a folder change.
    if (FDoCwd && FIsVMS) {
        if (!SplitRemotePath())
            return false;
        if (ok)
            ok = storage->Cwd();
    }
    if (ok)
        ok = SftpLoggedStep(MessageText(strSC_57),
                            MessageText(strSC_59), &TFTPFileStorage::Get);
    return ok;
}
