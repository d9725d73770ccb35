// Throughput of the listing parsers on a synthetic Unix listing of 200,000 and of 2,000,000
// lines: a named parse, detection followed by the parse, and detection alone; and of the other
// format families, each on a listing of its own. Reports lines per second and the process's peak
// resident memory, and for the named parse the heap bytes an entry holds; at the end, how much longer the larger Unix listing took than the smaller
// (linear cost: 10x).
#include "bench/BenchUnixListing.h"
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "ftp/listing/IdFTPListTypes.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Size of the smaller Unix case, and of the listings for detection and for the single-line test.
// main uses it as a key into unixParseSeconds(), so one registration of BM_ParseUnixByName has to
// run with this count.
constexpr int kLines = 200000;
constexpr int kManyLines = 2000000;

// A "total" line and `entries` entry lines. The lines come from splitting one text, as a
// received listing does.
const QStringList &syntheticListing(int entries)
{
    // One listing per size, built on first request and kept until exit. Inserting another size
    // into a std::map doesn't move existing values, so a reference handed out earlier stays valid.
    // The kept listings also count in the resident memory reported later.
    static std::map<int, QStringList> listings;
    QStringList &lines = listings[entries];
    // A finished listing has entries + 1 lines, so it isn't empty even for zero entries and is not
    // built twice.
    if (lines.isEmpty()) {
        lines.reserve(entries + 1);
        lines.append(QStringLiteral("total %1").arg(qint64(entries) * 8));
        for (int i = 0; i < entries; ++i)
            lines.append(syntheticEntry(i).Line);
        lines = lines.join(u'\n').split(u'\n');
    }
    return lines;
}

// What is wrong with the parse of syntheticListing(entries); empty when every entry is right.
QString wrongEntries(const TIdFTPListItems &items, int entries)
{
    // Comes before the loop: with the counts equal, items[i] stays in range for each i below
    // entries.
    if (items.Count() != entries)
        return QStringLiteral("%1 entries instead of %2").arg(items.Count()).arg(entries);
    for (int i = 0; i < entries; ++i) {
        const SyntheticEntry expected = syntheticEntry(i);
        // Yields null when the item is of another class. The decoding below is then skipped, and
        // the comparison fails at its first operand without touching the item.
        const auto *item = dynamic_cast<const TIdUnixBaseFTPListItem *>(items[i]);
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
        if (item) {
            DecodeDate(item->ModifiedDate(), year, month, day);
            DecodeTime(item->ModifiedDate(), hour, minute, second, msec);
        }
        // A negative expected Size leaves the size unchecked. A zero expected Year means that hour
        // and minute are compared in place of the year; with a nonzero Year the time of day is
        // ignored. Month and day have to match in both cases.
        const bool right = item && item->FileName() == expected.Name && item->ItemType() == expected.Type
                           && (expected.Size < 0 || item->Size() == expected.Size)
                           && item->LinkedItemName() == expected.Target && item->OwnerName() == expected.Owner
                           && month == expected.Month && day == expected.Day
                           && (expected.Year ? year == expected.Year
                                             : hour == expected.Hour && minute == expected.Minute);
        // Stops at the first mismatch. The line text goes in with the last arg(), so a percent
        // sign inside it can't be taken for a place marker.
        if (!right)
            return QStringLiteral("entry %1 is not what \"%2\" says").arg(i).arg(expected.Line);
    }
    return {};
}

void reportMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so dividing by 1024 makes MiB: 524,288 becomes 512. The value
    // is a high-water mark and doesn't fall when memory is freed.
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Bytes the heap hands out at this moment.
double heapInUse()
{
    // glibc counts blocks served by mmap in hblkhd and not in uordblks, so large allocations would
    // be missed without the sum.
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// Wall-clock seconds per parse of the named Unix case, by line count, for the ratio printed at
// the end (the case's lines/s is over wall-clock time too).
std::map<int, double> &unixParseSeconds()
{
    // Filled by BM_ParseUnixByName and read by main after the runs. A missing key means that the
    // case for that count did not run or failed its first check.
    static std::map<int, double> seconds;
    return seconds;
}

// Checks the content in an untimed pass, then times the parse with no more than a count check,
// because comparing the entries inside the loop would be timed as well. The library may call this
// function several times with growing iteration counts, and the untimed pass is repeated with each
// call.
void BM_ParseUnixByName(benchmark::State &state)
{
    const int entries = static_cast<int>(state.range(0));
    const QStringList &listing = syntheticListing(entries);
    {
        // One untimed pass, checked entry by entry, so that the first iteration does not pay
        // the heap's growth alone.
        // Also what the parsed entries hold on the heap, the listing's own lines aside.
        const double heapBefore = heapInUse();
        // Declared after the first heap reading and destroyed at the end of this block, so the
        // timed loop starts with the memory of these entries released.
        TIdFTPListItems items;
        ParseListingByFormat(listing, items, QStringLiteral("Unix"));
        // Has to be read while items is still alive. A growth of 80,000,000 bytes over 200,000
        // entries would give 400 bytes an entry.
        state.counters["entry_bytes"] = (heapInUse() - heapBefore) / entries;
        const QString wrong = wrongEntries(items, entries);
        if (!wrong.isEmpty()) {
            // Returns before the timed loop and before the time is stored, so main prints no ratio
            // for a parse that gave wrong entries.
            state.SkipWithError(qPrintable(wrong));
            return;
        }
    }
    // Taken by hand because main needs the seconds as a number after the run; it starts after the
    // untimed pass so that the pass isn't counted.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Built and destroyed within the iteration, so the time includes freeing the entries as
        // well as making them.
        TIdFTPListItems items;
        benchmark::DoNotOptimize(ParseListingByFormat(listing, items, QStringLiteral("Unix")));
        if (items.Count() != entries)
            state.SkipWithError("wrong entry count");
    }
    // Average over the iterations: 3 s for 20 of them stores 0.15. A later call for the same count
    // overwrites the value, so the last run is what main sees.
    unixParseSeconds()[entries] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                                  / double(state.iterations());
    // kIsRate divides the total by the measured time: 200,000 entries in 10 iterations taking 2 s
    // give 1,000,000 a second. The leading "total" line is not counted here.
    state.counters["lines/s"] = benchmark::Counter(double(entries) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

// Runs detection with no format given and checks both of its results, the ident it reports and the
// entries it leaves in items. The three output variables are fresh in each iteration, so nothing
// carries over from the one before.
void BM_DetectAndParse(benchmark::State &state)
{
    const QStringList &listing = syntheticListing(kLines);
    for (auto _ : state) {
        TIdFTPListItems items;
        QString ident;
        TIdFTPListParseClass parser = nullptr;
        benchmark::DoNotOptimize(DetectListingFormat(listing, items, ident, parser, QString(), true));
        if (ident != u"Unix")
            state.SkipWithError("not detected as Unix");
        else if (items.Count() != kLines)
            state.SkipWithError("wrong entry count");
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

// A remote folder of 100,000 entries as the FTP storage loads it: the received text cut into
// lines, parsed, and made into the folder's file items.
void BM_RemoteFolder(benchmark::State &state)
{
    // Differs from the two Unix sizes, so syntheticListing() builds and keeps a further listing
    // for this case.
    constexpr int kFolderEntries = 100000;
    // Built outside the loop, so joining isn't timed. The text holds 100,001 lines, the "total"
    // line included, and ends in a line break.
    const QString received = syntheticListing(kFolderEntries).join(u"\r\n") + QStringLiteral("\r\n");
    // "\r\n" has to come first among the alternatives: with "\r" ahead of it, one CRLF would be
    // cut twice and leave an empty line between two entries. Being static, the pattern is compiled
    // once.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (auto _ : state) {
        QStringList lines = received.split(lineBreak);
        // The text ends in a line break, so split() leaves an empty string at the end; this drops
        // it.
        lines.removeLast();
        TIdFTPListItems listing;
        ParseListingByFormat(lines, listing, QStringLiteral("Unix"));
        // The cast gives the null pointer a type for the constructor call; the folder is made
        // without a server. It is declared after listing and so destroyed before it.
        TFTPFileListItem folder(static_cast<TRemoteServerInfo *>(nullptr));
        TCustomRemoteFileList *children = folder.SubItems();
        children->Reserve(listing.Count());
        for (int i = 0; i < listing.Count(); ++i)
            children->Add()->Assign(*listing[i]);
        if (children->Count() != kFolderEntries)
            state.SkipWithError("wrong entry count");
    }
    state.counters["entries/s"] = benchmark::Counter(double(kFolderEntries) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

// The format tests alone, line by line: what detection costs when a line must be looked at.
void BM_UnixLineTest(benchmark::State &state)
{
    const QStringList &listing = syntheticListing(kLines);
    // Looked up once, outside the loop, so the registry search isn't part of the measured time.
    const TIdFTPListParseClass unixParser = ListParserRegistry().FindParserByIdent(QStringLiteral("Unix"));
    for (auto _ : state) {
        // Sums the test results so that the calls have a use the compiler can't drop; the number
        // itself is not checked.
        int claimed = 0;
        for (const QString &line : listing)
            claimed += unixParser->CheckListing(QStringList{line}, QString(), true);
        benchmark::DoNotOptimize(claimed);
    }
    // Uses listing.size(), which is 200,001 here, because the "total" line is tested too. Wrapping
    // each line in a list of its own is part of the measured cost.
    state.counters["lines/s"] = benchmark::Counter(double(listing.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

// ---- Format families: lines per second of a named parse ------------------------------------

// One synthetic listing of a format: its lines and how many entries they make.
struct FormatListing
{
    // Passed to ParseListingByFormat as the format's name, and put into the error message when the
    // count is wrong.
    QString Ident;
    QStringList Lines;
    // What runFamily() compares with the parsed count. It can differ from Lines.size(): 20,000
    // entries with two header lines and one footer line make 20,003 lines.
    int Entries = 0;
};

// Other numbers depend on this one: the CONNECT:Enterprise footers spell out 20000, and the
// section borders and totals in BM_FamilyStratusVOS assume it. Change them together.
constexpr int kFamilyLines = 20000;

QString twoDigits(int value)
{
    // Pads with zeros to at least two places: 7 gives "07". Longer numbers aren't cut, so callers
    // keep the value below 100.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// kFamilyLines entry lines made by entryLine(i), between the given header and footer lines.
template <class LineOf>
FormatListing makeListing(const QString &ident, const QStringList &header, LineOf entryLine,
                          const QStringList &footer = {})
{
    // Sets the expected count beforehand, so entryLine has to return exactly one entry's line per
    // call, and the header and footer lines must make no entries.
    FormatListing listing{ident, header, kFamilyLines};
    for (int i = 0; i < kFamilyLines; ++i)
        listing.Lines.append(entryLine(i));
    listing.Lines += footer;
    return listing;
}

qint64 sizeOf(int i)
{
    // Widened to 64 bits before the multiplication, which would overflow a 32-bit int from i =
    // 271,182 on. With 20,000 lines the largest size is 158,372,081, so the modulus doesn't take
    // effect; i = 3 gives 23,757.
    return qint64(i) * 7919 % 50000000000LL;
}

// Parses every listing of a family by name per iteration; the rate counts all their lines.
void runFamily(benchmark::State &state, const std::vector<FormatListing> &family)
{
    // Header and footer lines are counted too, since the parser has to read them: the five
    // listings of BM_FamilyOtherPC come to 100,001 lines.
    double lines = 0;
    for (const FormatListing &listing : family)
        lines += listing.Lines.size();
    for (auto _ : state) {
        for (const FormatListing &listing : family) {
            // A new container per listing, so the count below belongs to this format alone.
            TIdFTPListItems items;
            benchmark::DoNotOptimize(ParseListingByFormat(listing.Lines, items, listing.Ident));
            if (items.Count() != listing.Entries)
                state.SkipWithError(qPrintable(QStringLiteral("wrong entry count for ") + listing.Ident));
        }
    }
    state.counters["lines/s"] = benchmark::Counter(lines * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

// OS/2, NetManage Chameleon/Newt, Distinct TCP/IP.
void BM_FamilyDOSAttributes(benchmark::State &state)
{
    // Static, because the library can call the function repeatedly; the lines are made once, at
    // the first call, and outside the timed loop.
    static const std::vector<FormatListing> family = {
        makeListing(u"OS/2"_qs, {}, [](int i) {
            // Days run from 1 to 28, so the date exists in whichever month it falls: i = 13 gives
            // "02-14-97   13:13".
            const QString date = QStringLiteral("%1-%2-97   %3:%4")
                                     .arg(twoDigits(1 + i % 12), twoDigits(1 + i % 28), twoDigits(i % 24), twoDigits(i % 60));
            // Each fifth line is a directory, 4,000 of the 20,000. The size is right-aligned in 18
            // places, so the columns after it stay where they are.
            return i % 5 == 0 ? QStringLiteral("%1           DIR   %2  DIR%3").arg(0, 18).arg(date).arg(i)
                              : QStringLiteral("%1      A          %2  FILE%3.TXT").arg(sizeOf(i), 18).arg(date).arg(i);
        }),
        makeListing(u"NetManage Chameleon/Newt"_qs, {}, [](int i) {
            const QString size = i % 5 == 0 ? QStringLiteral("<DIR>") : QString::number(sizeOf(i));
            // The day is padded with a space to two places: i = 5 gives "NAME5.DAT  <DIR>  Jan  6
            // 1995 05:05   RA".
            return QStringLiteral("NAME%1.DAT  %2  Jan %3 1995 %4:%5   RA").arg(i).arg(size).arg(1 + i % 28, 2)
                .arg(twoDigits(i % 24), twoDigits(i % 60));
        }),
        makeListing(u"Distinct TCP/IP"_qs, {}, [](int i) {
            // Directories carry a number in the size column here as well; the first column is what
            // sets them apart from files.
            return QStringLiteral("%1 %2 Mar %3 %4:%5 file%6.txt").arg(i % 5 == 0 ? u"d----"_qs : u"-wash"_qs)
                .arg(sizeOf(i), 10).arg(1 + i % 28, 2).arg(twoDigits(i % 24), twoDigits(i % 60)).arg(i);
        }),
    };
    runFamily(state, family);
}

// NCSA for MS-DOS, NCSA for MACOS, PC-NFSD, PC/TCP, WinQVT/NET.
void BM_FamilyOtherPC(benchmark::State &state)
{
    static const std::vector<FormatListing> family = {
        makeListing(u"NCSA for MS-DOS (CU/TCP)"_qs, {}, [](int i) {
            const QString size = i % 5 == 0 ? QStringLiteral("<DIR>") : QString::number(sizeOf(i));
            return QStringLiteral("FILE%1.TXT  %2  %3-%4-98  %5:%6").arg(i).arg(size, 12).arg(twoDigits(1 + i % 12))
                .arg(twoDigits(1 + i % 28), twoDigits(i % 24), twoDigits(i % 60));
        }, {u"1234567 Bytes Available"_qs}),
        makeListing(u"NCSA for MACOS"_qs, {}, [](int i) {
            // This format's lines hold nothing but a name, with a space in it. A folder differs
            // from a document by its trailing slash.
            return i % 5 == 0 ? QStringLiteral("Folder %1/").arg(i) : QStringLiteral("Document %1").arg(i);
        }),
        makeListing(u"PC-NFSD"_qs, {}, [](int i) {
            // Puts commas between the thousands, 7919 becoming "7,919". The locale is named
            // outright so that the machine's own settings don't change the lines.
            const QString size = i % 5 == 0 ? QStringLiteral("<dir>") : QLocale(QLocale::English, QLocale::UnitedStates).toString(sizeOf(i));
            // A 12-hour clock with a "p" suffix, hence hours from 1 to 12: i = 13 gives "02:13p".
            // Base name and extension are separate columns, and five digits keep the name's width
            // constant up to 19,999.
            return QStringLiteral("FILE%1  TXT  %2  %3-%4-98  %5:%6p").arg(i, 5, 10, QLatin1Char('0')).arg(size, 14)
                .arg(twoDigits(1 + i % 12), twoDigits(1 + i % 28), twoDigits(1 + i % 12), twoDigits(i % 60));
        }),
        makeListing(u"PC/TCP ftpsrv.exe"_qs, {}, [](int i) {
            const QString size = i % 5 == 0 ? QStringLiteral("<dir>") : QString::number(sizeOf(i));
            // The negative width pads the name on the right to 22 places. No blank follows it in
            // the pattern, so this padding is what separates the name from "Fri".
            return QStringLiteral("%1 %2Fri Jan %3 %4:%5:00 2004").arg(size, 10).arg(QStringLiteral("F%1.TXT").arg(i), -22)
                .arg(1 + i % 28, 2).arg(twoDigits(i % 24), twoDigits(i % 60));
        }),
        makeListing(u"WinQVT/NET"_qs, {}, [](int i) {
            const QString name = i % 5 == 0 ? QStringLiteral("D%1/").arg(i) : QStringLiteral("F%1.TXT").arg(i);
            // Name and size touch in the pattern; their widths of 13 and 20 keep them apart. The
            // longest name, "F19999.TXT", takes 10 places.
            return QStringLiteral("%1%2  %3-%4-1998 %5:%6").arg(name, -13).arg(sizeOf(i), 20).arg(twoDigits(1 + i % 12))
                .arg(twoDigits(1 + i % 28), twoDigits(i % 24), twoDigits(i % 60));
        }),
    };
    runFamily(state, family);
}

// EPLF, Wind River VxWorks, WfFTP.
void BM_FamilyEPLFVxWorksWfFTP(benchmark::State &state)
{
    static const std::vector<FormatListing> family = {
        makeListing(u"EPLF"_qs, {}, [](int i) {
            // One arg(i) fills both places marked %1, the one after "+i" and the name. A real tab
            // stands before the name: i = 5 gives "+i5,m1074256205,/," then the tab and "dir5".
            return i % 5 == 0 ? QStringLiteral("+i%1,m%2,/,\tdir%1").arg(i).arg(1074256200 + i)
                              : QStringLiteral("+i%1,m%2,r,s%3,up644,\tfile%1").arg(i).arg(1074256200 + i).arg(sizeOf(i));
        }),
        makeListing(u"Wind River VxWorks"_qs, {u"  size          date       time       name"_qs, u"--------       ------     ------    --------"_qs},
                    [](int i) {
                        // The directory mark follows the name in this format. For files an empty
                        // string replaces %6, so that the marker itself doesn't stay in the line.
                        return QStringLiteral("%1    JAN-%2-2004  %3:%4:00   file%5%6").arg(sizeOf(i), 10)
                            .arg(twoDigits(1 + i % 28), twoDigits(i % 24), twoDigits(i % 60)).arg(i)
                            .arg(i % 5 == 0 ? u"   <DIR>"_qs : QString());
                    },
                    {u"value = 0 = 0x0"_qs}),
        makeListing(u"WfFTP"_qs, {u" Volume - drive C: is SYSTEM"_qs, u" Directory of C:\\FTP"_qs, u""_qs,
                                  u"File Name    Size    Date     Day Time"_qs},
                    [](int i) {
                        return QStringLiteral("%1  %2  %3-%4-04 Fri %5:%6").arg(QStringLiteral("F%1.TXT").arg(i), -12).arg(sizeOf(i), 12)
                            .arg(twoDigits(1 + i % 12), twoDigits(1 + i % 28), twoDigits(i % 24), twoDigits(i % 60));
                    },
                    {u"        1234 bytes - Total size"_qs}),
    };
    runFamily(state, family);
}

// The three CONNECT:Enterprise for UNIX lists.
void BM_FamilyConnectEnterprise(benchmark::State &state)
{
    static const std::vector<FormatListing> family = {
        makeListing(u"CONNECT:Enterprise for UNIX"_qs, {}, [](int i) {
            // The file name reuses %1 and so repeats every 50 lines: i = 51 gives "mailbox1" and
            // "file1.dat" just as i = 1 does. The expected 20,000 entries are reached only if
            // repeated names stay separate.
            return QStringLiteral("-ART------TCP A mailbox%1  %2 Jan %3 %4:%5 file%1.dat").arg(i % 50).arg(sizeOf(i), 12)
                .arg(1 + i % 28).arg(twoDigits(i % 24), twoDigits(i % 60));
        }, {u"Total number of batches listed: 20000"_qs}),
        makeListing(u"CONNECT:Enterprise for UNIX$$"_qs, {}, [](int i) {
            // Day, hour and minute are run together with fixed widths: i = 51 gives
            // "+040124-0651". The hour goes from 01 to 23 and is never 00.
            return QStringLiteral("mailbox%1  -  %2 <file%3.dat>+0401%4-%5%6 -ART------TCP BIN").arg(i % 50).arg(sizeOf(i), 12)
                .arg(i).arg(twoDigits(1 + i % 28), twoDigits(1 + i % 23), twoDigits(i % 60));
        }, {u"Total number of batches listed: 20000"_qs}),
        makeListing(u"CONNECT:Enterprise for UNIX ROOT"_qs, {}, [](int i) {
            return QStringLiteral("d   -   -   -  -  -  -  - mailbox%1").arg(i);
        }, {u"Total number of Mailboxes = 20000"_qs}),
    };
    runFamily(state, family);
}

// Stratus VOS: a file section, a directory section and links, some continued.
void BM_FamilyStratusVOS(benchmark::State &state)
{
    // Built by hand, not with makeListing(), because section titles stand between the entries and
    // some links take two lines. It comes to 20,008 lines and 19,000 entries.
    static const std::vector<FormatListing> family = [] {
        // Entries starts at 0 and is counted along, as the number of passes through the loop is
        // smaller than kFamilyLines.
        FormatListing listing{u"Stratus VOS"_qs, {u"Files: 12000  Blocks: 99999"_qs, u""_qs}, 0};
        for (int i = 0; i < kFamilyLines; ++i) {
            const QString stamp = QStringLiteral("04-%1-%2 %3:%4:00").arg(twoDigits(1 + i % 12), twoDigits(1 + i % 28))
                                      .arg(twoDigits(i % 24), twoDigits(i % 60));
            // The section title has to go in before the first entry of its section, so both title
            // tests stand ahead of the appends.
            if (i == 12000)
                listing.Lines += {u""_qs, u"Dirs: 4000"_qs, u""_qs};
            if (i == 16000)
                listing.Lines += {u""_qs, u"Links: 3000"_qs, u""_qs};
            if (i < 12000) {
                // The number column cycles below 9000, so it fits its six places; the name keeps
                // the full i and stays unique.
                listing.Lines.append(QStringLiteral(" w %1  seq  %2  file%3.txt").arg(i % 9000, 6).arg(stamp).arg(i));
            } else if (i < 16000) {
                listing.Lines.append(QStringLiteral(" m %1  %2  dir%3").arg(i % 900, 6).arg(stamp).arg(i));
            } else if (i % 4 == 0) {
                // A link whose target follows on a second line starting with "+". Of four values
                // of i this one uses two, so four lines make three links, and the 4,000 values
                // from 16000 on give the 3000 that the title states.
                listing.Lines.append(QStringLiteral("%1  link%2 ->").arg(stamp).arg(i));
                listing.Lines.append(QStringLiteral("+%sys#m1>system>target%1").arg(i));
                // The continuation line takes the place of the next value of i, which keeps the
                // section at 4,000 lines. The skipped value is odd, so no wrapped link is lost.
                ++i;
            } else {
                // "%sys" survives arg() because a place marker needs a digit after the percent
                // sign.
                listing.Lines.append(QStringLiteral("%1  link%2 -> %sys#m1>target%2").arg(stamp).arg(i));
            }
            // Once per pass, so a link written on two lines counts as one entry.
            ++listing.Entries;
        }
        return std::vector<FormatListing>{listing};
    }();
    runFamily(state, family);
}

} // namespace

// The Arg value reaches the function as state.range(0). UseRealTime bases the library's rate on
// wall-clock time, the same clock that fills unixParseSeconds().
BENCHMARK(BM_ParseUnixByName)->Arg(kLines)->ArgName("lines")->UseRealTime()->Unit(benchmark::kMillisecond);
// Without UseRealTime the rate is over CPU time, so it isn't directly comparable with the
// wall-clock rate of BM_ParseUnixByName.
BENCHMARK(BM_DetectAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteFolder)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnixLineTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyDOSAttributes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyOtherPC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyEPLFVxWorksWfFTP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyConnectEnterprise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FamilyStratusVOS)->Unit(benchmark::kMillisecond);

// ---- Gateway, minicomputer and small-server formats ---------------------------------------
// Each listing: the format's title lines, then its sample lines repeated with a running number
// ("%1", three digits, so that fixed columns stay in place) up to 100,000 lines, parsed by ident.

namespace {

// The total of title and sample lines, not of entries.
constexpr int kOlderFormatLines = 100000;

// Shared body of the cases registered below, which differ in ident, titles and samples. samples
// must hold at least one line, as its size is used as a divisor.
void BM_ParseOlderServerFormat(benchmark::State &state, const QString &ident, const QStringList &titles,
                               const QStringList &samples)
{
    QStringList listing = titles;
    for (int i = 0; listing.size() < kOlderFormatLines; ++i) {
        const QString &sample = samples[i % samples.size()];
        // Lines without the marker are taken as they are, since arg() would print a warning for
        // them. The number wraps after 999, so i = 1007 gives "007" and names come back.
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
        // Checks just for an empty result: the number of entries per line differs between the
        // formats, some lines holding several and some none.
        if (items.Count() == 0)
            state.SkipWithError("no entries");
    }
    state.counters["lines/s"] = benchmark::Counter(double(listing.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportMemory(state);
}

} // namespace

// The second argument becomes part of the case's name, and those after it are passed on to the
// function. One sample has a size beyond 32 bits.
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, IEGatewayLong, QStringLiteral("IE-FTPListStyleLong"),
                  QStringList{QStringLiteral("Filename (MSGKEY) Sender Class Size Date Time")},
                  QStringList{QStringLiteral("MSG00%1._IE ACCT01 USER01 TEXT 1234 990115 123045"),
                              QStringLiteral("MSG01%1._IE ACCT02 USER02 BIN 5000000000 040229 235959")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, IEGatewayShort, QStringLiteral("IE-FTPListStyleShort"), QStringList{},
                  QStringList{QStringLiteral("MSG00%1._IE")})
    ->Unit(benchmark::kMillisecond);
// The samples alternate between a quoted and an unquoted second name, so both forms are parsed in
// equal shares.
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, IEGatewayFileName, QStringLiteral("IE-FTPListStyleFileName"), QStringList{},
                  QStringList{QStringLiteral("MSG00%1._IE \"report%1.txt\""), QStringLiteral("MSG01%1._IE plain.dat")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, IEGatewayLibrary, QStringLiteral("IE-FTPListStyleLibrary"),
                  QStringList{QStringLiteral("Access Owner Account Size Last updated Name")},
                  QStringList{QStringLiteral("-rw-r----- JSMITH ACCT01 1234 99/01/15 12:30:45 MEMBER%1")})
    ->Unit(benchmark::kMillisecond);
// The two blanks after the colon belong to the ident. The second sample covers a number with a
// thousands comma.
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
// The second and third samples are one file whose long name stands on a line of its own, so their
// order matters. With one title line, 99,999 lines remain, exactly 33,333 rounds of three, and the
// listing doesn't end in the middle of a pair.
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
// The second sample leaves the time column blank, so a date without a time is covered.
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, BullGCOS8, QStringLiteral("Bull GCOS8"), QStringList{},
                  QStringList{QStringLiteral("- rwx r-x r--        1234 01/15/99 12:30:00  JSMITH        REPORT%1"),
                              QStringLiteral("d rwx r-x r-x           0 02/28/01           OPERATOR      CATALOG%1")})
    ->Unit(benchmark::kMillisecond);
// One sample is a bare name, the other a full path followed by attributes and dates.
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, TOPS20, QStringLiteral("TOPS20"),
                  QStringList{QStringLiteral("PS:<ANONYMOUS>")},
                  QStringList{QStringLiteral("README%1.TXT.1"),
                              QStringLiteral("<ANONYMOUS>R%1.TXT.1;P777752;ANON,2,5-Jan-99 12:00:00,6-Jan-99 13:30:00")})
    ->Unit(benchmark::kMillisecond);
// Three files share a line, and the line after it is a summary without any: 12 + 200 + 3 gives its
// 215 blocks.
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, TSXPlus, QStringLiteral("TSX+"), QStringList{},
                  QStringList{QStringLiteral("readme%1.txt 12 games%1.dsk 200 notes%1.doc 3"),
                              QStringLiteral("Directory [DK:] / 3 Files, 215 Blocks")})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, CiscoIOS, QStringLiteral("Cisco IOS"), QStringList{},
                  QStringList{QStringLiteral("c2600-i-mz.122-8.T5-%1.bin")})
    ->Unit(benchmark::kMillisecond);
// The first sample puts two entries side by side on one line, the second holds one.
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
// The doubled backslash is C++ escaping; the line itself has a single one at the end of the
// directory's name.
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
// The addresses are hexadecimal and the end is inclusive: 1F00 to 1FFF makes the 256 in the length
// column.
BENCHMARK_CAPTURE(BM_ParseOlderServerFormat, XercomMicroRTOS, QStringLiteral("Xercom Micro RTOS"),
                  QStringList{QStringLiteral("Start    End    length File name")},
                  QStringList{QStringLiteral("1F00     1FFF      256 BOOT%1.BIN")})
    ->Unit(benchmark::kMillisecond);

// The large Unix listing last: the peak memory each case reports is the process's so far.
BENCHMARK(BM_ParseUnixByName)->Arg(kManyLines)->ArgName("lines")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Removes the options the library knows from argc and argv, so the check after it sees only
    // what is left over.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Read after the benchmarks have run, since they are what fills the map.
    const std::map<int, double> &seconds = unixParseSeconds();
    // Both cases have to have stored a time; a filter on the command line can leave one out, and
    // at() would then throw. For example, 1.5 s against 0.15 s prints "10.00x the time (linear:
    // 10x)".
    if (seconds.count(kLines) && seconds.count(kManyLines))
        std::printf("Unix listing, %d lines against %d: %.2fx the time (linear: %.0fx)\n", kManyLines, kLines,
                    seconds.at(kManyLines) / seconds.at(kLines), double(kManyLines) / kLines);
    benchmark::Shutdown();
    return 0;
}
