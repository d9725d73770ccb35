#include "service/ovServerModule.h"

#include "engine/options/ovDataFolders.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/taskruns/ovTaskThread.h"
#include "engine/tasks/ovTaskTexts.h"
#include "platform/messaging/WorkerThread.h"
#include "service/ovServiceTexts.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {

// How long the end sequence waits for the task threads.
constexpr int kEndWaitMs = 5000;
constexpr int kPassIntervalMs = 1000;

// Receivers that threads outliving an end sequence still post to: kept for the process's life.
std::vector<std::unique_ptr<TMessageReceiver>> GKeptWindows;

} // namespace

void TThreadTaskRunner::Execute(const std::shared_ptr<TOrvoFTPTask> &ATask, TMessageReceiver *AWindow)
{
    ATask->Execute(AWindow, nullptr);
}

bool TThreadTaskRunner::Running(const TOrvoFTPTask &ATask) const
{
    return ATask.Thread() != nullptr;
}

void TThreadTaskRunner::Terminate(const TOrvoFTPTask &ATask)
{
    if (const std::shared_ptr<TOrvoFTPTaskThread> thread = ATask.Thread())
        thread->Interrupt();
}

TDM::TDM(TDMSeams ASeams) : OnTaskUpdated(ASeams.OnTaskUpdated), FSeams(std::move(ASeams))
{
    DataModuleCreate();
}

TDM::~TDM()
{
    DataModuleDestroy();
}

void TDM::DataModuleCreate()
{
    FReinitializeTasks = false;
    FWindow = std::make_unique<TMessageReceiver>([owner = FWindowOwner](const TMessage &AMessage) -> qint64 {
        return *owner ? (*owner)->TaskWindowProc(AMessage) : 0;
    });
    const QString folder = GetTaskPlannerFolder();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    FTaskFileName = folder + QStringLiteral("tasklist.otl");
    TaskListFileName = FTaskFileName;
    TaskLogFileName = folder + QStringLiteral("taskplanner.log");
    TaskPlannerLogFileName = TaskLogFileName;
    LoadTaskPlannerSettings();
    ActivateServiceLanguage();
    LoadStatusTexts();
    FActive = true;
    FLog.Open(TaskLogFileName, SaveLog, MaxLogSize);
    LogWrite(Text(ServiceText::LogStarted));
    LoadTaskList();
    FMainTimer.setSingleShot(true);
    FMainTimer.setInterval(kPassIntervalMs);
    QObject::connect(&FMainTimer, &QTimer::timeout, [this] { MainTimerTimer(); });
    if (FSeams.StartTimer)
        FMainTimer.start();
}

void TDM::DataModuleDestroy()
{
    try {
        FMainTimer.stop();
        FSeams.StartTimer = false;
        FEnding = true;
        // Every thread is told to end; their last messages are still handled while we wait. A
        // run cut here is interrupted, not failed: it runs again at the next start.
        for (int i = 0; i < FStorage->TaskList().Count(); ++i) {
            const std::shared_ptr<TOrvoFTPTask> task = FStorage->TaskList().Shared(i);
            if (FSeams.Runner->Running(*task))
                FCutByEnd.push_back(task);
            FSeams.Runner->Terminate(*task);
        }
        for (const auto &task : FDraining)
            FSeams.Runner->Terminate(*task);
        QElapsedTimer waited;
        waited.start();
        while (AnyThreadRunning() && waited.elapsed() < kEndWaitMs)
            TWorkerThread::PumpMessages(50);
        FMailer.AbortAll();
        TWorkerThread::PumpMessages(0);
        if (AnyThreadRunning()) {
            // A thread that did not end still posts to the receiver and holds its task: both
            // stay for the rest of the process.
            *FWindowOwner = nullptr;
            GKeptWindows.push_back(std::move(FWindow));
        } else {
            FWindow.reset();
        }
        for (const auto &task : FCutByEnd)
            if (task->Status() == TTaskStatus::tsFailed)
                Interrupted(*task);
        SaveTaskFile();
        if (SaveLog)
            FLog.Close(Text(ServiceText::LogEnded), ClockNow());
        SaveTaskPlannerSettings();
    } catch (...) {
    }
}

bool TDM::ThreadsOutlivedEnd()
{
    return !GKeptWindows.empty();
}

void TDM::TaskUpdated(const std::shared_ptr<TOrvoFTPTask> &ATask)
{
    if (OnTaskUpdated)
        OnTaskUpdated(ATask);
}

void TDM::StateChanged()
{
    if (OnStateChanged)
        OnStateChanged();
}

void TDM::LogWrite(const QString &AMsg)
{
    // SaveLog turned off later (through the pipe) stops the writing at once.
    if (!SaveLog)
        return;
    try {
        FLog.Write(AMsg, ClockNow());
    } catch (...) {
    }
}

