// The sort orders of the file lists and the task list, and the list view that applies them.
#include "client/panes/ovFileListCompare.h"
#include "client/panes/ovSortListView.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// FileSortParameter takes the direction from the sign of the order. Its magnitude scales a base of
// 16, so any positive order, such as 2, still sorts ascending.
constexpr int Ascending = 1, Descending = -1;

// The type text is whatever follows the last dot, so "x.tar" gets "tar". A name without a dot
// becomes its own type text, which the caseless text test relies on.
TLocalFileRow File(const QString &AName, qint64 ASize = 0, qint64 AModified = 0)
{
    TLocalFileRow row;
    row.Name = AName;
    row.Size = ASize;
    row.Modified = AModified;
    row.TypeName = AName.section(QLatin1Char('.'), -1);
    return row;
}

// Size and date stay 0, so a folder differs from a file made with the same name only by IsFolder.
TLocalFileRow Folder(const QString &AName)
{
    TLocalFileRow row = File(AName);
    row.IsFolder = true;
    return row;
}

// Reduces a result to -1, 0 or 1. The compare routines promise only a sign, so tests must not
// depend on the magnitude they return.
int Sign(int AValue)
{
    return (AValue > 0) - (AValue < 0);
}

// Expected is the sign for A against B with the order already applied: 1000 against 999 in the
// size column is 1 ascending and -1 descending.
template<class TRow>
struct TCompareCase
{
    const char *Name;
    TRow A, B;
    int Column, Order, Expected;
};

// Each case both ways round: the routine must answer the opposite when the rows swap.
template<class TRow>
void ExpectCompareTable(const std::vector<TCompareCase<TRow>> &ACases, int (*ACompare)(const TRow &, const TRow &, int))
{
    // The swapped call guards what a sort needs: if A is below B, then B must be above A. An
    // expected 0 negates to 0, so a tie has to be a tie both ways.
    for (const TCompareCase<TRow> &c : ACases) {
        SCOPED_TRACE(c.Name);
        const int parameter = FileSortParameter(c.Column, c.Order);
        EXPECT_EQ(Sign(ACompare(c.A, c.B, parameter)), c.Expected);
        EXPECT_EQ(Sign(ACompare(c.B, c.A, parameter)), -c.Expected);
    }
}

TEST(FileListCompare, LocalTable)
{
    // The direction also turns the grouping round, so folders come first ascending and last
    // descending. The large values catch results squeezed into 32 bits. The sizes 5,000,000,000
    // and 4,000,000,000 would compare as 705,032,704 and 4,000,000,000 if cut to unsigned 32 bits,
    // which reverses them. The two late dates differ by 1,000,000,000,000, which becomes
    // -727,379,968 when cut to a signed int. With "ab.c" and "a.z" the base names decide, although
    // the extensions alone would order them the other way.
    const std::vector<TCompareCase<TLocalFileRow>> cases = {
        {"folder before file ascending by name", Folder("z"), File("a"), 0, Ascending, -1},
        {"folder after file descending by name", Folder("z"), File("a"), 0, Descending, 1},
        {"folder before file ascending by size", Folder("a"), File("b", 5), 1, Ascending, -1},
        {"folder after file descending by date", Folder("a"), File("b", 0, 9), 2, Descending, 1},
        {"999 before 1,000", File("a", 999), File("b", 1000), 1, Ascending, -1},
        {"1,000 after 999", File("a", 1000), File("b", 999), 1, Ascending, 1},
        {"1,000 before 999 descending", File("a", 1000), File("b", 999), 1, Descending, -1},
        {"equal sizes are equal", File("a", 7), File("b", 7), 1, Ascending, 0},
        {"equal sizes are equal descending", File("a", 7), File("b", 7), 1, Descending, 0},
        {"sizes beyond 32 bits", File("a", 5'000'000'000), File("b", 4'000'000'000), 1, Ascending, 1},
        {"earlier date first", File("a", 0, 1000), File("b", 0, 2000), 2, Ascending, -1},
        {"dates beyond 2107", File("a", 0, 5'000'000'000'000), File("b", 0, 4'000'000'000'000), 2, Ascending, 1},
        {"dates a second apart", File("a", 0, 1000), File("b", 0, 0), 2, Ascending, 1},
        {"equal dates are equal", File("a", 0, 5), File("b", 0, 5), 2, Ascending, 0},
        {"name without extension first", File("ab.c"), File("a.z"), 0, Ascending, 1},
        {"name without extension descending", File("ab.c"), File("a.z"), 0, Descending, -1},
        {"same base, extension decides", File("a.b"), File("a.c"), 0, Ascending, -1},
        {"no extension before one", File("a"), File("a.b"), 0, Ascending, -1},
        {"names without regard to case", File("B"), File("a"), 0, Ascending, 1},
        {"same name in other case is equal", File("Read.me"), File("READ.ME"), 0, Ascending, 0},
        {"type column as text", File("x.tar"), File("y.ZIP"), 3, Ascending, -1},
        {"order 2 doubles the base", File("a", 1), File("b", 2), 1, 2, -1},
    };
    ExpectCompareTable(cases, &LocalFileCompare);
}

