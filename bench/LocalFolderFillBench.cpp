// Filling and sorting the local pane's file list from a folder of 100,000 files: the time until
// the rows are shown, and the memory a row takes beyond its name. Aim: under 1 s and under 300
// bytes per row.
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int FileCount = 100000;

const QString &Folder()
{
    static QTemporaryDir folder;
    static const bool made = [] {
        const char *extensions[] = {"txt", "jpg", "tar.gz", "cpp", "pdf"};
        for (int i = 0; i < FileCount; ++i) {
            QFile file(folder.filePath(QStringLiteral("file%1.%2").arg(i).arg(QLatin1String(extensions[i % 5]))));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(QByteArray(i % 7, 'x'));
        }
        return true;
    }();
    static const QString path = made ? folder.path() : QString();
    return path;
}

// The heap a text takes when it owns its characters (type names are shared between rows).
qint64 TextBytes(const QString &AText)
{
    if (AText.isEmpty() || !AText.isDetached())
        return 0;
    return qint64(AText.capacity() + 1) * 2 + 16;
}

void FillAndSortFolder(benchmark::State &state)
{
    if (Folder().isEmpty()) {
        state.SkipWithError("cannot make the folder");
        return;
    }
    double bytesPerRow = 0;
    for (auto _ : state) {
        TLocalExplorer pane;
        pane.resize(600, 800);
        pane.show();
        pane.SetSelectedFolder(Folder());
        QApplication::processEvents(); // paints the rows in sight
        const std::vector<TLocalFileRow> &rows = pane.FileRows()->Rows();
        if (rows.size() != size_t(FileCount)) {
            state.SkipWithError("not every file was listed");
            return;
        }
        state.PauseTiming();
        qint64 bytes = 0;
        for (const TLocalFileRow &row : rows)
            bytes += qint64(sizeof(TLocalFileRow)) + TextBytes(row.TypeName);
        bytesPerRow = double(bytes) / double(rows.size());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
    state.counters["bytes_per_row"] = bytesPerRow;
}

BENCHMARK(FillAndSortFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
