// The local pane's filter.
#include "engine/panes/ovLocalFilter.h"

#include "platform/core/DateTime.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Fills only the fields a filter case needs. The time is stored in milliseconds since the epoch,
// as in a listed row.
TLocalFileRow Row(const char *AName, qint64 ASize, const QDateTime &AModified, bool AFolder = false)
{
    TLocalFileRow row;
    row.Name = QString::fromUtf8(AName);
    row.Size = ASize;
    row.Modified = AModified.toMSecsSinceEpoch();
    row.IsFolder = AFolder;
    return row;
}

TEST(LocalFilter, Table)
{
    const QDateTime noon(QDate(2024, 6, 10), QTime(12, 0));
    // The last second of June 10, just short of the bound at the start of June 11. It tests both
    // date limits at their edge.
    const QDateTime lateEvening(QDate(2024, 6, 10), QTime(23, 59, 59));
    const TDateTime june10 = EncodeDate(2024, 6, 10), june11 = EncodeDate(2024, 6, 11);
    TFilesFilter active;
    active.Active = true;
    // Works on a copy of the active filter, so each case shows only the fields it changes and none
    // affects another.
    const auto with = [&](std::function<void(TFilesFilter &)> ASet) {
        TFilesFilter filter = active;
        ASet(filter);
        return filter;
    };
    struct TCase
    {
        const char *Name;
        TFilesFilter Filter;
        TLocalFileRow Row;
        bool Passes;
    };
    // Size bounds are inclusive: 100 passes both as lower and as upper bound, while 99 and 101
    // fail. Date bounds mean the start of the day, so "before June 10" drops noon of that day and
    // "before June 11" keeps its last second. The inactive case uses a hidden folder, which an
    // active filter would reject. The large case guards the row's size: cut to 32 bits,
    // 5,000,000,001 would become 705,032,705 and fall below the bound.
    const std::vector<TCase> cases = {
        {"inactive passes everything", with([](TFilesFilter &f) { f.Active = false; f.IncludeMask = "*.x"; f.ShowFolders = false; }), Row("a.txt", 5, noon, true), true},
        {"folder shown", active, Row("dir", 0, noon, true), true},
        {"folder hidden", with([](TFilesFilter &f) { f.ShowFolders = false; }), Row("dir", 0, noon, true), false},
        {"folder ignores masks", with([](TFilesFilter &f) { f.IncludeMask = "*.txt"; }), Row("dir", 0, noon, true), true},
        {"include matches one of the masks", with([](TFilesFilter &f) { f.IncludeMask = "*.c;*.txt"; }), Row("a.txt", 5, noon), true},
        {"include matches none", with([](TFilesFilter &f) { f.IncludeMask = "*.c;*.h"; }), Row("a.txt", 5, noon), false},
        {"exclude matches", with([](TFilesFilter &f) { f.ExcludeMask = "*.bak;*.txt"; }), Row("a.txt", 5, noon), false},
        {"exclude wins over include", with([](TFilesFilter &f) { f.IncludeMask = "*"; f.ExcludeMask = "a.*"; }), Row("a.txt", 5, noon), false},
        {"size at lower bound", with([](TFilesFilter &f) { f.BiggerThan = 100; }), Row("a", 100, noon), true},
        {"size below lower bound", with([](TFilesFilter &f) { f.BiggerThan = 100; }), Row("a", 99, noon), false},
        {"size at upper bound", with([](TFilesFilter &f) { f.LessThan = 100; }), Row("a", 100, noon), true},
        {"size above upper bound", with([](TFilesFilter &f) { f.LessThan = 100; }), Row("a", 101, noon), false},
        {"size beyond 32 bits", with([](TFilesFilter &f) { f.BiggerThan = 5'000'000'000; }), Row("a", 5'000'000'001, noon), true},
        {"modified on the after day", with([&](TFilesFilter &f) { f.ModifiedAfter = june10; }), Row("a", 1, noon), true},
        {"modified before the after day", with([&](TFilesFilter &f) { f.ModifiedAfter = june11; }), Row("a", 1, lateEvening), false},
        {"before day excludes that day", with([&](TFilesFilter &f) { f.ModifiedBefore = june10; }), Row("a", 1, noon), false},
        {"before next day includes the evening", with([&](TFilesFilter &f) { f.ModifiedBefore = june11; }), Row("a", 1, lateEvening), true},
        {"date bound 1 means none", with([](TFilesFilter &f) { f.ModifiedBefore = 1; f.ModifiedAfter = 1; }), Row("a", 1, noon), true},
    };
    for (const TCase &c : cases) {
        // Puts the case's name into a failure message, as all the cases share one check.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MatchesFilter(c.Filter, c.Row), c.Passes);
    }
}

} // namespace
