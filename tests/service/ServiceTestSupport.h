#pragma once
// The data module under test with a clock of the test's own and a runner that records the
// starts instead of making threads; the task file and the settings written beforehand.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/taskruns/ovTaskThread.h"
#include "engine/tasks/ovTaskTexts.h"
#include "engine/translations/ovLangDispatcher.h"
#include "engine/translations/ovMessageTexts.h"
#include "service/ovServerModule.h"
#include "tests/support/ZoneScope.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

/// Starts nothing: it notes each start, and a started task "runs" until Finish.
class TRecordingRunner : public TTaskRunner
{
public:
    std::vector<quint32> Started;
    std::vector<quint32> Terminated;
    /// When set, Execute raises an Exception with this text.
    QString FailWith;
    /// Called first in Running: a fault inside the pass when it raises.
    std::function<void(const TOrvoFTPTask &)> BeforeRunning;

    void Execute(const std::shared_ptr<TOrvoFTPTask> &ATask, TMessageReceiver *) override
    {
        if (!FailWith.isEmpty())
            throw Exception(FailWith);
        Started.push_back(ATask->TaskID);
        FLive.push_back(ATask);
    }
    bool Running(const TOrvoFTPTask &ATask) const override
    {
        if (BeforeRunning)
            BeforeRunning(ATask);
        return std::any_of(FLive.begin(), FLive.end(), [&](const auto &ALive) { return ALive.get() == &ATask; });
    }
    void Terminate(const TOrvoFTPTask &ATask) override { Terminated.push_back(ATask.TaskID); }
    void Finish(const TOrvoFTPTask &ATask)
    {
        std::erase_if(FLive, [&](const auto &ALive) { return ALive.get() == &ATask; });
    }
    void FinishAll() { FLive.clear(); }

private:
    std::vector<std::shared_ptr<TOrvoFTPTask>> FLive;
};

class ServiceModuleTest : public ::testing::Test
{
protected:
    // Tuesday 2026-03-10 12:00:00 in a zone without daylight saving.
    ZoneScope Zone{"UTC"};
    TDateTime Clock = EncodeDate(2026, 3, 10) + EncodeTime(12, 0, 0, 0);
    std::shared_ptr<TRecordingRunner> Runner = std::make_shared<TRecordingRunner>();
    TOrvoFTPTaskStorage FileTasks;
    std::unique_ptr<TDM> Module;
    std::vector<quint32> Updated;

    void SetUp() override
    {
        ForgetDataFolders();
        QDir(Folder()).removeRecursively();
        ForgetDataFolders();
        ProgramLangDispatcher().Reset();
        UpdateMessageTexts(ProgramLangDispatcher());
        ActiveLanguage = 1;
        SaveLog = true;
        MaxLogSize = 10485760;
        g_SMTPAccount.clear();
        g_SMTPPassword.clear();
        g_SMTPServer.clear();
        g_SMTPCertificate.clear();
        g_ProgramEMail.clear();
        g_AdminEMail.clear();
        WriteSettings();
    }
    void TearDown() override { Stop(); }
    /// The end sequence, every "thread" ended first.
    void Stop()
    {
        Runner->FinishAll();
        Module.reset();
    }

    static QString Folder() { return GetTaskPlannerFolder(); }
    static QString FilePath(const char *AName) { return Folder() + QString::fromUtf8(AName); }
    static QByteArray Read(const char *AName)
    {
        QFile file(FilePath(AName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList LogLines() { return QString::fromUtf8(Read("taskplanner.log")).split(u'\n'); }
    /// The log's lines without their date and time.
    static QStringList LogMessages()
    {
        QStringList messages;
        for (const QString &line : LogLines())
            messages << line.left(line.lastIndexOf(QLatin1String(" - ")));
        return messages;
    }

    /// The settings file from the current globals.
    static void WriteSettings()
    {
        TaskPlannerIniFile = Folder() + QStringLiteral("taskplanner.ini");
        SaveTaskPlannerSettings();
    }

    /// A task for the task file: a one-off download due at the clock's time.
    TOrvoFTPTask *AddFileTask(const char *ALocal = "/tmp/a.txt")
    {
        TOrvoFTPTask *task = FileTasks.TaskList().Add();
        task->LocalName = QString::fromUtf8(ALocal);
        task->RemoteName = QStringLiteral("a.txt");
        task->StartTime = Clock;
        task->StartDate = DateOf(Clock);
        return task;
    }
    void WriteTaskFile() { FileTasks.SaveToFile(FilePath("tasklist.otl")); }

    TDMSeams Seams()
    {
        TDMSeams seams;
        seams.Now = [this] { return Clock; };
        seams.Runner = Runner;
        seams.StartTimer = false;
        seams.OnTaskUpdated = [this](const std::shared_ptr<TOrvoFTPTask> &ATask) { Updated.push_back(ATask->TaskID); };
        return seams;
    }
    void Start()
    {
        WriteTaskFile();
        Module = std::make_unique<TDM>(Seams());
    }

    TOrvoFTPTaskList &List() { return Module->Storage().TaskList(); }
    std::shared_ptr<TOrvoFTPTask> Task(int AIndex) { return List().Shared(AIndex); }
    /// Hands a task thread's message to the module's receiver.
    void Deliver(TMessageNumber ANumber, const std::shared_ptr<TOrvoFTPTask> &ATask)
    {
        Module->Window()->Send(TMessage(ANumber, TTaskMessage{ATask, nullptr, nullptr}));
    }
    void DeliverLine(TMessageNumber ANumber, const QString &AText)
    {
        Module->Window()->Send(TMessage(ANumber, TLogLineMessage{AText, {}}));
    }
};
