#include "engine/ftpstorage/ovRemoteFTPStorageTransfer.h"

#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/storage/ovVMSPaths.h"
#include "platform/messaging/WorkerThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

TRemotePathParts SplitRemoteFilePath(const QString &APath, bool AIsVMS)
{
    TRemotePathParts parts{{}, APath};
    if (AIsVMS) {
        const TVMSFilePath split = SplitVMSFilePath(APath);
        parts = {split.Folder, split.Name};
        // Items of other makers put a "." or "/" between the folder and the name.
        if (!parts.Folder.isEmpty()) {
            while (parts.Name.startsWith(u'.') || parts.Name.startsWith(u'/'))
                parts.Name.remove(0, 1);
        }
    } else if (APath.startsWith(u'/')) {
        const qsizetype slash = APath.lastIndexOf(u'/');
        parts.Folder = APath.left(slash + 1);
        parts.Name = APath.mid(slash + 1);
    }
    return parts;
}

bool RefusalReply(const QString &AResponse)
{
    return AResponse.left(3) >= QLatin1String("400");
}

bool FtpEngineIdle(TFtpState AState)
{
    return AState == ftpReady || AState == ftpInternalReady || AState == ftpPasvReady || AState == ftpNotConnected;
}

namespace {

// A server slower than this to answer the passive command sent ahead gains nothing from the
// RETR that would follow it.
constexpr qint64 RetrieveAheadWaitMs = 1000;

qint64 TransferClockMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// Puts the storage's own request and progress handlers back however the transfer ends.
class THandlersKeeper
{
public:
    explicit THandlersKeeper(TFTPFileStorage &AStorage)
        : FStorage(AStorage), FRequestDone(std::move(AStorage.FTP()->OnRequestDone)), FProgress(AStorage.OnProgress())
    {
        AStorage.FTP()->OnRequestDone = nullptr;
    }
    ~THandlersKeeper()
    {
        FStorage.FTP()->OnRequestDone = std::move(FRequestDone);
        FStorage.SetOnProgress(FProgress);
    }
    THandlersKeeper(const THandlersKeeper &) = delete;
    THandlersKeeper &operator=(const THandlersKeeper &) = delete;

    const TFtpProgress64 &Progress() const { return FProgress; }

private:
    TFTPFileStorage &FStorage;
    TCustomFtpCli::TFtpRequestDone FRequestDone;
    TFtpProgress64 FProgress;
};

} // namespace

TFtpFileTransfer::TFtpFileTransfer(TFTPFileStorage &AStorage, const TFileTransferRequest &ARequest, bool AUpload)
    : FStorage(AStorage), FRequest(ARequest), FUpload(AUpload), FResume(ARequest.Resume),
      FFileSize(ARequest.ExpectedSize),
      FStallMs((ARequest.StallSeconds > 0 ? ARequest.StallSeconds : qMax(1, AStorage.Timeout())) * 1000)
{
}

TSslFtpClient *TFtpFileTransfer::Engine() const
{
    return FStorage.FTP();
}

bool TFtpFileTransfer::CanContinue() const
{
    return !FRequest.CanContinue || FRequest.CanContinue();
}

void TFtpFileTransfer::Pump() const
{
    if (FRequest.Pump)
        FRequest.Pump();
    else
        TWorkerThread::PumpMessages(100);
}

void TFtpFileTransfer::ExtendDeadline()
{
    FDeadline = TransferClockMs() + FStallMs;
}

void TFtpFileTransfer::WaitIdle()
{
    QElapsedTimer waited;
    waited.start();
    while (!FtpEngineIdle(Engine()->State()) && CanContinue() && waited.elapsed() < FStallMs)
        Pump();
    // The engine posts each request's end to itself: ends of the caller's earlier requests still
    // on their way go to the storage's own handler, not to this transfer's steps.
    QCoreApplication::sendPostedEvents(Engine(), QEvent::MetaCall);
}

