#include "engine/ftpstorage/ovRemoteFTPStorageThread.h"

#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/ftpstorage/ovRemoteFTPStorageTransfer.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/translations/ovMessageTexts.h"
#include "ftp/engine/OverbyteIcsFtpCliNames.h"
#include "platform/messaging/MessageReceiver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

void TFTPStorageThread::WaitEngineIdle()
{
    QElapsedTimer waited;
    waited.start();
    const qint64 limit = qMax(1, RemoteFileStorage()->Timeout()) * 1000LL;
    while (!FtpEngineIdle(Engine()->State()) && CanContinue() && waited.elapsed() < limit)
        ProcessThreadMessages();
}

bool TFTPStorageThread::LogIn()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    TSslFtpClient *engine = Engine();
    QString line = MessageText(strSTARTCONNECT);
    if (storage->OnDisplay())
        storage->OnDisplay()(storage, line);
    SendMessage(WM_DIALUP_REQUEST);
    if (!storage->LogIn())
        return false;
    storage->ProtectDataChannel();
    if (engine->CodePage() == 65001) {
        engine->SetNewOpts(QStringLiteral("UTF8 ON"));
        engine->Opts();
    }
    return engine->Connected();
}

void TFTPStorageThread::LearnWhetherNamesGoAsUtf8()
{
    // A name beyond ASCII goes as UTF-8 where the server takes it (NameCodePage): a worker's
    // connection, which logs in without asking, asks before its first such name whether the
    // server announces UTF8, else whether it accepts it; so no name goes in the code page
    // beside UTF-8 ones.
    TSslFtpClient *engine = Engine();
    if (!engine->FeaturesAsked())
        engine->Feat();
    if (engine->Connected() && engine->NameCodePage() != 65001 && !engine->Utf8Asked()) {
        engine->SetNewOpts(QStringLiteral("UTF8 ON"));
        engine->Opts();
    }
}

bool TFTPStorageThread::RunAttempt()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    TSslFtpClient *engine = Engine();
    TaskResult = 0;
    // A part whose whole range a saved list's bytes hold has nothing to fetch.
    const TMultipartDetails *part = FSubPart > 0 ? Part() : nullptr;
    const bool held = part && FPartDone >= part->EndPartSize - part->BeginPartSize;
    if (held)
        TransferSucceeded();
    WaitEngineIdle();
    if (!held && !storage->Connected())
        LogIn();
    DispatchThreadMessages();
    if (!held && engine->Connected() && CanContinue() && !FtpIsAscii(FRemotePath.toUtf8()))
        LearnWhetherNamesGoAsUtf8();
    if (!held && engine->Connected() && CanContinue())
        SplitOnceSizeKnown();
    if (!held && engine->Connected() && CanContinue()) {
        const TFileTransferRequest request = TransferRequest();
        const TFileTransferResult result = FTaskType == ttPut ? storage->Upload(request) : storage->Download(request);
        // The steps after the transfer and the failure report name the file within its folder.
        SplitRemotePath();
        if (result.Ok)
            TransferSucceeded();
        else
            TaskResult = result.Code;
        if (FTaskType == ttPut && TI->PreserveUploadTime && CanContinue()) {
            const QFileInfo local(TI->LocalFile);
            const TDateTime written = local.exists() ? QDateTimeToDateTime(local.lastModified()) : Now();
            engine->SetRemFileDT(written + TI->UploadTimeOffset);
            engine->Mfmt();
        }
    }
    bool ok = TaskResult == -1;
    if (FSubPart == 1 && ok) {
        const TMultipartInformation &parts = TI->MultipartInformation();
        // The last part's end wakes the join; the bound only lets a cancel be seen.
        while (CanContinue() && parts.StillActive()) {
            parts.WaitWhileActive(100);
            DispatchThreadMessages();
        }
        ok = CanContinue() && parts.AllCompletedOK();
        // This thread's range moved, the item did not: the attempt has failed.
        if (!ok)
            TaskResult = 426;
    }
    return ok;
}

void TFTPStorageThread::SplitOnceSizeKnown()
{
    // Parts move binary: a text download stays whole.
    if (FSubPart != 0 || FTaskType != ttGet || FFileSize > 0 || !TI->Binary || !SegmentationWanted(*TI))
        return;
    TSslFtpClient *engine = Engine();
    engine->SetBinary(true);
    if (!engine->Session().TypeIs(true) && !engine->TypeSet())
        return;
    engine->SetHostFileName(FRemotePath);
    if (!engine->Size() || engine->SizeResult() <= 0)
        return;
    TI->SetFilesize(engine->SizeResult());
    if (!SegmentationApplies(*TI) || !SetUpSegments(FParentWnd, FParentItem, TI)) {
        TI->MultipartActive = false;
        return;
    }
    FSubPart = 1;
    FPartDone = 0;
    FFileSize = TI->Filesize();
    TFTPFileStorage *storage = RemoteFileStorage();
    storage->SetLocalFileName(Part()->PartFileName);
}

