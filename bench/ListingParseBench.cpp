// Throughput of the listing parsers on a synthetic Unix listing of 200,000 lines: a named parse,
// detection followed by the parse, and detection alone; and of the other format families, each
// on a listing of its own. Reports lines per second and the process's peak resident memory.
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

// ---- Gateway, minicomputer and small-server formats ---------------------------------------
// Each listing: the format's title lines, then its sample lines repeated with a running number
// ("%1", three digits, so that fixed columns stay in place) up to 100,000 lines, parsed by ident.

namespace {

constexpr int kOlderFormatLines = 100000;

void BM_ParseOlderServerFormat(benchmark::State &state, const QString &ident, const QStringList &titles,
                               const QStringList &samples)
{
    QStringList listing = titles;
    for (int i = 0; listing.size() < kOlderFormatLines; ++i) {
        const QString &sample = samples[i % samples.size()];
        listing.append(sample.contains(u"%1") ? sample.arg(i % 1000, 3, 10, QLatin1Char('0')) : sample);
    }
    listing = listing.join(u'\n').split(u'\n');
    {
        // One untimed pass, so that the first format measured does not pay the heap's growth.
        TIdFTPListItems warmUp;
        ParseListingByFormat(listing, warmUp, ident);
    }
    for (auto _ : state) {
        TIdFTPListItems items;
        benchmark::DoNotOptimize(ParseListingByFormat(listing, items, ident));
        if (items.Count() == 0)
            state.SkipWithError("no entries");
    }
    state.counters["lines/s"] = benchmark::Counter(double(listing.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

} // namespace

BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, IEGatewayLong, QStringLiteral("IE-FTPListStyleLong"),
                  QStringList{QStringLiteral("Filename (MSGKEY) Sender Class Size Date Time")},
                  QStringList{QStringLiteral("MSG00%1._IE ACCT01 USER01 TEXT 1234 990115 123045"),
                              QStringLiteral("MSG01%1._IE ACCT02 USER02 BIN 5000000000 040229 235959")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, IEGatewayShort, QStringLiteral("IE-FTPListStyleShort"), QStringList{},
                  QStringList{QStringLiteral("MSG00%1._IE")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, IEGatewayFileName, QStringLiteral("IE-FTPListStyleFileName"), QStringList{},
                  QStringList{QStringLiteral("MSG00%1._IE \"report%1.txt\""), QStringLiteral("MSG01%1._IE plain.dat")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, IEGatewayLibrary, QStringLiteral("IE-FTPListStyleLibrary"),
                  QStringList{QStringLiteral("Access Owner Account Size Last updated Name")},
                  QStringList{QStringLiteral("-rw-r----- JSMITH ACCT01 1234 99/01/15 12:30:45 MEMBER%1")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, MPEiXListF, QStringLiteral("MPE/iX:  LISTF"),
                  QStringList{QStringLiteral("ACCOUNT=  SYS         GROUP=  PUB"),
                              QStringLiteral("FILENAME  CODE  ------------LOGICAL RECORD-----------  ----SPACE----"),
                              QStringLiteral("                  SIZE  TYP        EOF      LIMIT R/B  SECTORS #X MX")},
                  QStringList{QStringLiteral("CATAL%1   PROG    128W  FB          22         22   1       32  1  1"),
                              QStringLiteral("LONGN%1E  DATA   1,024B  VA        100       5000   1      256  2  8")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, MPEiXPosix, QStringLiteral("MPE/iX:  With POSIX"),
                  QStringList{QStringLiteral("PATH= /SYS/PUB/"),
                              QStringLiteral("CODE  ------------LOGICAL RECORD-----------  ----SPACE----  FILENAME")},
                  QStringList{QStringLiteral("        128W  FB          22         22   1       32  1  1  CATALOG%1"),
                              QStringLiteral("          1W  FB           1          1   1       16  1  1  SUBDIR%1/")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, TandemGuardian, QStringLiteral("Tandem NonStop Guardian"),
                  QStringList{QStringLiteral("File         Code             EOF  Last Modification    Owner  RWEP")},
                  QStringList{QStringLiteral("ALV%1         101             1   28-Aug-98 10:41:51  255,255 \"oooo\"")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, UnisysClearPath, QStringLiteral("Unisys Clearpath"),
                  QStringList{QStringLiteral("Report for: (UC)ACCT ON DISK")},
                  QStringList{QStringLiteral("DATA/J%1       DATA       1234  01/15/99  12:30"),
                              QStringLiteral("VERY/LONG/NAME/THAT/DOES/NOT/FIT%1"),
                              QStringLiteral("               SEQDATA    5678  12/31/98  23:59:59")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, BullGCOS7, QStringLiteral("Bull GCOS7"), QStringList{},
                  QStringList{QStringLiteral("d d        512    1     JSMITH           Jan 05, 1999 SUBDIR%1"),
                              QStringLiteral("- s      20480   40     OPERATOR         Dec 31, 2025 DATA.FILE%1")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, BullGCOS8, QStringLiteral("Bull GCOS8"), QStringList{},
                  QStringList{QStringLiteral("- rwx r-x r--        1234 01/15/99 12:30:00  JSMITH        REPORT%1"),
                              QStringLiteral("d rwx r-x r-x           0 02/28/01           OPERATOR      CATALOG%1")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, TOPS20, QStringLiteral("TOPS20"),
                  QStringList{QStringLiteral("PS:<ANONYMOUS>")},
                  QStringList{QStringLiteral("README%1.TXT.1"),
                              QStringLiteral("<ANONYMOUS>R%1.TXT.1;P777752;ANON,2,5-Jan-99 12:00:00,6-Jan-99 13:30:00")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, TSXPlus, QStringLiteral("TSX+"), QStringList{},
                  QStringList{QStringLiteral("readme%1.txt 12 games%1.dsk 200 notes%1.doc 3"),
                              QStringLiteral("Directory [DK:] / 3 Files, 215 Blocks")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, CiscoIOS, QStringLiteral("Cisco IOS"), QStringList{},
                  QStringList{QStringLiteral("c2600-i-mz.122-8.T5-%1.bin")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, KA9Q, QStringLiteral("KA9Q"), QStringList{},
                  QStringList{QStringLiteral("SUB%1/          12:00  1/15/99  FILE%1.TXT     1,024 12:30  1/15/99"),
                              QStringLiteral("FILE%1.DAT       512 09:05 12/31/98")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, MicrowareOS9, QStringLiteral("MicroWare OS-9"),
                  QStringList{QStringLiteral("                            Directory of . 12:36:25"),
                              QStringLiteral(" Owner    Last modified  Attributes Sector Bytecount Name")},
                  QStringList{QStringLiteral("   0.0    99/03/29 1510  d-ewrewr      A80       480 CMDS%1"),
                              QStringLiteral("   0.0    98/07/28 1305  ------wr      C36      1024 startup%1")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, MusicSP, QStringLiteral("MUSIC/SP"),
                  QStringList{QStringLiteral("File name           RlenRf  Size   Read   Write    By     Attrbs #Recs")},
                  QStringList{QStringLiteral("SAMPLE%1.TEXT      80FB       2  15Jan99  14Jan99 09:30 JSMITH  PUB     12"),
                              QStringLiteral("PROJ%1\\            <DIR>      0  15Jan99  14Jan99 09:30 JSMITH          3")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, ConnectExpressOS390, QStringLiteral("Connect:Express for OS/390"),
                  QStringList{}, QStringList{QStringLiteral(" D  12  PART  FB  80  27920  MY.DATA.SET%1")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, SuperTCP, QStringLiteral("SuperTCP"), QStringList{},
                  QStringList{QStringLiteral("READ%1.TXT       1234  01/15/99  12:30 Read Me %1.txt"),
                              QStringLiteral("PROJ%1        <DIR>  11-21-94  10:17 Projects %1")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, XercomMicroRTOS, QStringLiteral("Xercom Micro RTOS"),
                  QStringList{QStringLiteral("Start    End    length File name")},
                  QStringList{QStringLiteral("1F00     1FFF      256 BOOT%1.BIN")})
    ->Unit(benchmark::kMillisecond);