TFileTransferResult TFtpFileTransfer::Run()
{
    TSslFtpClient *engine = Engine();
    WaitIdle();
    THandlersKeeper handlers(FStorage);
    if (!engine->Connected() || !CanContinue()) {
        FResult.Code = engine->Connected() ? 0 : 421;
        return FResult;
    }
    FStorage.SetBinary(GoesBinary());
    FStorage.SetHostFileName(FRequest.RemoteFile);
    FStorage.SetLocalFileName(FRequest.LocalFile);
    if (FUpload)
        FStorage.SetResumeAt(0);
    FStorage.SetOnProgress([this, &handlers](QObject *ASender, qint64 ACount, bool &AAbort) {
        FProgress = ACount;
        ExtendDeadline();
        if (handlers.Progress())
            handlers.Progress()(ASender, ACount, AAbort);
        if (!CanContinue())
            AAbort = true;
    });
    engine->OnRequestDone = [this](TCustomFtpCli *, TFtpRequest ARqType, quint16 AErrCode) {
        // Commands sent meanwhile (a segment's REST, the caller's XCRC) end inside their own calls.
        if (ARqType == ftpQuoteAsync || ARqType == ftpDoQuoteAsync || ARqType == ftpDeleAsync
            || ARqType == ftpDeleteAsync)
            return;
        try {
            StepDone(AErrCode);
        } catch (...) {
            Finish(false, Engine()->StatusCode() > 0 ? Engine()->StatusCode() : 500);
        }
    };
    ExtendDeadline();
    Start(FRequest.TextByName && !FStorage.Binary() && !FStorage.SystemAsked() ? TStep::System : TStep::Type);
    while (!FFinished && CanContinue())
        Wait();
    // A transfer cut short (a cancel, a stall): the engine's later bytes go nowhere, the part
    // file keeps what came.
    if (FPart)
        SettlePartFile(false);
    // The next file's RETR goes before this file's end is reported and the next one set up.
    AwaitRetrieveAhead();
    FResult.Progress = FProgress;
    FResult.FileSize = FFileSize;
    return FResult;
}

bool TFtpFileTransfer::GoesBinary() const
{
    if (FRequest.Binary)
        return true;
    // An explicit ASCII choice stays ASCII.
    if (!FRequest.TextByName)
        return false;
    return FStorage.EndsLinesWithLF() || (FUpload && HoldsBinaryContent(FRequest.LocalFile));
}

void TFtpFileTransfer::Start(TStep AStep)
{
    FStep = AStep;
    TSslFtpClient *engine = Engine();
    // One storage moves file after file over the same connection: a TYPE or CWD that would set
    // what the session holds already is a round trip for nothing.
    switch (AStep) {
    case TStep::System:
        engine->SystAsync();
        break;
    case TStep::ServerSize:
    case TStep::FileSize:
        engine->SizeAsync();
        break;
    case TStep::Type:
        if (engine->Session().TypeIs(engine->Binary()))
            StepDone(0);
        else
            engine->TypeSetAsync();
        break;
    case TStep::Cwd: {
        const TRemotePathParts parts = SplitRemoteFilePath(FRequest.RemoteFile, FRequest.IsVMS);
        FStorage.SetHostDirName(parts.Folder);
        FStorage.SetHostFileName(parts.Name);
        if (engine->HostDirName().isEmpty() || engine->Session().InFolder(engine->HostDirName()))
            StepDone(0);
        else
            engine->CwdAsync();
        break;
    }
    case TStep::Data:
        StartData();
        break;
    case TStep::CheckSize:
        engine->SizeAsync();
        break;
    case TStep::Done:
        break;
    }
}

void TFtpFileTransfer::StepDone(quint16 AErrCode)
{
    if (FFinished || !CanContinue())
        return;
    ExtendDeadline();
    TSslFtpClient *engine = Engine();
    switch (FStep) {
    case TStep::System:
        // A refusal only leaves the text as text.
        FStorage.NoteSystemAnswer(AErrCode == 0);
        FStorage.SetBinary(GoesBinary());
        Start(TStep::Type);
        return;
    case TStep::ServerSize:
        // No size: nothing of the file is on the server yet.
        FStorage.SetResumeAt(AErrCode == 0 ? engine->SizeResult() : 0);
        Start(TStep::Data);
        return;
    case TStep::FileSize:
        FSizeKnown = AErrCode == 0;
        if (FSizeKnown || FFileSize == 0)
            FFileSize = engine->SizeResult();
        Start(TStep::Data);
        return;
    case TStep::Data:
        DataDone(AErrCode);
        return;
    case TStep::CheckSize:
        SizeChecked(AErrCode);
        return;
    case TStep::Done:
        return;
    case TStep::Type:
    case TStep::Cwd:
        break;
    }
    if (AErrCode != 0) {
        Finish(false, AErrCode);
        return;
    }
    if (FStep == TStep::Type) {
        Start(TStep::Cwd);
        return;
    }
    // SIZE comes after TYPE: some servers refuse it in ASCII mode.
    if (FUpload) {
        Start(FResume ? TStep::ServerSize : TStep::Data);
        return;
    }
    // A whole binary download is checked against the file's size: the caller's when it knows
    // one (a listing's, asked of the server only when the count differs from it), else the
    // server's SIZE. A segment knows its range. A text download's count differs from the size
    // anyway, and servers refuse SIZE in ASCII mode: it is not asked.
    FCallerSize = FFileSize > 0 && !Segment() && FStorage.Binary();
    Start(FFileSize == 0 && FStorage.Binary() ? TStep::FileSize : TStep::Data);
}

