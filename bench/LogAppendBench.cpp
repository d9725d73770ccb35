// Appending protocol lines to the main window's log, as the storages and the worker messages do:
// 1,000,000 lines of commands, replies and notes with line colouring and the general highlighter
// on, the window shown (offscreen) and the view following the last line; pending paints run
// after every 1,000 lines.
//
//   build/release/bench/LogAppendBench
//
// Reports lines per second (the time reported is the whole run), "stall_ms" (the longest the
// GUI thread was busy at one stretch: one line, or one pass of the event loop) and
// "bytes_per_line" (resident memory grown per line, beyond the line's text as UTF-16). Aims: over
// 100,000 lines/s, under 300 bytes per line.
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchWindowMain.h"
#include "client/log/ovLogArea.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QTextBlock>
#include <algorithm>

namespace {

constexpr int LineCount = 1000000;
constexpr int PaintEvery = 1000;

QString ProtocolLine(int AIndex)
{
    switch (AIndex % 6) {
    case 0:
        return QStringLiteral("> RETR /pub/releases/file%1.tar.gz").arg(AIndex);
    case 1:
        return QStringLiteral("< 150 Opening BINARY mode data connection for file%1.tar.gz").arg(AIndex);
    case 2:
        return QStringLiteral("< 226 Transfer complete");
    case 3:
        return QStringLiteral("! Data: received %1 bytes").arg(AIndex * 17);
    case 4:
        return QStringLiteral("< 550 \"file%1.tmp\": No such file or directory").arg(AIndex);
    default:
        return QStringLiteral("Listing of \"/pub/releases\" done");
    }
}

void AppendProtocolLines(benchmark::State &state)
{
    ResetSettingsToDefaults();
    g_HighlightLog = true;
    g_HTMLHighlighting = true;
    double stallMs = 0;
    double bytesPerLine = 0;
    for (auto _ : state) {
        state.PauseTiming();
        InitializeMainUnit();
        auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
        window->Parameters.clear();
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        const qint64 before = ResidentBytes();
        qint64 textBytes = 0;
        qint64 longestNs = 0;
        QElapsedTimer clock;
        state.ResumeTiming();
        for (int i = 0; i < LineCount; ++i) {
            const QString line = ProtocolLine(i);
            textBytes += line.size() * qint64(sizeof(QChar));
            clock.start();
            window->AddLogEvent(line);
            longestNs = qMax(longestNs, clock.nsecsElapsed());
            if ((i + 1) % PaintEvery == 0) {
                clock.start();
                QApplication::processEvents();
                longestNs = qMax(longestNs, clock.nsecsElapsed());
            }
        }
        state.PauseTiming();
        QPlainTextEdit *log = window->LogArea()->ProtocolLog();
        // Every line is kept, and the last one, a note, is shown in its colours.
        const bool lastColoured = std::ranges::any_of(log->extraSelections(), [](const auto &ASelection) {
            return ASelection.cursor.block().blockNumber() == LineCount - 1;
        });
        const char *fault = log->document()->blockCount() != LineCount ? "lines are missing"
                            : lastColoured                            ? nullptr
                                                                      : "the last line is not coloured";
        stallMs = double(longestNs) / 1e6;
        bytesPerLine = double(ResidentBytes() - before - textBytes) / LineCount;
        window.reset();
        FinalizeMainUnit();
        state.ResumeTiming();
        if (fault)
            state.SkipWithError(fault);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
    state.counters["stall_ms"] = stallMs;
    state.counters["bytes_per_line"] = bytesPerLine;
}

BENCHMARK(AppendProtocolLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
