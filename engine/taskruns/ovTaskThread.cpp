/*
 * Runs one task on its own thread: it creates the storage, connects, transfers what the task names
 * and records how the run ended. Execute leads through PrepareRun, RunTask and a report, and turns
 * exceptions from those steps into the task's result. The run reads its settings from a copy made
 * in the constructor, while counters, log and results go to the shared FTask. The owner follows
 * the run through messages posted to FParentWnd. A stop is noticed between steps by
 * CheckNotStopped and during transfers by the progress handler.
 */
#include "engine/taskruns/ovTaskThread.h"

#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/ftpstorage/ovCertificateTrust.h"
#include "engine/tasks/ovTaskTexts.h"
#include "platform/messaging/MessageReceiver.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The system's text for an operation aborted by a thread exit or an application request.
const char kAbortedText[] = "The I/O operation has been aborted because of either a thread exit or an application request.";

} // namespace

// Only one leading slash goes: "/dir/a" becomes "dir/a", while "/" alone stays and still names the
// root.
QString TrimRemoteName(const QString &AText)
{
    QString result = AText.trimmed();
    if (result.size() > 1 && result.startsWith(u'/'))
        result.remove(0, 1);
    return result;
}

// ATask is moved from, so the later initialisers read FTask; this needs FTask to be declared
// before FSettings and FServerID. The program settings are read here, on the creating thread, and
// Execute installs them on the new one.
TOrvoFTPTaskThread::TOrvoFTPTaskThread(TMessageReceiver *AParentWnd, std::shared_ptr<TOrvoFTPTask> ATask,
                                       void *AParentItem, std::unique_ptr<TRemoteServerInfo> ASite)
    : FParentWnd(AParentWnd), FTask(std::move(ATask)), FSettings(FTask->Copy()), FParentItem(AParentItem),
      FSite(std::move(ASite)), FServerID(FTask->ServerID), FProgramSettings(TSettingsValue::FromGlobals())
{
}

TOrvoFTPTaskThread::~TOrvoFTPTaskThread()
{
    // The thread ends before its site goes.
    Terminate();
    // The thread cannot wait for its own end, so the last reference to it must be dropped on
    // another thread; DoTerminate arranges that.
    wait();
}

void TOrvoFTPTaskThread::Interrupt()
{
    Terminate();
    // The FTP engine's waits end on it.
    requestInterruption();
}

void TOrvoFTPTaskThread::Execute()
{
    SetThreadSettings(FProgramSettings);
    FStartTime = Now();
    FTask->SetLastResults({});
    FTask->SetCurrentLog({});
    PostTaskMessage(WM_TASK_STARTED);
    QString failure;
    bool failed = false;
    bool internal = false;
    try {
        PrepareRun();
        RunTask();
        ReportSucceeded();
    } catch (const ETaskInternalError &) {
        // Handlers are tried in order, so this one stands before the more general ones. RunTask
        // and EnsureConnected rethrow this error past their own catch blocks so that it arrives
        // here.
        internal = true;
    } catch (const Exception &error) {
        failed = true;
        failure = error.Message();
    } catch (const std::exception &) {
        // Not one of the program's own errors: a fault of the program itself.
        internal = true;
    }
    // Taken before the disconnect, so the reported elapsed time leaves that out.
    FEndTime = Now();
    try {
        // The outcome is already settled, so an error while disconnecting is dropped.
        if (FStorage && FStorage->Connected())
            FStorage->Disconnect();
    } catch (...) {
    }
    // The storage's connections belong to this thread: they go here.
    FStorage.reset();
    if (internal) {
        FTask->SetInternalError();
        PostTaskMessage(WM_TASK_EXCEPTION);
    } else if (failed) {
        ReportFailed(failure);
    }
    // Last on every path: it appends its lines to the results, which the reports above replace as
    // a whole.
    DoTerminate();
}

