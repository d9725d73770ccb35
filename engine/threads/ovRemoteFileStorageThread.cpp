#include "engine/threads/ovRemoteFileStorageThread.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/threads/ovLoadedParts.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/threads/ovTransferHandOver.h"
#include "engine/translations/ovMessageTexts.h"
#include "platform/messaging/MessageReceiver.h"
#include "platform/messaging/PostBatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <chrono>

void ApplySecondLeg(TTaskInfo &AItem, const TSecondLegMessage &ALeg)
{
    AItem.TaskType = ttPut;
    AItem.RemoteURL = ALeg.RemoteURL;
    AItem.Hostname = ALeg.Hostname;
    AItem.Username = ALeg.Username;
    AItem.Port = ALeg.Port;
    AItem.Password = ALeg.Password;
    if (ALeg.Authentication >= 0) {
        AItem.Authentication = quint32(ALeg.Authentication);
        AItem.PrivateKey = ALeg.PrivateKey;
        AItem.KeyPassword = ALeg.KeyPassword;
    }
    AItem.SetFilesize(ALeg.Filesize);
    AItem.SetTaskState(TTaskInfo::tsPendingSecondLeg);
}

TCustomRemoteFileStorageThread::TCustomRemoteFileStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem,
                                                               TTaskInfo *ATaskInfo, int ASubPart)
    : FParentWnd(AParentWnd), FParentItem(AItem), TI(ATaskInfo)
{
    FSubPart = ASubPart == LoginAheadPart ? 0 : ASubPart;
    // The window's settings now; a part thread that a worker starts gets the worker's.
    FSettings = ThreadSettings();
    // The scheduler took a token for this item; further parts start without one, and so does a
    // worker that logs in ahead of its items.
    FHoldsToken = ASubPart >= 0 && ASubPart < 2;
    if (ASubPart == LoginAheadPart) {
        // In the pool from now on, so that the scheduler lets items of its login wait for it;
        // not ready for one before it has parked.
        FLoggingInAhead = true;
        IdleThreads().Add(this);
    }
    if (TI) {
        FProtocol = TI->Protocol;
        if (TI->ServerInfo)
            FServerInfo = CopyOfSite(*TI->ServerInfo);
        FServerID = FServerInfo ? FServerInfo->ServerID : QString();
        FHostName = TI->Hostname;
        FUsername = TI->Username;
        FPassword = TI->Password;
        FPort = TI->Port;
        FLogin = TTransferLogin::Of(*TI);
        FIsVMS = TI->IsVMS;
    }
}

TCustomRemoteFileStorageThread::~TCustomRemoteFileStorageThread()
{
    Terminate();
    wait();
    delete FInbox.load();
}

bool TCustomRemoteFileStorageThread::Ready()
{
    return FReady && !Terminated() && !QCoreApplication::closingDown();
}

bool TCustomRemoteFileStorageThread::TryClaim()
{
    int expected = isParked;
    return FIdleState.compare_exchange_strong(expected, isClaimed);
}

bool TCustomRemoteFileStorageThread::Restart(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo,
                                             int ASubPart)
{
    QObject *inbox = FInbox.load();
    if (FIdleState.load() != isClaimed || !inbox || !ATaskInfo)
        return false;
    int subPart = ASubPart;
    if (subPart == 0) {
        if (SetUpSegments(AParentWnd, AItem, ATaskInfo))
            subPart = 1;
        else
            ATaskInfo->MultipartActive = false;
    }
    FHoldsToken = subPart < 2;
    QMetaObject::invokeMethod(
        inbox,
        [this, AParentWnd, AItem, ATaskInfo, subPart, settings = TSettingsValue::FromGlobals()] {
            TakeOver(AParentWnd, AItem, ATaskInfo, subPart, settings);
        },
        Qt::QueuedConnection);
    return true;
}

