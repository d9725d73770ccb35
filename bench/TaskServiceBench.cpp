// The Task Planner service's scheduler: one pass over 100, 1,000 and 10,000 tasks of which none
// is due (aim: at most 5 ms at 1,000), and the CPU the idle service takes over a minute with
// 1,000 tasks.
#include "engine/options/ovDataFolders.h"
#include "engine/tasks/ovTask.h"
#include "service/ovServerModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// The service's folders in a temporary folder, a task file of ACount daily tasks at 03:00.
struct TServiceFolder
{
    // The folder is deleted together with this struct, so both benchmarks declare it before their
    // TDM, which is then destroyed first.
    QTemporaryDir Root;

    explicit TServiceFolder(int ACount)
    {
        // The variables must be set before GetTaskPlannerFolder() is called below. They outlive
        // the struct, and the next instance overwrites them.
        qputenv("ORVO_USER_DATA_DIR", QFile::encodeName(Root.filePath(QStringLiteral("user"))));
        qputenv("ORVO_REGISTRY_HKCU", QFile::encodeName(Root.filePath(QStringLiteral("hkcu"))));
        qputenv("ORVO_REGISTRY_HKLM", QFile::encodeName(Root.filePath(QStringLiteral("hklm"))));
        ForgetDataFolders();
        TOrvoFTPTaskStorage tasks;
        for (int i = 0; i < ACount; ++i) {
            TOrvoFTPTask *task = tasks.TaskList().Add();
            task->ScheduleTask = stDaily;
            task->DaysInterval = 1;
            // Dates count in days, so 3.0 / 24 = 0.125 is 03:00. With the added day, even a run at
            // 23:59 starts three hours before the first task is due.
            task->StartTime = Date() + 1 + 3.0 / 24;
            task->LocalName = QStringLiteral("/tmp/task%1").arg(i);
            task->RemoteName = QStringLiteral("task%1").arg(i);
        }
        tasks.SaveToFile(GetTaskPlannerFolder() + QStringLiteral("tasklist.otl"));
    }
};

QCoreApplication &application()
{
    // QCoreApplication keeps references to argc and argv, so they are static like the application
    // itself.
    static int argc = 1;
    static char name[] = "TaskServiceBench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

double cpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time of the whole process, all threads included: 1 s and 250000 µs give
    // 1.25.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_SchedulerPass(benchmark::State &state)
{
    application();
    const TServiceFolder folder(static_cast<int>(state.range(0)));
    TDMSeams seams;
    seams.StartTimer = false;
    TDM module(seams);
    for (auto _ : state)
        module.MainTimerTimer();
    state.counters["tasks"] = static_cast<double>(module.Storage().TaskList().Count());
    // A total over all the passes of the run, not a figure per pass.
    state.counters["saves"] = module.TaskFileSaves();
}
BENCHMARK(BM_SchedulerPass)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_IdleMinute(benchmark::State &state)
{
    QCoreApplication &app = application();
    const TServiceFolder folder(1000);
    for (auto _ : state) {
        TDM module;
        // Taken after the module is built, so that its construction stays out of the percentage.
        const double before = cpuSeconds();
        QTimer::singleShot(60000, &app, [] { QCoreApplication::quit(); });
        app.exec();
        // The 60.0 must match the timer's 60000 ms: 0.03 s of CPU gives 0.05 percent.
        state.counters["cpu_percent"] = (cpuSeconds() - before) / 60.0 * 100.0;
    }
}
BENCHMARK(BM_IdleMinute)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
