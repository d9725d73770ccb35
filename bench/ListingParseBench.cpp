// Throughput of the listing parsers on a synthetic Unix listing of 200,000 lines: a named parse,
// detection followed by the parse, and detection alone. Reports lines per second and the
// process's peak resident memory.
#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

constexpr int kLines = 200000;

// Files, directories, links and devices with both date forms, as servers send them. The lines
// come from splitting one text, as a received listing does.
const QStringList &syntheticListing()
{
    static const QStringList listing = [] {
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        QStringList lines;
        lines.reserve(kLines + 1);
        lines.append(QStringLiteral("total %1").arg(kLines * 8));
        for (int i = 0; lines.size() <= kLines; ++i) {
            const char *month = months[i % 12];
            const int day = 1 + i % 28;
            const QString date = i % 3 == 0 ? QStringLiteral("%1 %2  %3").arg(QLatin1String(month)).arg(day, 2).arg(2000 + i % 25)
                                            : QStringLiteral("%1 %2 %3:%4").arg(QLatin1String(month)).arg(day, 2)
                                                  .arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
            switch (i % 10) {
            case 0:
                lines.append(QStringLiteral("drwxr-xr-x   %1 webuser  www-data     4096 %2 folder%3").arg(2 + i % 7).arg(date).arg(i));
                break;
            case 1:
                lines.append(QStringLiteral("lrwxrwxrwx   1 webuser  www-data       12 %1 link%2 -> target/%2").arg(date).arg(i));
                break;
            case 2:
                lines.append(QStringLiteral("crw-rw-rw-   1 root     tty       5,   %1 %2 tty%1").arg(i % 64).arg(date));
                break;
            default:
                lines.append(QStringLiteral("-rw-r--r--   1 webuser  www-data %1 %2 file-%3.dat")
                                 .arg(qint64(i) * 7919 % 50000000000LL, 12).arg(date).arg(i));
                break;
            }
        }
        return lines.join(u'\n').split(u'\n');
    }();
    return listing;
}

void reportMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ParseUnixByName(benchmark::State &state)
{
    const QStringList &listing = syntheticListing();
    for (auto _ : state) {
        TIdFTPListItems items;
        benchmark::DoNotOptimize(ParseListingByFormat(listing, items, QStringLiteral("Unix")));
        if (items.Count() != kLines)
            state.SkipWithError("wrong entry count");
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

void BM_DetectAndParse(benchmark::State &state)
{
    const QStringList &listing = syntheticListing();
    for (auto _ : state) {
        TIdFTPListItems items;
        QString ident;
        TIdFTPListParseClass parser = nullptr;
        benchmark::DoNotOptimize(DetectListingFormat(listing, items, ident, parser, QString(), true));
        if (ident != u"Unix")
            state.SkipWithError("not detected as Unix");
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

// The format tests alone, line by line: what detection costs when a line must be looked at.
void BM_UnixLineTest(benchmark::State &state)
{
    const QStringList &listing = syntheticListing();
    const TIdFTPListParseClass unixParser = ListParserRegistry().FindParserByIdent(QStringLiteral("Unix"));
    for (auto _ : state) {
        int claimed = 0;
        for (const QString &line : listing)
            claimed += unixParser->CheckListing(QStringList{line}, QString(), true);
        benchmark::DoNotOptimize(claimed);
    }
    state.counters["lines/s"] = benchmark::Counter(double(listing.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

} // namespace

BENCHMARK(BM_ParseUnixByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnixLineTest)->Unit(benchmark::kMillisecond);