void TOrvoFTPTaskThread::PrepareRun()
{
    if (!FSite)
        throw Exception(TaskText(strsProfileNotFound));
    const TRemoteFileStorageClass *storageClass = GetRemoteFileStorageClass(FSite->Protocol());
    if (!storageClass)
        throw Exception(QStringLiteral("No storage serves the site's protocol"));
    // Made here, so that its connections belong to this thread.
    FStorage.reset(storageClass->Create(nullptr, FSite.get()));
    // A task lists folders only to copy them, hidden entries and all.
    FStorage->SetListHiddenEntries(true);
    if (auto *ftpStorage = dynamic_cast<TFTPFileStorage *>(FStorage.get())) {
        // No host-key handler: only a key stored for the host passes.
        if (ftpStorage->IsTlsKind())
            ftpStorage->SetOnSslVerifyPeer(TrustedCertificatesCheck());
    }
    // This is how a stop reaches a transfer already under way; between transfers EnsureConnected
    // checks for it. The handler holds this thread's pointer, and Execute releases the storage
    // before the thread object can go.
    FStorage->SetOnProgress([this](QObject *, qint64, bool &AAbort) {
        if (Terminated() || QCoreApplication::closingDown())
            AAbort = true;
    });
    FStorage->SetOnDisplay([this](QObject *, QString &AText) { PostLog(WM_LOG_LINE, AText); });
    FStorage->SetOnSessionClosed([](QObject *, quint16) {});
    // The counts in the final results are those of this run alone.
    FTask->ResetCounters();
    FTask->SetCurrentLog({});
    FStorage->SetMultiThreaded(true);
}

void TOrvoFTPTaskThread::RunTask()
{
    if (!FStorage->Connect())
        throw Exception(FStorage->LastResponse());
    EnsureConnected();
    // A start folder the server refuses does not end the run; the connection is checked again
    // right after.
    try {
        FStorage->Cwd();
    } catch (const ETaskInternalError &) {
        throw;
    } catch (const std::exception &) {
    }
    EnsureConnected();
    FStorage->Pwd();
    EnsureConnected();

    const QString remote = TrimRemoteName(FSettings->RemoteName);
    const bool multiName = FSettings->LocalName.contains(u';');
    // A name without ";" gives one part. Each part runs against the same remote name, and an
    // exception in one leaves the later parts undone.
    for (const QString &local : FSettings->LocalName.split(u';')) {
        switch (FSettings->TaskType) {
        case ttGet:
            if (FSettings->IsFolder) {
                QDir().mkpath(local);
                DownloadFolder(local, remote, 0);
            } else {
                TransferNamedFile(local, multiName);
            }
            break;
        case ttPut:
            if (FSettings->IsFolder)
                UploadFolder(local, remote);
            else
                TransferNamedFile(local, multiName);
            break;
        case ttSynchronize:
            QDir().mkpath(local);
            SynchronizeFolder(local, remote);
            break;
        }
    }
}

void TOrvoFTPTaskThread::TransferNamedFile(const QString &ALocal, bool AMultiName)
{
    QString host = TrimRemoteName(FSettings->RemoteName);
    // With the remote name "/up", the local files "/d/a.txt;/d/b.txt" go by "up/a.txt" and
    // "up/b.txt"; with "/" or a blank name, by "a.txt" and "b.txt".
    if (AMultiName) {
        // The remote name of several files names their folder.
        if (host == QLatin1String("/"))
            host.clear();
        else if (!host.trimmed().isEmpty() && !host.endsWith(u'/'))
            host += u'/';
        host += ExtractFileName(ALocal);
    }
    FStorage->SetLocalFileName(ALocal);
    FStorage->SetHostFileName(host);
    const bool download = FSettings->TaskType == ttGet;
    // A named file that fails ends the whole run as failed, whereas SynchronizeFolder goes on with
    // its next file.
    if (!TransferOneFile(download))
        throw Exception(FStorage->LastResponse());
    // The server is asked for the time only after a download. A time of 10 or less, an unset 0
    // included, is not applied; SynchronizeFolder keeps the same limit.
    if (download && FStorage->MDTM() && FStorage->RemFileDT() > 10)
        SetFileTimeStamp(FStorage->LocalFileName(), FStorage->RemFileDT());
}