void TCustomRemoteFileStorageThread::TakeOver(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo,
                                              int ASubPart, TSettingsPtr ASettings)
{
    int expected = isClaimed;
    if (!FIdleState.compare_exchange_strong(expected, isBusy))
        return; // the thread is ending: the item stays pending for the scheduler
    FSettings = std::move(ASettings);
    SetThreadSettings(FSettings);
    FRestarting = true;
    FParentWnd = AParentWnd;
    FParentItem = AItem;
    TI = ATaskInfo;
    FSubPart = ASubPart;
    PrepareItem();
}

void TCustomRemoteFileStorageThread::Disconnect()
{
    FReady = false;
    // The window's end waits on this thread.
    FHastyClose = true;
    // The storage belongs to the worker: it disconnects when the thread ends.
    Terminate();
    // A parked worker waits in its own pump, which no quit() ends: an empty call wakes it to end
    // now rather than when its wait runs out.
    if (QObject *inbox = FInbox.load())
        QMetaObject::invokeMethod(inbox, [] {}, Qt::QueuedConnection);
}

void TCustomRemoteFileStorageThread::Execute()
{
    IncrementRunningThreadCount();
    SetThreadSettings(FSettings);
    if (!FInbox.load()) {
        auto *inbox = new QObject;
        inbox->moveToThread(this);
        FInbox = inbox;
    }
    if (FLoggingInAhead) {
        LogInAndPark();
    } else {
        PrepareOrFail([this] {
            CreateStorage();
            if (TI)
                PrepareItem();
        });
    }
    QElapsedTimer idle;
    idle.start();
    while (!Terminated() && !QCoreApplication::closingDown()) {
        if (!Terminated() && FReadyToStart) {
            FReady = false;
            FReadyToStart = false;
            TaskResult = 0;
            try {
                DoTransfer();
            } catch (...) {
                if (TaskResult == -1)
                    TaskResult = 0;
            }
            // An item taken ahead is gone on with, whatever became of the one before.
            if (TaskResult != -1 && !FTakenAhead)
                Terminate();
            else if (FSubPart >= 2)
                EndDonePart();
            else if (!TakeHandedItem())
                ParkAfterSuccess();
            idle.restart();
        }
        if (!CanContinue())
            break;
        // A parked thread may have been given its next item while it reported the last one.
        if (!FReadyToStart)
            ProcessThreadMessages();
        if (!CanContinue())
            break;
        if (idle.elapsed() > 3000 && !FRestarting) {
            // A claimed thread is about to get its next item: only an unclaimed one ends.
            int expected = isParked;
            if (FIdleState.compare_exchange_strong(expected, isEnding) || expected == isBusy)
                Terminate();
        }
    }
    DoTerminate();
}

bool TCustomRemoteFileStorageThread::TakeHandedItem()
{
    // The token of the item done serves the next one; a thread without one parks.
    std::optional<TTransferHandOver::THanded> next = std::exchange(FTakenAhead, std::nullopt);
    if (!next && (!FHoldsToken.load() || !FParentWnd || Terminated()))
        return false;
    if (!next)
        next = TransferHandOver().Take(FParentWnd, FLogin);
    if (!next)
        return false;
    FRestarting = true;
    TaskResult = 0;
    // First of all the messages about the new item, so that the window knows who holds it.
    FParentWnd->Post(TMessage(WM_TRANSFER_TOOK_NEXT, TTransferMessage{next->Item, next->Node, this}));
    FSettings = std::move(next->Settings);
    SetThreadSettings(FSettings);
    FParentItem = next->Node;
    TI = next->Item;
    PrepareOrFail([&] {
        FSubPart = SetUpSegments(FParentWnd, next->Node, TI) ? 1 : 0;
        if (FSubPart == 0)
            TI->MultipartActive = false;
        PrepareItem();
    });
    return true;
}

const TTaskInfo *TCustomRemoteFileStorageThread::TakeHandedItemAhead()
{
    if (!FTakenAhead && FHoldsToken.load() && FParentWnd && !Terminated())
        FTakenAhead = TransferHandOver().Take(FParentWnd, FLogin);
    return FTakenAhead ? FTakenAhead->Item : nullptr;
}