qint64 TDM::TaskWindowProc(const TMessage &AMessage)
{
    try {
        if (const auto *line = AMessage.PayloadAs<TLogLineMessage>()) {
            // The storages' protocol lines are not the service's log.
            if (AMessage.Number == WM_SIMPLE_LOG_LINE)
                LogWrite(line->Text);
            return 0;
        }
        if (const auto *task = AMessage.PayloadAs<TTaskMessage>(); task && task->Task)
            HandleTaskMessage(AMessage.Number, task->Task);
    } catch (...) {
    }
    return 0;
}

void TDM::HandleTaskMessage(TMessageNumber ANumber, const std::shared_ptr<TOrvoFTPTask> &ATask)
{
    // A task that left the list (deleted, reloaded) still logs; nothing else changes for it.
    const bool listed = IsListed(ATask.get());
    const QString id = QString::number(ATask->TaskID);
    switch (ANumber) {
    case WM_TASK_STARTED:
        LogWrite(Text(ServiceText::TaskStarted, {id, ATask->LocalName}));
        break;
    case WM_TASK_SUCCEEDED:
    case WM_TASK_FAILED: {
        // Said by the end sequence, once the thread's results are complete.
        if (ANumber == WM_TASK_FAILED && CutByEnd(*ATask))
            break;
        const QStringList results = ATask->LastResults();
        if (!results.isEmpty())
            LogWrite(QStringLiteral("! ") + results.first());
        if (!listed)
            break;
        TaskUpdated(ATask);
        if (ATask->SendEMail == smAlways || (ANumber == WM_TASK_FAILED && ATask->SendEMail == smOnFailure))
            SendReport(*ATask);
        break;
    }
    case WM_TASK_EXCEPTION:
        LogWrite(QStringLiteral("! ") + Text(ServiceText::InternalError));
        if (listed)
            FReinitializeTasks = true;
        break;
    case WM_TASK_THREAD_FINISHED:
        if (ATask->Status() == TTaskStatus::tsStopped)
            LogWrite(TaskText(strsTaskStopped, {id, ATask->LocalName}));
        PruneDraining();
        if (listed)
            SaveTaskFile();
        break;
    default:
        break;
    }
}

bool TDM::CutByEnd(const TOrvoFTPTask &ATask) const
{
    return std::any_of(FCutByEnd.begin(), FCutByEnd.end(),
                       [&ATask](const std::shared_ptr<TOrvoFTPTask> &ACut) { return ACut.get() == &ATask; });
}

void TDM::Interrupted(TOrvoFTPTask &ATask)
{
    // Saved as a run under way, which the next start does again (a one-off task too), going on
    // from the part file it left.
    QStringList results = ATask.LastResults();
    if (!results.isEmpty())
        results.first() = Text(ServiceText::StatusInterrupted);
    ATask.SetLastResults(results);
    ATask.SetStatus(TTaskStatus::tsActive);
    LogWrite(Text(ServiceText::TaskInterrupted, {QString::number(ATask.TaskID), ATask.LocalName}));
}

bool TDM::IsListed(const TOrvoFTPTask *ATask) const
{
    const TOrvoFTPTaskList &list = FStorage->TaskList();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i) == ATask)
            return true;
    return false;
}

bool TDM::TaskRunning(const TOrvoFTPTask &ATask) const
{
    if (FSeams.Runner->Running(ATask))
        return true;
    for (const auto &old : FDraining)
        if (old->TaskID == ATask.TaskID && FSeams.Runner->Running(*old))
            return true;
    return false;
}

bool TDM::AnyThreadRunning() const
{
    const TOrvoFTPTaskList &list = FStorage->TaskList();
    for (int i = 0; i < list.Count(); ++i)
        if (FSeams.Runner->Running(*list.Items(i)))
            return true;
    for (const auto &task : FDraining)
        if (FSeams.Runner->Running(*task))
            return true;
    return false;
}

void TDM::Drain(const std::shared_ptr<TOrvoFTPTask> &ATask)
{
    try {
        if (!FSeams.Runner->Running(*ATask))
            return;
        FSeams.Runner->Terminate(*ATask);
        FDraining.push_back(ATask);
    } catch (...) {
    }
}

void TDM::PruneDraining()
{
    std::erase_if(FDraining, [this](const std::shared_ptr<TOrvoFTPTask> &ATask) {
        return !FSeams.Runner->Running(*ATask);
    });
}

void TDM::FreeTask(int AIndex)
{
    Drain(FStorage->TaskList().Shared(AIndex));
    FStorage->TaskList().Delete(AIndex);
}