TFileTransferRequest TFTPStorageThread::TransferRequest()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    TFileTransferRequest request;
    request.RemoteFile = FRemotePath;
    request.LocalFile = storage->LocalFileName();
    request.Resume = FTaskType == ttGet ? ResumesDownload() : ResumesUpload();
    FRunResumes = request.Resume;
    request.Binary = storage->Binary();
    request.TextByName = TextByNameRule(request.Binary);
    request.ExpectedSize = FFileSize;
    request.RemoteModified = FFileDate;
    if (TMultipartDetails *part = FSubPart > 0 ? Part() : nullptr) {
        request.RangeBegin = part->BeginPartSize + FPartDone;
        request.RangeLength = part->EndPartSize - part->BeginPartSize - FPartDone;
    }
    request.IsVMS = FIsVMS;
    request.StallSeconds = FSettings->g_TimeOut;
    request.SourceKept = !TI->DoDeleteSource;
    if (const std::optional<TTransferHandOver::TOffer> next = NextOfferStartingWithData()) {
        request.NextRemoteFile = WithoutDoubleSlashes(next->RemoteFile);
        request.NextDownload = next->Download;
    }
    request.OnDataStart = [this](qint64 AFileSize) { DataStarts(AFileSize); };
    request.OnStartOver = [this] {
        FRunResumes = false;
        NoteDownloadStart();
    };
    request.Pump = [this] { ProcessThreadMessages(); };
    request.CanContinue = [this] { return CanContinue(); };
    return request;
}

std::optional<TTransferHandOver::TOffer> TFTPStorageThread::NextOfferStartingWithData() const
{
    // Commands of this item after its transfer: its source's deletion, an upload's date or check.
    if (FSubPart != 0 || TI->DoDeleteSource || (FTaskType == ttPut && (TI->PreserveUploadTime || TI->DoXCRC)))
        return std::nullopt;
    // A download of unknown size asks for its size first, a file of the other type for its type.
    std::optional<TTransferHandOver::TOffer> next = NextHandedOffer();
    if (!next || (next->Download && next->Size <= 0) || next->Binary != RemoteFileStorage()->Binary())
        return std::nullopt;
    return next;
}

void TFTPStorageThread::DataStarts(qint64 AFileSize)
{
    TFTPFileStorage *storage = RemoteFileStorage();
    if (FTaskType == ttPut) {
        PostFileLogLine(MessageText(strSC_68), storage->LocalFileName(), storage->HostFileName());
        NoteDownloadStart();
        return;
    }
    if (AFileSize != FFileSize) {
        FFileSize = AFileSize;
        TI->SetFilesize(FFileSize);
    }
    PostFileLogLine(MessageText(strSC_57), storage->HostFileName(), storage->LocalFileName());
    TI->FileCRC32 = TI->DoXCRC ? storage->XCRC() : 0;
    NoteDownloadStart();
    if (TMultipartDetails *part = FSubPart > 0 ? Part() : nullptr) {
        // Each attempt moves the range again from where the part stood when this thread took it.
        part->PartCompleted = false;
        part->SetBytesDownloaded(FPartDone);
    }
}

void TFTPStorageThread::TransferSucceeded()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    if (TMultipartDetails *part = FSubPart > 0 ? Part() : nullptr) {
        part->SetBytesDownloaded(part->EndPartSize - part->BeginPartSize);
        part->SetEnded(true);
        TaskResult = -1;
        return;
    }
    if (FProgress < FFileSize)
        FProgress = FFileSize;
    UpdateProgress();
    if (FTaskType == ttGet) {
        PostFileLogLine(MessageText(strSC_59), storage->HostFileName(), storage->LocalFileName());
        TaskResult = -1;
        return;
    }
    if (TI->DoXCRC && TI->FileCRC32 != 0) {
        const qint32 crc = storage->XCRC();
        if (crc != 0 && crc != TI->FileCRC32) {
            TaskResult = 500;
            ReportFailure(MessageText(strSC_90));
            PostLogLine(FormatText(MessageText(strSC_92), {storage->HostFileName()}));
            return;
        }
    }
    RemoveOptimizedCopy();
    PostFileLogLine(MessageText(strSC_72), storage->LocalFileName(), storage->HostFileName());
    TaskResult = -1;
}

void TFTPStorageThread::NoteDownloadStart()
{
    BeginRun(FRunResumes);
}
