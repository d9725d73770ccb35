// The rows of the remote file list by entry kind, and the remote filter, on parsed entries.
#include "engine/panes/ovFilesFilterMatch.h"
#include "engine/panes/ovFileListRows.h"
#include "client/panes/ovFileListCompare.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovRemoteListItem.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/client/panes/RemoteListingEntries.h"
#include "tests/support/TestText.h"

#include <QLocale>
#include <QPersistentModelIndex>
#include <gtest/gtest.h>

namespace {


// Builds remote folders out of Unix listing lines and checks three users of their entries: the row
// FillRemoteListItem makes of an entry, the list model that sorts, replaces and removes rows, and
// the filter that decides whether an entry is shown. The model's rows point at entries owned by
// the folder, so each test creates the folder before the model and thereby destroys it after. The
// fixture sets a US English default locale because sizes are compared as text with comma grouping,
// and its teardown restores the state shared by the whole process.
class RemoteFileRows : public testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        // RowsByEntryKind turns this global on and does not turn it off itself. Resetting it here
        // also covers a test that an assertion ended early.
        g_DisplayNumerical = false;
    }
};

TEST_F(RemoteFileRows, RowsByEntryKind)
{
    // The order of these lines matters: ParsedFolder adds the items in parsed order, and row i of
    // the table below describes entry i. A line added or moved here needs its case at the same
    // position.
    const auto folder = ParsedFolder({
        FileLine(Q("big.iso"), 1234567),
        Q("lrwxrwxrwx   1 user  group       14 Jan 10  2024 doc -> /usr/share/doc"),
        Q("lrwxrwxrwx   1 user  group       14 Jan 10  2024 notes.txt -> ../notes.txt"),
        Q("lrwxrwxrwx   1 user  group       14 Jan 10  2024 dangling"),
        Q("brw-rw----   1 root  disk    8,   0 Jan 10  2024 sda"),
        Q("crw-rw-rw-   1 root  root    1,   3 Jan 10  2024 null"),
        Q("prw-r--r--   1 user  group        0 Jan 10  2024 pipe"),
        Q("srwxr-xr-x   1 user  group        0 Jan 10  2024 socket"),
        Q("drwxr-xr-x   2 user  group     4096 Jan 10  2024 src"),
    });
    TCustomRemoteFileList &entries = *folder->SubItems();
    // ParsedFolder returns an empty folder when the parser rejects the lines, so this has to stop
    // the test before the entries are indexed.
    ASSERT_EQ(entries.Count(), 9);
    // A link whose target nobody knows: the listing line carries none.
    entries.Items(3)->SetItemType(ditSymbolicLink);
    // Two spaces rather than no text: the bare "Link" expected below shows that a blank target
    // counts as none.
    entries.Items(3)->SetLinkPath(Q("  "));

    using I = TRemoteRowImage;
    using O = TRemoteRowOverlay;
    struct TCase
    {
        const char *Name;
        QString Size, Type;
        TRemoteRowImage Image;
        TRemoteRowOverlay Overlay;
    };
    // Only the plain file shows a size, although the listing gives 14 for the links and 4096 for
    // the folder. Among the links, doc and dangling have no extension and take the folder picture,
    // while notes.txt is drawn by its name.
    const TCase cases[] = {
        {"file", Q("1,234,567"), FileTypeName(Q("big.iso")), I::ForName, O::None},
        {"link without extension", QString(), Q("Link -> /usr/share/doc"), I::Folder, O::Link},
        {"link with extension", QString(), Q("Link -> ../notes.txt"), I::ForName, O::Link},
        {"link without target", QString(), Q("Link"), I::Folder, O::Link},
        {"block device", QString(), Q("Device"), I::PlainFile, O::Device},
        {"character device", QString(), Q("Device"), I::PlainFile, O::Device},
        {"fifo", QString(), QString(), I::None, O::None},
        {"socket", QString(), QString(), I::None, O::None},
        {"folder", QString(), Q("File folder"), I::Folder, O::None},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const TCase &c = cases[i];
        SCOPED_TRACE(c.Name);
        const TRemoteListItemView view = FillRemoteListItem(*entries.Items(i));
        EXPECT_EQ(view.Size, c.Size);
        EXPECT_EQ(view.Type, c.Type);
        EXPECT_EQ(view.Image, c.Image);
        EXPECT_EQ(view.Overlay, c.Overlay);
        EXPECT_FALSE(view.Date.isEmpty());
        // With g_DisplayNumerical off, the entry's own permission text is expected unchanged.
        EXPECT_EQ(view.Attributes, entries.Items(i)->PermissionDisplay());
    }
    // A link to a folder is shown as one.
    entries.Items(1)->SetItemType(ditSymbolicLinkDir);
    // Changing the item type does not turn the text into "File folder": a link to a folder still
    // names its target.
    EXPECT_EQ(FillRemoteListItem(*entries.Items(1)).Type, Q("Link -> /usr/share/doc"));
    EXPECT_EQ(FillRemoteListItem(*entries.Items(1)).Image, I::Folder);

    // A time of 0 shows no date; the octal form of the permissions on request.
    entries.Items(8)->SetModifiedDate(0);
    EXPECT_TRUE(FillRemoteListItem(*entries.Items(8)).Date.isEmpty());
    g_DisplayNumerical = true;
    // Each group of three letters becomes one digit with r = 4, w = 2 and x = 1: rwxr-xr-x gives
    // 755, and rw-r--r-- of entry 0 gives 644.
    EXPECT_EQ(FillRemoteListItem(*entries.Items(8)).Attributes, Q("755"));
    EXPECT_EQ(FillRemoteListItem(*entries.Items(0)).Attributes, Q("644"));
    entries.Items(0)->SetPermissionDisplay(Q("rw"));
    // "rw" is not a full permission string and has no octal form, so it is shown as it stands even
    // though the numeric display is still on.
    EXPECT_EQ(FillRemoteListItem(*entries.Items(0)).Attributes, Q("rw"));
}

