/*
 * Runs one FTP attempt as a chain of asynchronous requests. FtpAttempt() connects if needed and
 * sends the first request; each completion arrives in FtpRequestDone(), which sends the next
 * through the upload or download handler: type, folder, size where needed, then the data.
 * TaskResult is the shared outcome: 0 while the chain runs, -1 for success, a positive code for
 * failure. WaitStep() pumps the messages that deliver the completions and enforces the deadline in
 * FTimeStop. Steps the session makes needless are reported as done by calling FtpRequestDone()
 * directly.
 */
#include "engine/ovRemoteFTPStorageThread.h"

#include "engine/OrvoGlobalsMessages.h"
#include "engine/ovMessageTexts.h"
#include "engine/ovRemoteFTPStorage.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"
#include "engine/ovRemoteFileStorageThreadShared.h"
#include "platform/messaging/MessageReceiver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

// A closed connection counts as idle too, so that waiting ends when the server hangs up.
bool EngineIdle(TFtpState AState)
{
    return AState == ftpReady || AState == ftpInternalReady || AState == ftpPasvReady || AState == ftpNotConnected;
}

} // namespace

void TFTPStorageThread::WaitEngineIdle()
{
    QElapsedTimer waited;
    waited.start();
    // A timeout of 0 still waits one second.
    const qint64 limit = qMax(1, RemoteFileStorage()->Timeout()) * 1000LL;
    // Returns alike on idle, stop and timeout; the caller has to check the connection itself.
    while (!EngineIdle(Engine()->State()) && CanContinue() && waited.elapsed() < limit)
        ProcessThreadMessages();
}

bool TFTPStorageThread::FtpAttempt()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    TSslFtpClient *engine = Engine();
    TaskResult = 0;
    FSizeKnown = false;
    // A moved-from handler has no defined content, hence the explicit clearing. Requests made
    // while connecting must not enter the chain, whose handler is installed only once the
    // connection stands.
    auto storageHandler = std::move(engine->OnRequestDone);
    engine->OnRequestDone = nullptr;
    WaitEngineIdle();
    if (FTaskType == ttGet) {
        // Tag 1 marks an attempt that resumes; FtpRequestDone() sets it back to 0 when the server
        // refuses the restart.
        storage->SetTag(ResumesDownload() ? 1 : 0);
    } else {
        storage->SetTag(ResumesUpload() ? 1 : 0);
        storage->SetResumeAt(0);
    }
    // The connection outlives a file: later attempts and items reuse it and skip the login.
    if (!storage->Connected()) {
        QString line = MessageText(strSTARTCONNECT);
        if (storage->OnDisplay())
            storage->OnDisplay()(storage, line);
        SendMessage(WM_DIALUP_REQUEST);
        if (engine->Connect()) {
            storage->ProtectDataChannel();
            if (engine->CodePage() == 65001) {
                engine->SetNewOpts(QStringLiteral("UTF8 ON"));
                engine->Opts();
            }
        }
    }
    DispatchThreadMessages();
    WaitEngineIdle();
    if (engine->Connected() && CanContinue()) {
        TaskResult = 0;
        // Milliseconds on the tick counter: a timeout of 30 puts the deadline 30000 ticks ahead.
        // Each completed request moves it on.
        FTimeStop = TickCount() + static_cast<quint32>(storage->Timeout()) * 1000u;
        engine->OnRequestDone = [this](TCustomFtpCli *ASender, TFtpRequest ARqType, quint16 AErrCode) {
            FtpRequestDone(ASender, ARqType, AErrCode);
        };
        try {
            // A resumed upload must first learn how much the server has; the SIZE completion then
            // goes on to the transfer type. Other attempts start with the type.
            if (FTaskType == ttPut && storage->Tag() == 1)
                engine->SizeAsync();
            else
                SetTransferType();
            while (CanContinue() && TaskResult == 0)
                WaitStep();
        } catch (...) {
            // The chain's handler captures this thread, so the storage's own goes back before the
            // exception leaves.
            engine->OnRequestDone = std::move(storageHandler);
            throw;
        }
        engine->OnRequestDone = std::move(storageHandler);
        if (FTaskType == ttPut && TI->PreserveUploadTime && CanContinue()) {
            // The time comes from the item's own file, not from an optimized copy sent in its
            // place. At UTC+2, 14:00 local time plus the offset is sent as 12:00.
            const QFileInfo local(TI->LocalFile);
            const TDateTime written = local.exists() ? QDateTimeToDateTime(local.lastModified()) : Now();
            engine->SetRemFileDT(written + TI->UploadTimeOffset);
            engine->Mfmt();
        }
    }
    bool ok = TaskResult == -1;
    if (FSubPart == 1 && ok) {
        // Part 1 speaks for the whole item: it waits until no part is active and succeeds only if
        // all of them completed. The other part threads return as soon as their own range is done.
        const TMultipartInformation &parts = TI->MultipartInformation();
        while (CanContinue() && parts.StillActive())
            ProcessThreadMessages();
        ok = CanContinue() && parts.AllCompletedOK();
        // This thread's range moved, the item did not: the attempt has failed.
        if (!ok)
            TaskResult = 426;
    }
    return ok;
}