TCustomRemoteFileStorageThread *TCustomRemoteFileStorageThread::LogInAhead(TMessageReceiver *AParentWnd,
                                                                          std::unique_ptr<TTaskInfoContainer> ALogin)
{
    TTaskInfo *item = ALogin && ALogin->TaskInfoItems().Count() == 1 ? ALogin->TaskInfoItems().Items(0) : nullptr;
    const TRemoteFileStorageThreadClass create = item ? GetRemoteFileStorageThreadClass(item->Protocol) : nullptr;
    if (!create)
        return nullptr;
    TCustomRemoteFileStorageThread *thread = create(AParentWnd, nullptr, item, LoginAheadPart);
    // The thread reads the item through TI only; the container stays where the item is.
    thread->FLoginItems = std::move(ALogin);
    return thread;
}

void TCustomRemoteFileStorageThread::LogInAndPark()
{
    bool loggedIn = false;
    try {
        CreateStorage();
        TCustomRemoteFileStorage *storage = FRemoteFileStorage.get();
        storage->SetOnDisplay([this](QObject *ASender, QString &AText) { DoDisplay(ASender, AText); });
        storage->SetOnSessionClosed([this](QObject *ASender, quint16 AErrCode) { DoSessionClosed(ASender, AErrCode); });
        // From here on the thread holds no item: its messages name none.
        TI = nullptr;
        loggedIn = CanContinue() && LogIn();
    } catch (...) {
        loggedIn = false;
    }
    TI = nullptr;
    if (loggedIn && CanContinue()) {
        ParkAfterSuccess();
    } else {
        // Ending takes it out of the pool before its last message: the items go to a new worker.
        Terminate();
    }
}

QString TCustomRemoteFileStorageThread::NextHandedDownload() const
{
    if (!FHoldsToken.load() || !FParentWnd || Terminated())
        return {};
    return TransferHandOver().NextDownload(FParentWnd, FLogin);
}

std::optional<TTransferHandOver::TOffer> TCustomRemoteFileStorageThread::NextHandedOffer() const
{
    if (!FHoldsToken.load() || !FParentWnd || Terminated())
        return std::nullopt;
    return TransferHandOver().NextOffer(FParentWnd, FLogin);
}

void TCustomRemoteFileStorageThread::PrepareItem()
{
    PrepareTransfer(TI->RemoteURL, TI->LocalFile, TI->TaskType, TI->FileDate, TI->Filesize(), FParentItem, TI->Passive);
}

void TCustomRemoteFileStorageThread::PrepareOrFail(const std::function<void()> &APrepare)
{
    try {
        APrepare();
    } catch (const std::exception &e) {
        ReportFailure(QString::fromUtf8(e.what()));
        TransferFailed();
        Terminate();
    }
}

void TCustomRemoteFileStorageThread::ParkAfterSuccess()
{
    FReadyToStart = false;
    FRestarting = false;
    TaskResult = -2;
    FIdleState = isParked;
    IdleThreads().Add(this);
    ReleaseToken();
    FReady = true;
    // Ready for an item: the scheduler no longer needs to hold its items back for it.
    FLoggingInAhead = false;
    // An item cancelled between its parts' end and their join parks its first part unjoined.
    DiscardUnjoinedParts();
    // A parked thread holds no item: the main window may let it go once this has been handled.
    const TTransferMessage message{TI, FParentItem, this};
    TI = nullptr;
    if (FParentWnd)
        FParentWnd->Post(TMessage(WM_PUMP_AND_START_NEXT, message));
    // The reports of the last file go now: the window may be waiting for them to end a run.
    PostBatch::Flush();
    ProcessThreadMessages();
}

void TCustomRemoteFileStorageThread::EndDonePart()
{
    // A further part closed its connection at its range's end and holds no token: nothing keeps
    // it, and the item's join must not wait for a thread the scheduler might restart. It ends
    // as a parked thread does, with nothing to report.
    TaskResult = -2;
    Terminate();
}