TEST_F(RemoteFileRows, ModelShowsEntriesWithoutCopies)
{
    const auto folder = ParsedFolder({FileLine(Q("a.txt"), 2048), Q("drwxr-xr-x 2 u g 4096 Jan 10  2024 Ünïcødé folder")});
    TRemoteFileListModel model;
    std::vector<TRemoteFileRow> rows;
    for (int i = 0; i < folder->SubItems()->Count(); ++i) {
        const TCustomRemoteFileListItem *entry = folder->SubItems()->Items(i);
        // Copies of a QString share one buffer until one of them is changed. Passing the entry's
        // own name therefore duplicates no text, which the isSharedWith check below relies on.
        rows.push_back({entry, entry->FileName()});
    }
    model.SetRows(std::move(rows));
    ASSERT_EQ(model.rowCount(), 2);
    // The second argument of index is the column: 0 holds the name, 1 the size, 3 the type and 4
    // the permissions.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), Q("Ünïcødé folder"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), Q("2,048"));
    EXPECT_EQ(model.data(model.index(1, 3), Qt::DisplayRole).toString(), Q("File folder"));
    EXPECT_EQ(model.data(model.index(0, 4), Qt::DisplayRole).toString(), Q("-rw-r--r--"));
    // The entry's name is shared, not copied, by the row.
    EXPECT_TRUE(model.Rows()[0].Caption.isSharedWith(folder->SubItems()->Items(0)->FileName()));
    // Folders first when sorted by name ascending.
    model.SortRows(16);
    // The folder started in row 1, and "a.txt" would precede its name alphabetically, so only the
    // rule that folders come first can bring it to row 0.
    EXPECT_EQ(model.Rows()[0].Caption, Q("Ünïcødé folder"));
}

TEST_F(RemoteFileRows, KeptIndexesFollowTheirRowsWhenSorted)
{
    const auto folder = ParsedFolder({FileLine(Q("c.txt"), 3), FileLine(Q("a.txt"), 1), FileLine(Q("b.txt"), 2)});
    TRemoteFileListModel model;
    std::vector<TRemoteFileRow> rows;
    for (int i = 0; i < folder->SubItems()->Count(); ++i) {
        const TCustomRemoteFileListItem *entry = folder->SubItems()->Items(i);
        rows.push_back({entry, entry->FileName()});
    }
    model.SetRows(std::move(rows));
    // Kept on column 2 rather than 0, so that losing the column during the sort would be noticed
    // too.
    const QPersistentModelIndex first(model.index(0, 2));
    const QPersistentModelIndex last(model.index(2, 0));
    // The order c, a, b becomes a, b, c: the index on c moves from row 0 to 2 and the one on b
    // from row 2 to 1. Qt does not work this out by itself; a model that reorders its rows has to
    // update the persistent indexes.
    model.SortRows(16);
    EXPECT_EQ(first.row(), 2);
    EXPECT_EQ(first.column(), 2);
    EXPECT_EQ(model.Rows()[size_t(first.row())].Caption, Q("c.txt"));
    EXPECT_EQ(model.Rows()[size_t(last.row())].Caption, Q("b.txt"));
}