void TFtpFileTransfer::StartData()
{
    TSslFtpClient *engine = Engine();
    if (FRequest.OnDataStart)
        FRequest.OnDataStart(FFileSize);
    if (FFinished || !CanContinue())
        return;
    FProgress = 0;
    if (FUpload) {
        if (engine->HostFileName().isEmpty())
            engine->SetHostFileName(FRequest.RemoteFile);
        // "REST 0" restarts nowhere: a whole upload goes without it.
        FRestSent = FStorage.ResumeAt() > 0;
        if (FRestSent)
            engine->RestPutAsync();
        else
            engine->PutAsync();
        return;
    }
    if (Segment()) {
        StartSegment();
        return;
    }
    if (!OpenPartFile())
        return;
    if ((FSizeKnown || FCallerSize) && FStorage.Binary())
        engine->SetExpectedSize(FFileSize);
    FRestSent = FStorage.ResumeAt() > 0;
    if (FRestSent)
        engine->RestGetAsync();
    else
        engine->GetAsync();
}

void TFtpFileTransfer::StartSegment()
{
    TSslFtpClient *engine = Engine();
    if (FRequest.RangeBegin > 0) {
        const QString localFileName = engine->LocalFileName();
        // The engine takes a raw command line from its local file name.
        engine->SetLocalFileName(QStringLiteral("REST ") + QString::number(FRequest.RangeBegin));
        const bool sent = engine->Quote();
        engine->SetLocalFileName(localFileName);
        if (!sent || engine->StatusCode() >= 400) {
            Finish(false, engine->StatusCode() > 0 ? engine->StatusCode() : 500);
            return;
        }
    }
    // Opened after the REST, which travels in the engine's local file name; the expected size
    // is set after it too, as its end clears it.
    if (!OpenPartFile())
        return;
    engine->SetExpectedSize(FRequest.RangeLength);
    engine->GetAsync();
}

bool TFtpFileTransfer::OpenPartFile()
{
    if (Segment()) {
        // The segments of a download share the worker's part file, each writing its range.
        FPart = std::make_unique<TPartFile>(FRequest.LocalFile, FRequest.LocalFile);
        if (!FPart->Open(FRequest.RangeBegin, TPartFile::TOpening::Segment)) {
            FinishLocalFault(FPart->Error());
            return false;
        }
    } else {
        FPart = std::make_unique<TPartFile>(FRequest.LocalFile);
        FPart->SetSource({FFileSize, FRequest.RemoteModified});
        const qint64 offset = FResume ? FPart->ResumeOffset() : 0;
        if (offset < 0 || !FPart->Open(offset)) {
            FinishLocalFault(FPart->Error());
            return false;
        }
        FStorage.SetResumeAt(offset);
        if (!FPart->Notice().isEmpty() && FStorage.OnDisplay()) {
            QString line = QStringLiteral("! ") + FPart->Notice();
            FStorage.OnDisplay()(&FStorage, line);
        }
    }
    Engine()->SetLocalStream(FPart->Device());
    return true;
}

bool TFtpFileTransfer::SettlePartFile(bool AOk)
{
    Engine()->SetLocalStream(nullptr);
    if (!FPart)
        return AOk;
    bool settled = AOk;
    // The parts' shared file reaches the disk, when it must, once they are joined.
    if (Segment())
        settled = FPart->CloseUnsynced() && AOk;
    else if (AOk)
        settled = FPart->Commit(FRequest.SourceKept ? TPartFile::TDurability::SourceKept
                                                    : TPartFile::TDurability::Synced);
    else
        FPart->Abandon();
    // A failure of the transfer itself has its reply already.
    if (AOk && !settled)
        FinishLocalFault(FPart->Error());
    FPart.reset();
    return settled;
}

void TFtpFileTransfer::FinishLocalFault(const QString &AError)
{
    // In the engine's own form for a local file it could not write: a reply code for the callers
    // that read one, and no server's answer.
    Engine()->NoteLocalFault(QStringLiteral("550 Error writing local file: ") + AError);
    Finish(false, 550);
}

void TFtpFileTransfer::DataDone(quint16 AErrCode)
{
    if (AErrCode != 0 && FCallerSize && Engine()->CountBesideExpected() >= 0) {
        // The file may have changed since the caller learnt its size: the server's size decides.
        FReceived = Engine()->CountBesideExpected();
        Start(TStep::CheckSize);
        return;
    }
    if (AErrCode != 0 && RestartRefused() && StartOver())
        return;
    if (AErrCode == 0 && FRequest.TextByName && !FStorage.Binary() && Engine()->TextHeldNul()) {
        FetchAgainInBinary();
        return;
    }
    bool ok = AErrCode == 0;
    int code = AErrCode;
    if (Segment()) {
        // A segment stops its request once its range is in; the engine checked the count of a
        // request that ended well.
        ok = AErrCode != 0 ? FProgress >= FRequest.RangeLength : FProgress > 0;
        code = AErrCode != 0 ? AErrCode : 426;
    } else if (ok) {
        SendNextPassiveAhead();
    }
    EndData(ok, code);
}