void TCustomRemoteFileStorageThread::DoTerminate()
{
    FReady = false;
    FReadyToStart = false;
    DecrementRunningThreadCount();
    DiscardUnjoinedParts();
    const int state = FIdleState.exchange(isEnding);
    IdleThreads().Remove(this);
    // A claimed thread that ends before its next item started still holds that item's token.
    if (TaskResult != -2 || state == isClaimed) {
        ReleaseToken();
        PostMessage(WM_TRANSFER_TERMINATED);
        DispatchThreadMessages();
    }
    if (FRemoteFileStorage) {
        try {
            FRemoteFileStorage->SetHastyClose(FHastyClose);
            if (FRemoteFileStorage->Connected())
                FRemoteFileStorage->Disconnect();
        } catch (...) {
        }
        // Nothing more comes: what is queued goes, the thread's end waits for nothing.
        DispatchThreadMessages();
        // The storage and its sockets belong to this thread: they go with it.
        FRemoteFileStorage.reset();
    }
    if (FParentWnd)
        FParentWnd->Post(TMessage(WM_TRANSFER_THREAD_FINISHED, TTransferMessage{TI, FParentItem, this}));
}

void TCustomRemoteFileStorageThread::DiscardUnjoinedParts()
{
    // The first part thread owns the parts' file; the others only open it while it is there, so
    // whichever ends last, none leaves it. An unjoined one goes, the target untouched, unless the
    // program closes with the list saved, which goes on from it.
    if (FSubPart == 1 && TI && !KeepPartsForSavedList())
        DiscardParts(*TI);
}

void TCustomRemoteFileStorageThread::ReleaseToken()
{
    if (!FHoldsToken.exchange(false))
        return;
    if (const auto family = TokenFamilyOf(FProtocol))
        TransferTokenPools().Release(*family);
}

bool TCustomRemoteFileStorageThread::CanContinue()
{
    if (Terminated() || QCoreApplication::closingDown())
        return false;
    if (TI && TI->TaskState() == TTaskInfo::tsCancelled) {
        Terminate();
        return false;
    }
    return true;
}

void TCustomRemoteFileStorageThread::ProcessThreadMessages()
{
    PumpMessages(100);
}

void TCustomRemoteFileStorageThread::DispatchThreadMessages()
{
    PumpMessages(0);
}

void TCustomRemoteFileStorageThread::Wait(int AMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < AMilliseconds && CanContinue())
        PumpMessages(static_cast<int>(qMax<qint64>(1, AMilliseconds - timer.elapsed())));
}