void TFTPStorageThread::FtpRequestDone(TCustomFtpCli *, TFtpRequest ARqType, quint16 AErrCode)
{
    // Deletes and raw commands are not steps of the chain; their completion must neither move the
    // deadline nor set TaskResult.
    if (!CanContinue() || ARqType == ftpDeleAsync || ARqType == ftpDeleteAsync || ARqType == ftpQuoteAsync
        || ARqType == ftpDoQuoteAsync)
        return;
    TFTPFileStorage *storage = RemoteFileStorage();
    TSslFtpClient *engine = Engine();
    try {
        FTimeStop = TickCount() + static_cast<quint32>(storage->Timeout()) * 1000u;
        // The tag is set to 0 before the file is requested again, so a second refusal goes to the
        // error branch below and cannot loop.
        if (AErrCode != 0 && storage->Tag() == 1 && RefusalReply(storage->LastResponse())) {
            // The server refused the resume: the whole file from the start, in this attempt.
            if (FTaskType == ttGet && ARqType == ftpRestGetAsync) {
                NoteDownloadStart();
                storage->SetTag(0);
                if (FSizeKnown && storage->Binary())
                    engine->SetExpectedSize(FFileSize);
                engine->GetAsync();
                return;
            }
            if (FTaskType == ttPut && ARqType == ftpRestPutAsync) {
                // The restart offset must go as well, or the whole file would be sent as if it
                // continued at the old position.
                storage->SetResumeAt(0);
                TI->DownloadStartTime = TickCount();
                FLastProgress = 0;
                storage->SetTag(0);
                if (engine->HostFileName().isEmpty())
                    engine->SetHostFileName(TI->RemoteURL);
                engine->PutAsync();
                return;
            }
        }
        // A failed SIZE is no failure of the attempt, and the handlers below go on without it.
        if (AErrCode != 0 && ARqType != ftpSizeAsync) {
            // A part stops its request once its range is in; any other error ends the attempt.
            TMultipartDetails *part = FSubPart > 0 ? Part() : nullptr;
            // EndPartSize is exclusive: a part from 1000 to 2000 is complete at 1000 bytes, even
            // though its request ended with an error. Otherwise the first code set is kept.
            if (part && part->BytesDownloaded() == part->EndPartSize - part->BeginPartSize)
                CompletePart(*part);
            else if (TaskResult == 0)
                TaskResult = AErrCode;
            return;
        }
        if (FTaskType == ttPut)
            UploadRequestDone(ARqType, AErrCode);
        else
            DownloadRequestDone(ARqType, AErrCode);
    } catch (...) {
        // No exception may leave the callback. Any positive value ends the wait as a failure, so
        // the engine's last status serves, or 500 if there is none.
        TaskResult = engine->StatusCode() > 0 ? engine->StatusCode() : 500;
    }
}

