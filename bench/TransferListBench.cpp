// A transfer list of 10,000 items in the main window: one scheduler pass
// over rows of which none can start (every item done), and the memory the view's rows take.
//
//   build/release/bench/TransferListBench
//
// Reports the time of one pass and "bytes_per_row" (resident memory grown per row added to the
// view, beyond the items themselves). Aims: a pass under 5 ms, under 300 bytes per row.
#include "bench/BenchWindowMain.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

constexpr int ItemCount = 10000;

void SchedulerPassOverTenThousandRows(benchmark::State &state)
{
    ResetSettingsToDefaults();
    InitializeMainUnit();
    {
        TfrmFTPTrakonMain window;
        TTaskInfoItems &items = window.Transfers().TaskContainer()->TaskInfoItems();
        for (int i = 0; i < ItemCount; ++i) {
            TTaskInfo *item = items.Add();
            item->LocalFile = QStringLiteral("/home/user/Downloads/file%1.bin").arg(i);
            item->RemoteURL = QStringLiteral("/pub/file%1.bin").arg(i);
            item->Hostname = QStringLiteral("ftp.example.org");
            item->SetTaskState(TTaskInfo::tsCompleted);
        }
        const qint64 before = ResidentBytes();
        for (int i = 0; i < ItemCount; ++i)
            window.Transfers().TransferView()->Model().AddNode(items.Items(i));
        QApplication::processEvents();
        state.counters["bytes_per_row"] = double(ResidentBytes() - before) / ItemCount;
        for (auto _ : state)
            window.Transfers().Scheduler().StartQueuedTransfers();
    }
    FinalizeMainUnit();
}

} // namespace

BENCHMARK(SchedulerPassOverTenThousandRows)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