// Names and texts order as Qt orders them without regard to case, whatever mix of ASCII and other
// characters (accents, a pair of surrogates, a character whose fold is ASCII) they hold and
// wherever the mix begins.
TEST(FileListCompare, TextOrderIsQtsCaselessOrder)
{
    // "_" and "[" lie between "Z" and "a" in ASCII, so their place against letters depends on
    // whether letters are folded to lower or upper case. "file10" and "FILE9" show that digits
    // compare as characters, not as numbers: "1" comes before "9". The null string stands for an
    // empty name.
    const QStringList texts = {QString(), u"a"_s, u"A"_s, u"_"_s, u"Z"_s, u"z"_s, u"[x"_s, u"ab"_s, u"aB"_s,
                               u"abc"_s, u"ab\u00e9"_s, u"AB\u00c9"_s, u"ab\u00e9z"_s, u"\u00e9"_s, u"\u00c9a"_s,
                               u"\u212a"_s, u"k"_s, u"Ka"_s, u"a\U0001d538"_s, u"a\U0001d552"_s, u"a\uffff"_s,
                               u"stra\u00dfe"_s, u"STRASSE"_s, u"file10"_s, u"FILE9"_s};
    // Qt itself supplies the expected sign, so no order is written down by hand. The loops below
    // cover all 625 ordered pairs of the 25 texts, including each text with itself.
    const auto qtSign = [](const QString &A, const QString &B) {
        return Sign(QString::compare(A, B, Qt::CaseInsensitive));
    };
    for (const QString &a : texts) {
        for (const QString &b : texts) {
            SCOPED_TRACE((a + u" | "_s + b).toStdString());
            // None of the texts holds a dot, so File copies the whole text into the type name. One
            // pair of rows can therefore test both the type column and the name column.
            TLocalFileRow rowA = File(a), rowB = File(b);
            EXPECT_EQ(Sign(LocalFileCompare(rowA, rowB, FileSortParameter(3, Ascending))), qtSign(a, b)) << "type texts";
            const int names = LocalFileCompare(rowA, rowB, FileSortParameter(0, Ascending));
            EXPECT_EQ(Sign(names), qtSign(a, b)) << "names without a dot compare whole";
        }
    }
}

TEST(FileListCompare, SortParameter)
{
    // The parameter is 16 times the order's magnitude plus the column, with the order's sign put
    // on the whole: 16 * 1 + 0 = 16, -(16 * 1 + 2) = -18 and 16 * 2 + 3 = 35. The base keeps
    // column 0 away from zero, so its direction is not lost.
    EXPECT_EQ(FileSortParameter(0, 1), 16);
    EXPECT_EQ(FileSortParameter(2, -1), -18);
    EXPECT_EQ(FileSortParameter(3, 2), 35);
}

// Remote entries kept alive for the rows that point at them.
struct TRemoteRows
{
    // The returned pointer stays valid while Items grows, because the vector moves its unique_ptrs
    // and not the entries they own. The permission text is the last character of the name, so
    // "x.B" carries "B" and "y.a" carries "a"; in column 4 that yields 1, where the names would
    // yield -1.
    TCustomRemoteFileListItem *Entry(const QString &AName, TIdDirItemType AType, qint64 ASize, TDateTime ADate)
    {
        auto *item = Items.emplace_back(std::make_unique<TCustomRemoteFileListItem>()).get();
        item->SetFileName(AName);
        item->SetItemType(AType);
        item->SetSize(ASize);
        item->SetModifiedDate(ADate);
        item->SetPermissionDisplay(AName.right(1));
        return item;
    }
    TRemoteFileRow Row(const QString &AName, bool AFolder = false, qint64 ASize = 0, TDateTime ADate = 0)
    {
        return {Entry(AName, AFolder ? ditDirectory : ditFile, ASize, ADate), AName};
    }
    // Owns the entries. The rows hold plain pointers, so this object must outlive each row made
    // from it.
    std::vector<std::unique_ptr<TCustomRemoteFileListItem>> Items;
};