void TFTPStorageThread::UploadRequestDone(TFtpRequest ARqType, quint16 AErrCode)
{
    TFTPFileStorage *storage = RemoteFileStorage();
    TSslFtpClient *engine = Engine();
    switch (ARqType) {
    case ftpSizeAsync:
        // If the size cannot be had, the offset is 0 and the whole file is sent.
        storage->SetResumeAt(AErrCode == 0 ? engine->SizeResult() : 0);
        SetTransferType();
        break;
    case ftpTypeSetAsync:
        // On a stop no request goes out; the loop in FtpAttempt() sees the same condition and
        // ends.
        if (SplitRemotePath())
            ChangeFolder();
        break;
    case ftpCwdAsync:
        Log(MessageText(strSC_68), storage->LocalFileName(), storage->HostFileName());
        TI->DownloadStartTime = TickCount();
        FLastProgress = 0;
        if (engine->HostFileName().isEmpty())
            engine->SetHostFileName(TI->RemoteURL);
        // "REST 0" restarts nowhere: a whole upload goes without it.
        if (storage->ResumeAt() > 0)
            engine->RestPutAsync();
        else
            engine->PutAsync();
        break;
    case ftpPutAsync:
    case ftpRestPutAsync: {
        // The server has confirmed the upload, so a count that fell short is raised to the full
        // size.
        if (FProgress < FFileSize)
            FProgress = FFileSize;
        UpdateProgress();
        // A zero checksum on either side means there is nothing to compare, and the upload passes.
        if (TI->DoXCRC && TI->FileCRC32 != 0) {
            const qint32 crc = storage->XCRC();
            if (crc != 0 && crc != TI->FileCRC32) {
                // The positive code makes DoTransfer() count the failure although all bytes moved.
                TaskResult = 500;
                QString line = QStringLiteral("< 500 ") + MessageText(strSC_90);
                if (storage->OnDisplay())
                    storage->OnDisplay()(storage, line);
                PostLogLine(FormatText(MessageText(strSC_92),
                                       {storage->HostFileName()}));
                return;
            }
        }
        // Removed only after the checksum has passed, because a further attempt would send this
        // copy again.
        RemoveOptimizedCopy();
        Log(MessageText(strSC_72), storage->LocalFileName(), storage->HostFileName());
        TaskResult = -1;
        break;
    }
    default:
        break;
    }
}

void TFTPStorageThread::NoteDownloadStart()
{
    // Also called when a refused resume starts over, so the time lost on the refused request is
    // not counted.
    TI->DownloadStartTime = TickCount();
    FLastProgress = 0;
}

void TFTPStorageThread::DownloadRequestDone(TFtpRequest ARqType, quint16 AErrCode)
{
    TFTPFileStorage *storage = RemoteFileStorage();
    TSslFtpClient *engine = Engine();
    // Shared by both ways to the data, with and without SIZE. The checksum is requested before the
    // data request occupies the connection.
    auto startLines = [&] {
        Log(MessageText(strSC_57), storage->HostFileName(), storage->LocalFileName());
        TI->FileCRC32 = TI->DoXCRC ? storage->XCRC() : 0;
        NoteDownloadStart();
        StartDownloadData();
    };
    switch (ARqType) {
    case ftpTypeSetAsync:
        if (SplitRemotePath())
            ChangeFolder();
        break;
    case ftpCwdAsync:
        // A whole binary file is checked against the server's SIZE; parts know their range.
        if (FFileSize == 0 || (FSubPart == 0 && storage->Binary()))
            engine->SizeAsync();
        else
            startLines();
        break;
    case ftpSizeAsync:
        FSizeKnown = AErrCode == 0;
        // The server's answer replaces the listed size: listed 5000, answered 5200, gives 5200. If
        // SIZE fails, a listed size stays, but FSizeKnown is false and the engine gets no expected
        // size.
        if (FSizeKnown || FFileSize == 0) {
            FFileSize = engine->SizeResult();
            TI->SetFilesize(FFileSize);
        }
        startLines();
        break;
    case ftpGetAsync:
    case ftpRestGetAsync:
        if (TMultipartDetails *part = FSubPart > 0 ? Part() : nullptr) {
            // The engine checked the part's byte count against its range.
            if (FProgress == 0) {
                TaskResult = 426;
                break;
            }
            part->SetBytesDownloaded(part->EndPartSize - part->BeginPartSize);
            CompletePart(*part);
            break;
        }
        if (FProgress < FFileSize)
            FProgress = FFileSize;
        UpdateProgress();
        Log(MessageText(strSC_59), storage->HostFileName(), storage->LocalFileName());
        TaskResult = -1;
        break;
    default:
        break;
    }
}

void TFTPStorageThread::SetTransferType()
{
    // One worker moves file after file over the same connection: a TYPE or CWD that would set
    // what the session holds already is a round trip for nothing.
    TSslFtpClient *engine = Engine();
    // The direct call carries on the chain at once, so type and folder can both be passed over
    // within a single completion.
    if (engine->Session().TypeIs(engine->Binary()))
        FtpRequestDone(engine, ftpTypeSetAsync, 0);
    else
        engine->TypeSetAsync();
}