// A listing may name two entries alike: each kept index follows its own row, not the first row
// of that name.
TEST_F(RemoteFileRows, KeptIndexesFollowRowsOfTheSameName)
{
    const auto folder = ParsedFolder({FileLine(Q("twin"), 3), FileLine(Q("twin"), 1), FileLine(Q("other"), 2)});
    const TCustomRemoteFileList &entries = *folder->SubItems();
    TRemoteFileListModel model;
    model.SetEntryRows({entries.Items(0), entries.Items(1), entries.Items(2)});
    const QPersistentModelIndex larger(model.index(0, 0));
    const QPersistentModelIndex smaller(model.index(1, 0));
    model.SortRows(FileSortParameter(1, 1)); // by size: 1, 2, 3
    // The sorted sizes 1, 2, 3 belong to twin, other, twin. Looking the rows up by name would send
    // both kept indexes to row 0.
    EXPECT_EQ(smaller.row(), 0);
    EXPECT_EQ(larger.row(), 2);
    // The entry is compared because the caption "twin" would fit either row.
    EXPECT_EQ(model.Rows()[size_t(larger.row())].Entry, entries.Items(0));
}

// Rows named by their entries and rows whose shown name is their own (a row without an entry, a
// name that is not the entry's) read back the same after a sort, a row replaced and a row removed.
TEST_F(RemoteFileRows, ShownNamesSurviveSortReplaceAndRemove)
{
    const auto folder = ParsedFolder({FileLine(Q("c.txt"), 3), FileLine(Q("a.txt"), 1), FileLine(Q("b.txt"), 2)});
    const TCustomRemoteFileList &entries = *folder->SubItems();
    const TCustomRemoteFileListItem *c = entries.Items(0), *a = entries.Items(1), *b = entries.Items(2);
    struct TCase
    {
        const char *Name;
        std::vector<TRemoteFileRow> Rows;
        QStringList Sorted;                    // by name ascending
        TRemoteFileRow Replaced;               // put over row 0 after the sort
        // RemoveRow finds its row by the shown name, not by position or by the entry's name.
        QString Removed;
        QStringList Left;
    };
    // The third case shows that sorting goes by the entry's name: "shown a" would follow "c.txt"
    // as text, but its entry is a.txt and so it comes first. In the last case "a.txt" has already
    // been replaced by "renamed" when it is to be removed, so nothing matches and both rows stay.
    const TCase cases[] = {
        {"named by entries", {{c, Q("c.txt")}, {a, Q("a.txt")}, {b, Q("b.txt")}},
         {Q("a.txt"), Q("b.txt"), Q("c.txt")}, {a, Q("a.txt")}, Q("b.txt"), {Q("a.txt"), Q("c.txt")}},
        {"a row without an entry keeps its place", {{c, Q("c.txt")}, {nullptr, Q("..")}, {a, Q("a.txt")}},
         {Q("a.txt"), Q(".."), Q("c.txt")}, {b, Q("b.txt")}, Q(".."), {Q("b.txt"), Q("c.txt")}},
        {"a name of its own", {{c, Q("c.txt")}, {a, Q("shown a")}},
         {Q("shown a"), Q("c.txt")}, {a, Q("a.txt")}, Q("c.txt"), {Q("a.txt")}},
        {"a name of its own put over a row", {{c, Q("c.txt")}, {a, Q("a.txt")}},
         {Q("a.txt"), Q("c.txt")}, {b, Q("renamed")}, Q("a.txt"), {Q("renamed"), Q("c.txt")}},
    };
    const auto captions = [](const TRemoteFileListModel &AModel) {
        QStringList names;
        for (const TRemoteFileRow &row : AModel.Rows())
            names << row.Caption;
        return names;
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.Name);
        TRemoteFileListModel model;
        model.SetRows(t.Rows);
        model.SortRows(16);
        EXPECT_EQ(captions(model), t.Sorted);
        model.SetRow(0, t.Replaced);
        EXPECT_EQ(model.EntryAt(0), t.Replaced.Entry);
        EXPECT_EQ(model.CaptionAt(0), t.Replaced.Caption);
        model.RemoveRow(t.Removed);
        EXPECT_EQ(captions(model), t.Left);
        // Reads the name the way a view does, through data, while captions goes through Rows; the
        // two must agree. Left has at least one name in each case, as first() requires.
        EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), t.Left.first());
    }
}

