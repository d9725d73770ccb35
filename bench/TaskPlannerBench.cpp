// The Task Planner page of the main window: connecting to a service whose task file holds 1,000
// tasks, which re-reads the file and fills every row.
//
//   build/release/bench/TaskPlannerBench
//
// Reports the time of one connect (file read and rows filled). Aim: under 500 ms.
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchWindowMain.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/taskplanner/ovTaskPlannerPage.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovTaskPlannerSettings.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int TaskCount = 1000;

// A service that is always there and takes every message.
class TPresentPipe : public ITaskPlannerPipe
{
public:
    bool Connect(int) override
    {
        FConnected = true;
        return true;
    }
    bool Connected() const override { return FConnected; }
    bool Send(uint32_t, uint32_t, const QByteArray &) override { return true; }
    uint32_t SendNewTask(uint32_t AProposedID, const QByteArray &) override { return AProposedID; }
    void Listen(std::function<void(uint32_t, uint32_t, const QByteArray &)>, std::function<void()>) override {}
    /// The next connect finds the pipe closed, so that each pass connects again.
    void Close() { FConnected = false; }

private:
    bool FConnected = false;
};

TPresentPipe *g_Pipe = nullptr;

class TPlannerBenchHooks : public TBenchHooks
{
public:
    std::unique_ptr<ITaskPlannerPipe> CreateTaskPlannerPipe(TfrmFTPTrakonMain &) override
    {
        auto pipe = std::make_unique<TPresentPipe>();
        g_Pipe = pipe.get();
        return pipe;
    }
};

void ConnectAndShowThousandTasks(benchmark::State &state)
{
    ResetSettingsToDefaults();
    InitializeMainUnit();
    QTemporaryDir folder;
    const QString saved = TaskListFileName;
    {
        TfrmFTPTrakonMain window(std::make_unique<TPlannerBenchHooks>());
        TaskListFileName = folder.filePath(QStringLiteral("tasklist.otl"));
        TOrvoFTPTaskStorage storage;
        for (int i = 0; i < TaskCount; ++i) {
            TOrvoFTPTask *task = storage.TaskList().Add();
            task->LocalName = QStringLiteral("/home/user/Documents/file%1.odt").arg(i);
            task->RemoteName = QStringLiteral("/backup/file%1.odt").arg(i);
            task->RemoteURL = QStringLiteral("\\\\ovp\\Backup\\");
            task->ScheduleTask = TScheduleTask(i % 4);
            task->StartTime = Now() + i / 1440.0;
        }
        storage.SaveToFile(TaskListFileName);
        TTaskPlannerPage &page = *window.TaskPlannerPage();
        page.FirstShow(true, true);
        for (auto _ : state) {
            g_Pipe->Close();
            page.ConnectTaskPlanner();
        }
        state.counters["rows"] = page.Planner().Model().rowCount();
    }
    TaskListFileName = saved;
    FinalizeMainUnit();
}

} // namespace

BENCHMARK(ConnectAndShowThousandTasks)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