TEST(FileListCompare, RemoteTable)
{
    TRemoteRows r;
    // A row without an entry compares equal to files and folders alike, even though a folder and a
    // file differ. Such equality does not carry over from row to row, so these rows cannot simply
    // take part in a sort.
    const TRemoteFileRow noEntry{nullptr, QStringLiteral("..")};
    const std::vector<TCompareCase<TRemoteFileRow>> cases = {
        {"folder before file ascending", r.Row("z", true), r.Row("a"), 0, Ascending, -1},
        {"folder after file descending", r.Row("z", true), r.Row("a"), 1, Descending, 1},
        {"999 before 1,000", r.Row("a", false, 999), r.Row("b", false, 1000), 1, Ascending, -1},
        {"equal sizes are equal", r.Row("a", false, 7), r.Row("b", false, 7), 1, Ascending, 0},
        {"a link's size counts as 0", {r.Entry("a", ditSymbolicLink, 50, 0), "a"}, r.Row("b", false, 1), 1, Ascending, -1},
        {"earlier date first", r.Row("a", false, 0, 1.5), r.Row("b", false, 0, 2.5), 2, Ascending, -1},
        {"equal dates are equal", r.Row("a", false, 0, 2.5), r.Row("b", false, 0, 2.5), 2, Descending, 0},
        {"name without extension first", r.Row("ab.c"), r.Row("a.z"), 0, Ascending, 1},
        {"other column as text", r.Row("x.B"), r.Row("y.a"), 4, Ascending, 1},
        {"type column by the type text", {r.Entry("a", ditSymbolicLink, 0, 0), "a"}, {r.Entry("b", ditCharDev, 0, 0), "b"}, 3, Ascending, 1},
        {"row without entry equals a file", noEntry, r.Row("a"), 0, Ascending, 0},
        {"row without entry equals a folder", noEntry, r.Row("a", true), 1, Descending, 0},
    };
    ExpectCompareTable(cases, &RemoteFileCompare);
}

TEST(FileListCompare, TaskTable)
{
    struct TCase
    {
        const char *Name;
        QStringList A, B;
        int Column, Direction, Expected;
    };
    // Each row is a list of cell texts indexed by column. Column 0 is read as a number: as text
    // "9" would come after "10", but the expected answer is -1. Text that is no number reads as 0
    // and so ties with "0".
    const std::vector<TCase> cases = {
        {"task numbers as integers", {"9"}, {"10"}, 0, 1, -1},
        {"task numbers descending", {"9"}, {"10"}, 0, -1, 1},
        {"no number counts as 0", {"x"}, {"0"}, 0, 1, 0},
        {"equal numbers", {"12"}, {"12"}, 0, 1, 0},
        {"text without regard to case", {"1", "beta"}, {"2", "Alpha"}, 1, 1, 1},
        {"schedule column as text", {"1", "", "", "", "", "Daily"}, {"2", "", "", "", "", "once"}, 5, 1, -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Sign(TaskListCompare(c.A, c.B, c.Column, c.Direction)), c.Expected);
    }
}

// Every pair in order: nothing later compares below anything earlier.
template<class TRow, class TCompare>
void ExpectSorted(const std::vector<TRow> &ARows, TCompare ACompare)
{
    // is_sorted asks whether a row is below its predecessor. Ties answer no, so rows that compare
    // equal may stand in any order.
    EXPECT_TRUE(std::is_sorted(ARows.begin(), ARows.end(), [&](const TRow &A, const TRow &B) { return ACompare(A, B) < 0; }));
}