quint32 TCustomRemoteFileStorageThread::TickCount()
{
    using namespace std::chrono;
    return static_cast<quint32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TCustomRemoteFileStorageThread::PostMessage(TMessageNumber ANumber)
{
    if (FParentWnd)
        FParentWnd->Post(TMessage(ANumber, TTransferMessage{TI, FParentItem, this}));
}

void TCustomRemoteFileStorageThread::SendMessage(TMessageNumber ANumber)
{
    if (FParentWnd)
        FParentWnd->Send(TMessage(ANumber, TTransferMessage{TI, FParentItem, this}));
}

void TCustomRemoteFileStorageThread::PostLogLine(const QString &AText)
{
    if (FParentWnd)
        FParentWnd->Post(TMessage(WM_SIMPLE_LOG_LINE, TLogLineMessage{AText, FServerID}));
}

bool TCustomRemoteFileStorageThread::IsReceiveErrorLine(const QString &AText)
{
    return AText.startsWith(QLatin1String("! Data: Receive error "));
}

void TCustomRemoteFileStorageThread::DoDisplay(QObject *ASender, QString &AText)
{
    if (FParentWnd)
        FParentWnd->Post(TMessage(WM_LOG_LINE, TLogLineMessage{AText, FServerID}));
    if (ASender && IsReceiveErrorLine(AText)) {
        try {
            if (auto *storage = dynamic_cast<TCustomRemoteFileStorage *>(ASender))
                storage->Abort();
        } catch (...) {
        }
    }
}

void TCustomRemoteFileStorageThread::DoSessionClosed(QObject *, quint16 AErrCode)
{
    if (AErrCode != 0 && CanContinue()) {
        TaskResult = AErrCode;
        PostMessage(WM_TRANSFER_TERMINATED);
    }
}

void TCustomRemoteFileStorageThread::ConnectStorage()
{
    TCustomRemoteFileStorage *storage = FRemoteFileStorage.get();
    if (!storage || !CanContinue())
        return;
    const bool wasConnected = storage->Connected();
    auto display = [storage](const QString &AText) {
        QString line = AText;
        if (storage->OnDisplay())
            storage->OnDisplay()(storage, line);
    };
    const QString startConnect = MessageText(strSTARTCONNECT);
    if (!wasConnected) {
        display(startConnect);
        SendMessage(WM_DIALUP_REQUEST);
        // The window has answered the sent message: only what it posted meanwhile is waiting.
        DispatchThreadMessages();
    }
    if (!CanContinue())
        return;
    if (!wasConnected)
        storage->Connect();
    if (!CanContinue())
        return;
    if (!storage->Connected()) {
        display(MessageText(strSOCKETINIERROR));
        if (!CanContinue())
            return;
        display(startConnect);
        if (!CanContinue())
            return;
        storage->Connect();
    }
    if (!wasConnected && storage->Connected())
        PostLogLine(FormatText(MessageText(strSC_45),
                               {storage->HostName(), storage->Username()}));
}

TMultipartDetails *TCustomRemoteFileStorageThread::Part() const
{
    const int subPart = FSubPart;
    if (!TI || !TI->MultipartActive || subPart < 1 || subPart > TI->MultipartInformation().Count())
        return nullptr;
    return TI->MultipartInformation().Items(subPart - 1);
}

void TCustomRemoteFileStorageThread::DoProgress(QObject *, qint64 ACount, bool &AAbort)
{
    FProgress = ACount;
    if (FRunStart < 0)
        FRunStart = ACount;
    if (!CanContinue() || (TI && TI->TaskState() == TTaskInfo::tsCancelled)) {
        AAbort = true;
        return;
    }
    if (TMultipartDetails *part = Part(); part && FProgress > 0) {
        // Bytes read past the range belong to the next part: they are not counted here. The part
        // is complete once its request has ended and the engine has closed the shared file.
        const qint64 range = part->EndPartSize - part->BeginPartSize;
        part->SetBytesDownloaded(qMin(range, part->BytesDownloaded() + FProgress - FLastProgress));
        AAbort = part->BytesDownloaded() >= range;
    }
    FLastProgress = FProgress;
    if (FProgress >= FFileSize) {
        // The byte count alone ends no transfer: an upload ends on the server's reply, a download
        // on its request's end (which checks the size) or by the body's wait for a missing reply.
        UpdateProgress();
    } else if (FLastUpdate == 0 || static_cast<qint32>(TickCount() - FLastUpdate) >= 0) {
        FLastUpdate = TickCount() + 500;
        UpdateProgress();
    }
}

void TCustomRemoteFileStorageThread::UpdateProgress()
{
    if (!TI)
        return;
    TI->TransferProgress = TI->MultipartActive ? TI->MultipartInformation().TotalDownloaded.load() : FProgress;
    quint32 elapsed = TickCount() - TI->DownloadStartTime.load();
    if (elapsed == 0)
        elapsed = 1;
    // Bytes a resumed run found in place were not moved by it.
    const qint64 moved = TI->TransferProgress.load() - (TI->MultipartActive ? 0 : qMax<qint64>(0, FRunStart));
    qint64 speed = moved * 1000 / elapsed;
    if (TI->MaxTransferSpeed > 0 && !TI->MultipartActive)
        speed = qMin<qint64>(speed, TI->MaxTransferSpeed);
    TI->SetSpeed(static_cast<quint32>(qBound<qint64>(0, speed, std::numeric_limits<quint32>::max())));
    // No pump here: this runs inside the data connection's events, and a pump would deliver the
    // next one into this call, nesting once per block sent.
    PostMessage(WM_TRANSFER_PROGRESS);
}

void TCustomRemoteFileStorageThread::BeginRun(bool AResumed)
{
    TI->DownloadStartTime = TickCount();
    FLastProgress = 0;
    FRunStart = AResumed ? -1 : 0;
}

void TCustomRemoteFileStorageThread::CryptProgress(qint64 APosition, qint64 ATotal)
{
    if (ATotal == 0 || !TI)
        return;
    const double progress = static_cast<double>(APosition) * 100.0 / static_cast<double>(ATotal);
    TI->EncDecProgress = static_cast<float>(progress);
    const double twentieths = progress / 20.0;
    if (twentieths - std::floor(twentieths) <= 0.0001)
        PostMessage(WM_CRYPT_PROGRESS);
}

void TCustomRemoteFileStorageThread::FileTransferred()
{
    try {
        TI->SetTaskState(TTaskInfo::tsCompleted);
        // Reports that need no answer are posted: a worker that waited for the window's turn
        // after every small file would spend more time waiting than moving bytes.
        PostMessage(WM_TRANSFER_DONE);
    } catch (...) {
    }
}

void TCustomRemoteFileStorageThread::TransferCompleted()
{
    if (!CanContinue())
        return;
    try {
        FileTransferred();
        if (TI->Server2ServerInfo().Activated && TI->TaskType == ttPut)
            QFile::remove(TI->LocalFile); // the copy from the first leg
        PostMessage(WM_TRANSFER_COMPLETED);
        // The main window may let the item go once it has handled that.
        TI = nullptr;
    } catch (...) {
    }
}

void TCustomRemoteFileStorageThread::TransferFailed()
{
    if (!CanContinue())
        return;
    if (FSubPart < 2) {
        PostFailureLogLine();
        PostMessage(WM_TRANSFER_FAILED);
        DispatchThreadMessages();
    } else if (TMultipartDetails *part = Part()) {
        part->SetEnded(false);
    }
}

void TCustomRemoteFileStorageThread::AttemptFailed()
{
    try {
        TI->SetTaskState(TTaskInfo::tsRetrying);
        // Nothing moves until the next attempt, which measures its own speed.
        TI->SetSpeed(0);
        PostMessage(WM_TRANSFER_REPAINT);
        DispatchThreadMessages();
    } catch (...) {
    }
}

bool TCustomRemoteFileStorageThread::IsSafeLocalTarget(const QString &ALocalFile)
{
    if (ALocalFile.contains(QChar(0)))
        return false;
    const QStringList parts = ALocalFile.split(u'/');
    if (parts.contains(QStringLiteral("..")))
        return false;
    const QString name = parts.last();
    return !name.isEmpty() && name != QLatin1String(".");
}

void TCustomRemoteFileStorageThread::PrepareFileState(TCustomRemoteFileStorage &AStorage, TTaskType ADirection,
                                                      TDateTime AFileDate, qint64 AFileSize)
{
    FFileSize = AFileSize;
    FFileDate = AFileDate;
    FProgress = 0;
    FLastProgress = 0;
    FRunStart = 0;
    FLastUpdate = 0;
    FResumeTransfer = TI->ResumeTransfer;
    FTaskType = ADirection;
    FDoCwd = TI->DoCwd;
    FProtocol = TI->Protocol;
    AStorage.SetOnProgress([this](QObject *ASender, qint64 ACount, bool &AAbort) { DoProgress(ASender, ACount, AAbort); });
    AStorage.SetOnDisplay([this](QObject *ASender, QString &AText) { DoDisplay(ASender, AText); });
    AStorage.SetOnSessionClosed([this](QObject *ASender, quint16 AErrCode) { DoSessionClosed(ASender, AErrCode); });
    FOptimizedCopy.clear();
    if (ADirection == ttPut && TI->DoOptimize)
        MakeOptimizedCopy();
}

bool TCustomRemoteFileStorageThread::BeginTransfer(const QString &ALocalFile)
{
    FRestarting = false;
    TaskResult = 0;
    FFailureReason.clear();
    PostMessage(WM_TRANSFER_STATUS);
    // A name that would leave its folder never reaches the file system.
    if (FTaskType != ttGet || IsSafeLocalTarget(ALocalFile))
        return true;
    ReportFailure(QStringLiteral("Refused local file name: ") + ALocalFile);
    TaskResult = 550;
    TransferFailed();
    return false;
}