// Reached whenever RunTask returns, even if single files failed: the status is then tsError, but
// WM_TASK_SUCCEEDED is still posted.
void TOrvoFTPTaskThread::ReportSucceeded()
{
    try {
        {
            // Testing and changing the status under one lock keeps Stop from coming in between.
            // The inner block releases the lock before the message is posted.
            std::lock_guard lock(FTask->FLock);
            QString line;
            // A task disabled or stopped during the run keeps that status; only the result line
            // follows it.
            if (FTask->FStatus == TTaskStatus::tsDisabled) {
                line = TaskText(strsStatusDisabled);
            } else if (FTask->IsStoppedLocked()) {
                line = TaskText(strsStatusStopped);
            } else if (FTask->FFilesFailed == 0) {
                FTask->SetStatus(TTaskStatus::tsCompleted);
                line = TaskText(strsStatusOK);
            } else {
                FTask->SetStatus(TTaskStatus::tsError);
                line = TaskText(strsStatusError);
            }
            FTask->FLastResults = QStringList{line} + FTask->CounterLinesLocked();
        }
        PostTaskMessage(WM_TASK_SUCCEEDED);
    } catch (...) {
    }
}

// A stop arrives here too, as the exception from CheckNotStopped. The status then stays as it is
// and WM_TASK_FAILED is not posted; the owner still hears of the end through
// WM_TASK_THREAD_FINISHED.
void TOrvoFTPTaskThread::ReportFailed(const QString &AMessage)
{
    try {
        {
            std::lock_guard lock(FTask->FLock);
            if (FTask->FStatus == TTaskStatus::tsDisabled)
                return;
            // The counts as the run left them, not as they were when the stop was given.
            if (FTask->IsStoppedLocked()) {
                FTask->FLastResults = QStringList{TaskText(strsStatusStopped)} + FTask->CounterLinesLocked();
                return;
            }
            FTask->SetStatus(TTaskStatus::tsFailed);
            FTask->FLastResults = QStringList{TaskText(strsStatusFailed, {AMessage})} + FTask->CounterLinesLocked();
        }
        PostTaskMessage(WM_TASK_FAILED);
    } catch (...) {
    }
}

void TOrvoFTPTaskThread::DoTerminate()
{
    try {
        const QString started = DateTimeToQDateTime(FStartTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        FTask->AppendLastResults(
            {TaskText(strsStartedAt, {started}), FormatTaskTime(TaskText(strsTimeElapsed), FEndTime - FStartTime)});
    } catch (...) {
    }
    // The message carries the thread to the owner, whose thread destroys it after handling.
    std::shared_ptr<TOrvoFTPTaskThread> self = shared_from_this();
    // The task may hold the last other reference. Without self, clearing it could destroy this
    // object on its own thread, where the destructor would wait for itself.
    FTask->ClearThreadIf(this);
    // Moved, not copied, so that no reference is left on this thread.
    PostTaskMessage(WM_TASK_THREAD_FINISHED, std::move(self));
}

void TOrvoFTPTaskThread::PostTaskMessage(TMessageNumber ANumber, std::shared_ptr<TOrvoFTPTaskThread> AThread)
{
    FParentWnd->Post(TMessage(ANumber, TTaskMessage{FTask, FParentItem, std::move(AThread)}));
}

// Called between the steps of a run, as the point where a stop takes effect and a dropped
// connection is restored. A reconnect that throws is passed over here, and the caller's next
// storage call has to deal with the lost connection.
void TOrvoFTPTaskThread::EnsureConnected()
{
    TWorkerThread::PumpMessages(0);
    // Stands before the reconnect and outside its try block: a stopped run opens no new
    // connection, and the exception is not swallowed below.
    CheckNotStopped();
    if (!FStorage->Connected()) {
        try {
            FStorage->Connect();
            TWorkerThread::PumpMessages(0);
            // The new session does not know the folder the old one was in.
            FStorage->Cwd();
        } catch (const ETaskInternalError &) {
            throw;
        } catch (const std::exception &) {
        }
    }
}

void TOrvoFTPTaskThread::CheckNotStopped() const
{
    // A plain Exception, so Execute treats it as a failure and ReportFailed tells a stop from the
    // program closing, which leaves the task failed with this text.
    if (Terminated() || QCoreApplication::closingDown())
        throw Exception(QString::fromUtf8(kAbortedText));
}

void TOrvoFTPTaskThread::LogLine(const QString &AText)
{
    // Kept in the task's log as well as posted; the storage's own lines, from the display handler,
    // are only posted here.
    FTask->AppendCurrentLog(AText);
    PostLog(WM_SIMPLE_LOG_LINE, AText);
}

void TOrvoFTPTaskThread::PostLog(TMessageNumber ANumber, const QString &AText)
{
    FParentWnd->Post(TMessage(ANumber, TLogLineMessage{AText, FServerID}));
}