TEST_F(RemoteFileRows, FilterTable)
{
    // The first three sizes lie on, just below and just above the bound of 100 used in the table.
    const auto folder = ParsedFolder({FileLine(Q("exact.bin"), 100), FileLine(Q("small.bin"), 99),
                                      FileLine(Q("large.bin"), 101), FileLine(Q("notes.txt"), 5000),
                                      Q("drwxr-xr-x 2 u g 4096 Jan 10  2024 src")});
    TCustomRemoteFileList &entries = *folder->SubItems();
    ASSERT_EQ(entries.Count(), 5);
    TFilesFilter active;
    active.Active = true;
    // Works on a copy of the active filter, so each case differs from it only in the fields its
    // lambda sets.
    const auto with = [&](const std::function<void(TFilesFilter &)> &ASet) {
        TFilesFilter filter = active;
        ASet(filter);
        return filter;
    };
    // The date cases are set relative to the parsed date, so they do not depend on the number the
    // parser makes of "Jan 10  2024".
    const TDateTime listed = entries.Items(0)->ModifiedDate();
    struct TCase
    {
        const char *Name;
        TFilesFilter Filter;
        // Index into the listing above: 0 to 2 are the files around 100 bytes, 3 is notes.txt and
        // 4 is the folder src.
        int Entry;
        bool Passes;
    };
    // Both size bounds are inclusive despite their names: BiggerThan = 100 lets 100 through and
    // hides 99, LessThan = 100 lets 100 through and hides 101. Masks are separated by semicolons
    // and one match is enough, so "*.c;*.txt" accepts notes.txt.
    const TCase cases[] = {
        {"exactly the lower bound is shown", with([](TFilesFilter &f) { f.BiggerThan = 100; }), 0, true},
        {"one byte less is hidden", with([](TFilesFilter &f) { f.BiggerThan = 100; }), 1, false},
        {"exactly the upper bound is shown", with([](TFilesFilter &f) { f.LessThan = 100; }), 0, true},
        {"one byte more is hidden", with([](TFilesFilter &f) { f.LessThan = 100; }), 2, false},
        {"inactive shows everything", with([](TFilesFilter &f) { f.Active = false; f.IncludeMask = Q("*.x"); f.BiggerThan = 1000000; f.ShowFolders = false; }), 1, true},
        {"inactive shows folders", with([](TFilesFilter &f) { f.Active = false; f.ShowFolders = false; }), 4, true},
        {"folders with ShowFolders", active, 4, true},
        {"folders without ShowFolders", with([](TFilesFilter &f) { f.ShowFolders = false; }), 4, false},
        {"folders ignore masks and sizes", with([](TFilesFilter &f) { f.IncludeMask = Q("*.txt"); f.BiggerThan = 1000000; }), 4, true},
        {"include mask", with([](TFilesFilter &f) { f.IncludeMask = Q("*.c;*.txt"); }), 3, true},
        {"include mask missed", with([](TFilesFilter &f) { f.IncludeMask = Q("*.c;*.txt"); }), 0, false},
        {"exclude mask", with([](TFilesFilter &f) { f.ExcludeMask = Q("*.txt"); }), 3, false},
        {"modified after the listing date", with([&](TFilesFilter &f) { f.ModifiedAfter = listed + 1; }), 0, false},
        {"modified before the listing date", with([&](TFilesFilter &f) { f.ModifiedBefore = listed - 1; }), 0, false},
        {"dates up to 1 are no bound", with([](TFilesFilter &f) { f.ModifiedAfter = 1; f.ModifiedBefore = 1; }), 0, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FilterAccepts(c.Filter, *entries.Items(c.Entry)), c.Passes);
    }
    // A link to a folder counts as a folder.
    entries.Items(3)->SetItemType(ditSymbolicLinkDir);
    // Only the type of notes.txt has changed, and that is enough for ShowFolders to hide it.
    EXPECT_FALSE(FilterAccepts(with([](TFilesFilter &f) { f.ShowFolders = false; }), *entries.Items(3)));
}

} // namespace