TEST(FileListCompare, ShuffledListsSortToValidOrder)
{
    // The fixed seed keeps the shuffles repeatable, so a failure can be reproduced with the same
    // standard library.
    std::mt19937 random(7);
    std::vector<TLocalFileRow> local;
    TRemoteRows remote;
    std::vector<TRemoteFileRow> remoteRows;
    for (int i = 0; i < 10000; ++i) {
        // Few distinct values, so that many rows tie.
        const QString name = QStringLiteral("n%1.%2").arg(i % 37).arg(QChar(char16_t(u'a' + i % 3)));
        // With 37 * 3 = 111 names, 11 sizes and 13 dates over 10,000 rows, each column has long
        // runs of equal values. Every ninth row is a folder, so the grouping is exercised too.
        const qint64 size = i % 11, date = i % 13;
        local.push_back(i % 9 == 0 ? Folder(name) : File(name, size, date));
        remoteRows.push_back(i % 97 == 0 ? TRemoteFileRow{nullptr, QStringLiteral("..")}
                                         : remote.Row(name, i % 9 == 0, size, double(date)));
    }
    for (int column = 0; column < 4; ++column) {
        for (int order : {Ascending, Descending}) {
            SCOPED_TRACE(testing::Message() << "column " << column << " order " << order);
            const int parameter = FileSortParameter(column, order);
            // Shuffled again for each column and order, so that no pass starts from the order the
            // last one left.
            std::shuffle(local.begin(), local.end(), random);
            // Sorting yields only an order of row numbers; MoveRowsInto then puts the rows
            // themselves into it.
            std::vector<uint32_t> localOrder = SortedLocalRowOrder(local, parameter);
            MoveRowsInto(local, localOrder);
            ExpectSorted(local, [&](const TLocalFileRow &A, const TLocalFileRow &B) { return LocalFileCompare(A, B, parameter); });

            std::shuffle(remoteRows.begin(), remoteRows.end(), random);
            // The places of rows without an entry are noted after the shuffle and before the sort,
            // because the sort must leave those rows exactly where they are and order the others
            // around them.
            std::vector<size_t> withoutEntry;
            for (size_t i = 0; i < remoteRows.size(); ++i)
                if (!remoteRows[i].Entry)
                    withoutEntry.push_back(i);
            // One pointer per row, null included, so that positions here match those in remoteRows
            // and the resulting order can be applied to the rows.
            std::vector<const TCustomRemoteFileListItem *> entries;
            for (const TRemoteFileRow &row : remoteRows)
                entries.push_back(row.Entry);
            std::vector<uint32_t> sorted = SortedRemoteRowOrder(entries, parameter);
            MoveRowsInto(remoteRows, sorted);
            for (size_t place : withoutEntry)
                EXPECT_EQ(remoteRows[place].Entry, nullptr);
            // Rows without an entry are left out of the order check. They compare equal to both
            // neighbours and would hide two misplaced rows on either side of them.
            std::vector<TRemoteFileRow> withEntry;
            std::copy_if(remoteRows.begin(), remoteRows.end(), std::back_inserter(withEntry), [](const TRemoteFileRow &ARow) { return ARow.Entry; });
            EXPECT_EQ(withEntry.size(), remoteRows.size() - withoutEntry.size());
            ExpectSorted(withEntry, [&](const TRemoteFileRow &A, const TRemoteFileRow &B) { return RemoteFileCompare(A, B, parameter); });
        }
    }
}

// A list model that records the parameter it was sorted by.
class TRecordingModel : public QStandardItemModel, public ISortableRows
{
public:
    using QStandardItemModel::QStandardItemModel;
    // Leaves the rows alone, so the test sees exactly how often a sort was requested and with
    // which parameter.
    void SortRows(int AParameter) override { Parameters.push_back(AParameter); }
    std::vector<int> Parameters;
};

TEST(SortListView, MakeSortDrawsArrowAndSortsByColumnAndOrder)
{
    TSortListView view;
    TRecordingModel model(50, 4);
    view.setModel(&model);
    view.resize(300, 200);
    view.SortColumn = 2;
    view.SortOrder = -1;
    view.MakeSort();
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Column 2 with order -1 arrives as -(16 + 2) = -18. The single element also shows that
    // setting the model and the fields did not sort by themselves.
    EXPECT_EQ(model.Parameters, std::vector<int>{-18});

    view.SortColumn = 0;
    view.SortOrder = 1;
    view.DrawSort();
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // DrawSort moves the arrow only; the count is still 1 from the earlier MakeSort.
    EXPECT_EQ(model.Parameters.size(), 1u);
}

TEST(SortListView, ScrollItemToTop)
{
    TSortListView view;
    TRecordingModel model(200, 1);
    // 200 rows are far more than a view 200 pixels high can show, so row 40 has enough rows after
    // it to reach the top. The model takes ownership of the items.
    for (int i = 0; i < 200; ++i)
        model.setItem(i, new QStandardItem(QString::number(i)));
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    view.ScrollItemToTop(40);
    EXPECT_EQ(view.TopIndex(), 40);
    // A row outside the model, past the end or negative, leaves the scroll position as it was.
    view.ScrollItemToTop(500); // no such row
    EXPECT_EQ(view.TopIndex(), 40);
    view.ScrollItemToTop(-1);
    EXPECT_EQ(view.TopIndex(), 40);
}

} // namespace