void TFTPStorageThread::ChangeFolder()
{
    TSslFtpClient *engine = Engine();
    // HostDirName must already hold the folder, which is why SplitRemotePath() comes before each
    // call.
    if (engine->Session().InFolder(engine->HostDirName()))
        FtpRequestDone(engine, ftpCwdAsync, 0);
    else
        engine->CwdAsync();
}

// Reached from a normal end of the download and from the error path when the range turned out to
// be full.
void TFTPStorageThread::CompletePart(TMultipartDetails &APart)
{
    APart.PartActive = false;
    APart.PartCompleted = true;
    TaskResult = -1;
}

void TFTPStorageThread::StartDownloadData()
{
    TFTPFileStorage *storage = RemoteFileStorage();
    TSslFtpClient *engine = Engine();
    if (TMultipartDetails *part = FSubPart > 0 ? Part() : nullptr) {
        // Each attempt moves the whole range again, into its place in the shared file.
        part->PartCompleted = false;
        part->SetBytesDownloaded(0);
        // A part at offset 0 needs no REST. For a range from 5000000 to 8000000 the command is
        // "REST 5000000", the local offset 5000000 and the expected size 3000000.
        if (part->BeginPartSize > 0) {
            const QString localFileName = engine->LocalFileName();
            // The engine takes a raw command line from its local file name.
            engine->SetLocalFileName(QStringLiteral("REST ") + QString::number(part->BeginPartSize));
            const bool sent = engine->Quote();
            // Put back before the reply is examined, so that a refusal does not leave the command
            // text as the file name.
            engine->SetLocalFileName(localFileName);
            // A part cannot fall back to the start of the file as a whole download does: those
            // bytes would land in the wrong place of the shared file.
            if (!sent || engine->StatusCode() >= 400) {
                TaskResult = engine->StatusCode() > 0 ? engine->StatusCode() : 500;
                return;
            }
        }
        // Set after the REST, whose end clears them.
        engine->SetLocalOffset(part->BeginPartSize);
        engine->SetExpectedSize(part->EndPartSize - part->BeginPartSize);
        engine->GetAsync();
        return;
    }
    // A text transfer may change the number of bytes, so the size is enforced for binary files
    // only, and only when SIZE succeeded.
    if (FSubPart == 0 && FSizeKnown && storage->Binary())
        engine->SetExpectedSize(FFileSize);
    if (storage->Tag() == 1)
        engine->RestGetAsync();
    else
        engine->GetAsync();
}

void TFTPStorageThread::WaitStep()
{
    TSslFtpClient *engine = Engine();
    ProcessThreadMessages();
    if (TaskResult != 0)
        return;
    // Every byte of a whole download is here (exactly the size the server gave, for a binary
    // one): a final reply that does not come within a second is taken as given. Uploads end on
    // the server's reply or at the stall deadline only.
    const bool binary = RemoteFileStorage()->Binary();
    const bool allMoved = FTaskType == ttGet && FSubPart == 0 && FFileSize > 0
                          && (binary ? FProgress == FFileSize : FProgress >= FFileSize);
    if (allMoved) {
        QElapsedTimer waited;
        waited.start();
        while (!EngineIdle(engine->State()) && waited.elapsed() < 1000 && CanContinue() && TaskResult == 0)
            ProcessThreadMessages();
        // Taken as a normal end of the download, so the same handler writes the log line and sets
        // -1.
        if (TaskResult == 0 && !EngineIdle(engine->State()) && CanContinue())
            FtpRequestDone(engine, ftpGetAsync, 0);
        if (TaskResult != 0)
            return;
    }
    // The signed difference survives the wrap of the 32-bit tick counter: a deadline of 4294967290
    // and a present tick of 10 differ by 16, so the time is up. A last status of 150 gives 426,
    // while 451 is kept.
    if (static_cast<qint32>(TickCount() - FTimeStop) > 0) {
        // A stalled transfer is a failure whatever the last reply was.
        TaskResult = engine->StatusCode() >= 400 ? engine->StatusCode() : 426;
        try {
            // TaskResult is already set, so the completion caused by the abort cannot replace it,
            // and an abort that throws changes nothing about the outcome.
            engine->AbortAsync();
        } catch (...) {
        }
        // Gives the messages raised by the abort a chance to arrive while the chain's handler is
        // still installed.
        ProcessThreadMessages();
    }
}