void TFtpFileTransfer::SendNextPassiveAhead()
{
    if (FRequest.NextRemoteFile.isEmpty())
        return;
    const TRemotePathParts next = SplitRemoteFilePath(FRequest.NextRemoteFile, FRequest.IsVMS);
    if (next.Folder.isEmpty() || !Engine()->Session().InFolder(next.Folder))
        return;
    // A folder's downloads follow each other: the next one's RETR goes too.
    Engine()->SendPassiveAhead(FRequest.NextDownload && FStorage.Binary() ? next.Name : QString());
}

void TFtpFileTransfer::AwaitRetrieveAhead() const
{
    QElapsedTimer waited;
    waited.start();
    while (Engine()->RetrieveAheadAwaitsPassive() && CanContinue() && waited.elapsed() < RetrieveAheadWaitMs)
        Pump();
}

void TFtpFileTransfer::SizeChecked(quint16 AErrCode)
{
    FCallerSize = false;
    // A server without SIZE leaves the count unchecked, as when it refuses SIZE before RETR.
    if (AErrCode != 0) {
        EndData(true, 0);
        return;
    }
    FFileSize = Engine()->SizeResult();
    if (FReceived == FFileSize) {
        EndData(true, 0);
        return;
    }
    Engine()->NoteLocalFault(QStringLiteral("426 Received %1 bytes, the file has %2").arg(FReceived).arg(FFileSize));
    EndData(false, 426);
}

void TFtpFileTransfer::EndData(bool AOk, int ACode)
{
    bool ok = AOk;
    // Only a 2xx final reply with every byte in place puts the download in the target's place.
    if (!FUpload && !SettlePartFile(ok))
        ok = false;
    Finish(ok, ACode);
}

bool TFtpFileTransfer::RestartRefused() const
{
    // A transfer that broke once its data flowed (progress counts from the offset), or a
    // connection that is gone, is no refusal: the part file's bytes stay for the next attempt.
    return FRestSent && RefusalReply(FStorage.LastResponse()) && FProgress == 0 && Engine()->Connected();
}

bool TFtpFileTransfer::StartOver()
{
    TSslFtpClient *engine = Engine();
    FResume = false;
    FRestSent = false;
    FProgress = 0;
    if (FRequest.OnStartOver)
        FRequest.OnStartOver();
    if (FUpload) {
        FStorage.SetResumeAt(0);
        if (engine->HostFileName().isEmpty())
            engine->SetHostFileName(FRequest.RemoteFile);
        engine->PutAsync();
        return true;
    }
    if (Segment())
        return false;
    FStorage.SetResumeAt(0);
    if (!FPart || !FPart->StartOver()) {
        FinishLocalFault(FPart ? FPart->Error() : FRequest.LocalFile);
        return true;
    }
    Engine()->SetLocalStream(FPart->Device());
    if ((FSizeKnown || FCallerSize) && FStorage.Binary())
        engine->SetExpectedSize(FFileSize);
    engine->GetAsync();
    return true;
}

void TFtpFileTransfer::FetchAgainInBinary()
{
    // Its line ends were changed: none of the text's bytes may replace anything, nor be resumed.
    if (FPart)
        FPart->Restart(0);
    SettlePartFile(false);
    FRestSent = false;
    FStorage.SetBinary(true);
    FResume = false;
    FProgress = 0;
    if (FRequest.OnStartOver)
        FRequest.OnStartOver();
    Start(TStep::Type);
}

void TFtpFileTransfer::Finish(bool AOk, int ACode)
{
    if (FFinished)
        return;
    FFinished = true;
    FStep = TStep::Done;
    FResult.Ok = AOk;
    FResult.Code = AOk ? 0 : (ACode > 0 ? ACode : 500);
}

void TFtpFileTransfer::Wait()
{
    TSslFtpClient *engine = Engine();
    Pump();
    // Every transfer ends on the server's final reply, however late it comes within the stall
    // time: a late 426 is a failure, and a late 226 is never left for the next command to read.
    if (FFinished)
        return;
    // A thread asked to end does not wait for a silent server to stall, as the engine's own
    // waits do not.
    if (TransferClockMs() > FDeadline || QThread::currentThread()->isInterruptionRequested()) {
        // A stalled transfer is a failure whatever the last reply was.
        Finish(false, engine->StatusCode() >= 400 ? engine->StatusCode() : 426);
        try {
            engine->AbortAsync();
        } catch (...) {
        }
        Pump();
    }
}
