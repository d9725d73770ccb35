#pragma once
// The thread that runs one scheduled task: it connects to the task's site through a storage it
// makes on its own thread, moves the files or folders the task names (or synchronises two
// folders), counts and logs each file, writes the result lines and reports to its owner.
//
// Messages to the owner (all posted): WM_TASK_STARTED, then WM_TASK_SUCCEEDED or WM_TASK_FAILED
// (neither for a task stopped or disabled meanwhile) or WM_TASK_EXCEPTION after an internal
// error, and always WM_TASK_THREAD_FINISHED last; log lines as WM_LOG_LINE (the storage's
// protocol lines) and WM_SIMPLE_LOG_LINE (the task's own lines), each with the site's ServerID.
//
// Life: the task holds its running thread and the thread holds the task. At its end the thread
// hands itself to its WM_TASK_THREAD_FINISHED message and the task lets it go, so that the thread
// object is destroyed on the owner's thread once the message has been handled.
//
// With nobody to ask, a certificate that fails verification passes only when the user trusted
// it, and an SSH host key only when it is stored for the host.
//
// Files: this header, ovTaskThread.cpp (the run, connection, results), ovTaskThreadFiles.cpp
// (one file with its attempts, collisions and delete-after), ovTaskThreadFolders.cpp (folder
// uploads and downloads), ovTaskSynchronize.cpp (synchronisation).
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/tasks/ovTask.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "platform/messaging/WorkerThread.h"

#include <QSet>
#include <QString>

#include <memory>

class TCustomRemoteFileListItem;
class TCustomRemoteFileStorage;
class TRemoteServerInfo;

/// The payload of the task messages. Thread is set in WM_TASK_THREAD_FINISHED only.
struct TTaskMessage
{
    std::shared_ptr<TOrvoFTPTask> Task;
    void *ParentItem = nullptr;
    std::shared_ptr<TOrvoFTPTaskThread> Thread;
};

/// An error of the program itself: it ends the run with WM_TASK_EXCEPTION.
class ETaskInternalError : public Exception
{
public:
    using Exception::Exception;
};

/// The text without surrounding blanks and without one leading "/" when longer than one
/// character.
QString TrimRemoteName(const QString &AText);

class TOrvoFTPTaskThread : public TWorkerThread, public std::enable_shared_from_this<TOrvoFTPTaskThread>
{
public:
    /// Owner's thread. ASite may be null (the site was not found: the run fails).
    TOrvoFTPTaskThread(TMessageReceiver *AParentWnd, std::shared_ptr<TOrvoFTPTask> ATask, void *AParentItem,
                       std::unique_ptr<TRemoteServerInfo> ASite);
    ~TOrvoFTPTaskThread() override;

    /// Asks the run to end, also out of a wait on a server that has gone silent (the progress
    /// handler sees only a transfer that moves).
    void Interrupt();

protected:
    void Execute() override;

private:
    // The run.
    void PrepareRun();
    void RunTask();
    void TransferNamedFile(const QString &ALocal, bool AMultiName);
    void ReportSucceeded();
    void ReportFailed(const QString &AMessage);
    void DoTerminate();
    void PostTaskMessage(TMessageNumber ANumber, std::shared_ptr<TOrvoFTPTaskThread> AThread = nullptr);

    // Connection and logging.
    void EnsureConnected();
    void CheckNotStopped() const;
    void LogLine(const QString &AText);
    void PostLog(TMessageNumber ANumber, const QString &AText);

    // One file.
    bool TransferOneFile(bool ADownload);
    bool UploadAttempt();
    /// ARetry: an attempt after a failed one of the same file.
    bool DownloadAttempt(bool ARetry);
    /// The storage's transfer call for one file of the task.
    bool Transfer(bool ADownload, const QString &ALocal, const QString &AHost, bool AResume = false);
    void ApplySpeedLimit(bool ADownload);
    void DeleteSourceAfter(bool ADownload);

    // Folders.
    /// The site's folder names a VMS server's folder in the bracket form.
    bool IsVMSSite() const;
    /// The folder ARelative ("/"-separated levels) below the site's folder: the site's folder +
    /// "/" + ARelative with "//" made "/", on a VMS site the levels in the bracket form (empty
    /// when one cannot be a level there).
    QString SiteFolderPath(const QString &ARelative) const;
    /// The file AName in the folder ARelative below the site's folder (empty when it cannot be
    /// named on a VMS site).
    QString SiteFilePath(const QString &ARelative, const QString &AName) const;
    /// A local entry that cannot be named on the server: a line in the task's log.
    void PassOver(const QString &ARelative);
    static QString ChildRelative(const QString &ARelative, const QString &AName);
    void UploadFolder(const QString &ALocalFolder, const QString &ARelative);
    void DownloadFolder(const QString &ALocalFolder, const QString &ARelative, int ADepth);
    /// Ends the run: a folder the walk cannot enter or list leaves the copy incomplete. The log
    /// line and the result name AFolder and the server's reply after AText.
    [[noreturn]] void FailFolder(const QString &ALead, const QString &AText, const QString &AFolder);
    /// Lists the storage's HostDirName into a new root item; false when it cannot be listed.
    std::unique_ptr<TCustomRemoteFileListItem> ListHostFolder();
    bool MatchesFileMask(const QString &AName) const;
    void SynchronizeFolder(const QString &ALocalFolder, const QString &ARelative);

    TMessageReceiver *FParentWnd;
    /// The listed task: the run writes its status, results and counters, and reads its status
    /// (a disable or stop ends the run).
    std::shared_ptr<TOrvoFTPTask> FTask;
    /// The task's settings as they were when the thread was made: a record the owner assigns to
    /// the task meanwhile applies from the next run.
    std::shared_ptr<const TOrvoFTPTask> FSettings;
    void *FParentItem;
    std::unique_ptr<TRemoteServerInfo> FSite;
    QString FServerID;
    /// The program settings as they were when the task's run was made.
    TSettingsPtr FProgramSettings;
    std::unique_ptr<TCustomRemoteFileStorage> FStorage;
    TDateTime FStartTime = 0;
    TDateTime FEndTime = 0;
    /// The current file's download was skipped (ncSkip).
    bool FSkipped = false;
    /// Why the current file's last attempt failed when the storage cannot tell.
    QString FAttemptError;
    /// Canonical local folders an upload walk has entered.
    QSet<QString> FVisitedLocal;
};
