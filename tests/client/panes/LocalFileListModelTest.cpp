// The rows of the local file list made from a temporary folder.
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovFileListCompare.h"
#include "engine/panes/ovLocalFolderEntries.h"
#include "client/panes/ovSortListView.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The fixture fixes the locale, since the size and date texts are compared literally, and builds
// files with a chosen size and time. The tests feed the listing of that folder into the model and
// read it back by row.
class LocalFileListModel : public testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(Folder.isValid());
    }
    // The default locale belongs to the whole process, so it is given back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    void MakeFile(const QString &AName, qint64 ASize, const QDateTime &AModified)
    {
        QFile file(Folder.filePath(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length without writing any data, which lets a test have a file of several
        // gigabytes at no cost.
        ASSERT_TRUE(file.resize(ASize));
        // The time is set last, because changing the length would itself update the modification
        // time.
        ASSERT_TRUE(file.setFileTime(AModified, QFileDevice::FileModificationTime));
    }

    /// The folder's rows in name order, as the model holds them.
    std::vector<TLocalFileRow> Rows()
    {
        std::vector<TLocalFileRow> rows = ListLocalFolder(Folder.path());
        // Sorting makes row numbers predictable. The comparison goes by character code, so a name
        // with a leading dot comes before the letters.
        std::sort(rows.begin(), rows.end(), [](const auto &A, const auto &B) { return A.Name < B.Name; });
        return rows;
    }

    QTemporaryDir Folder;
};

TEST_F(LocalFileListModel, RowContents)
{
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    const QDateTime afternoon(QDate(2031, 12, 31), QTime(15, 4, 5));
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("sub.d")));
    MakeFile(QStringLiteral("big.txt"), 1234567, afternoon);
    MakeFile(QStringLiteral("night"), 0, midnight);
    MakeFile(QStringLiteral(".hidden"), 3, midnight);
    MakeFile(QStringLiteral("huge.iso"), 9'876'543'210, afternoon); // sparse: no disk space taken
    // A link to a folder is expected as a folder row, while a link whose target is missing is
    // still listed, as a file.
    ASSERT_TRUE(QFile::link(Folder.filePath(QStringLiteral("sub.d")), Folder.filePath(QStringLiteral("link.d"))));
    ASSERT_TRUE(QFile::link(Folder.filePath(QStringLiteral("gone")), Folder.filePath(QStringLiteral("dangling"))));
    struct TCase
    {
        // Some values switch a check off: a size of -1, an invalid date and a null text. An empty
        // text is different: it demands that the size cell of a folder is blank.
        const char *Name;
        bool IsFolder, Hidden;
        qint64 Size;
        QDateTime Modified;
        const char *SizeText, *DateText;
    };
    // In name order; folders and dangling links have times of their own.
    const TCase cases[] = {
        {".hidden", false, true, 3, midnight, "3", "3/5/24 12:00 AM"},
        {"big.txt", false, false, 1234567, afternoon, "1,234,567", "12/31/31 3:04 PM"},
        {"dangling", false, false, -1, {}, nullptr, nullptr},
        {"huge.iso", false, false, 9'876'543'210, afternoon, "9,876,543,210", "12/31/31 3:04 PM"},
        {"link.d", true, false, 0, {}, "", nullptr},
        {"night", false, false, 0, midnight, "0", "3/5/24 12:00 AM"},
        {"sub.d", true, false, 0, {}, "", nullptr},
    };
    TLocalFileListModel model;
    model.SetRows(Rows());
    // Asserted, because the loop uses the same index for the cases and the rows.
    ASSERT_EQ(model.Rows().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase &c = cases[i];
        const TLocalFileRow &row = model.Rows()[i];
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(row.Name, QString::fromUtf8(c.Name));
        EXPECT_EQ(row.IsFolder, c.IsFolder);
        EXPECT_EQ(row.Hidden, c.Hidden);
        if (c.Size >= 0) {
            EXPECT_EQ(row.Size, c.Size);
        }
        if (c.Modified.isValid()) {
            EXPECT_EQ(row.Modified, c.Modified.toMSecsSinceEpoch());
        }
        if (c.SizeText) {
            EXPECT_EQ(model.data(model.index(int(i), 1), Qt::DisplayRole).toString(), QString::fromUtf8(c.SizeText));
        }
        if (c.DateText) {
            EXPECT_EQ(model.data(model.index(int(i), 2), Qt::DisplayRole).toString(), QString::fromUtf8(c.DateText));
        }
        // The type names come from the desktop's MIME database; only their presence is ours.
        EXPECT_TRUE(row.TypeName.isNull()) << "looked up before it was shown";
        // Asking for the cell is what triggers the type lookup, so the check that the name is
        // still null has to come before it.
        const QString type = model.data(model.index(int(i), 3), Qt::DisplayRole).toString();
        EXPECT_FALSE(type.isEmpty());
        EXPECT_LE(type.size(), 80);
        if (c.IsFolder) {
            EXPECT_EQ(type, QStringLiteral("Folder"));
        }
    }
}

TEST_F(LocalFileListModel, UnreadableFolderGivesNoRows)
{
    // A folder that cannot be read gives an empty result, the same as an empty folder, and no
    // error to handle.
    EXPECT_TRUE(ListLocalFolder(Folder.filePath(QStringLiteral("missing"))).empty());
}

TEST_F(LocalFileListModel, SortByTypeLooksEveryTypeUp)
{
    const QDateTime when(QDate(2024, 1, 1), QTime(1, 0));
    for (const char *name : {"b.txt", "a.png", "c.txt", "d.png"})
        MakeFile(QString::fromUtf8(name), 1, when);
    TLocalFileListModel model;
    model.SetRows(Rows());
    // Column 3 is the type and 1 means ascending. No type cell has been shown yet, so the sort has
    // to look up the names itself; otherwise it would compare null strings.
    model.SortRows(FileSortParameter(3, 1));
    QStringList types;
    for (const TLocalFileRow &row : model.Rows())
        types << row.TypeName;
    EXPECT_FALSE(types.contains(QString()));
    QStringList sorted = types;
    std::sort(sorted.begin(), sorted.end(), [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    // Only the types are compared, so the order of two files of the same type is left open.
    EXPECT_EQ(types, sorted);
}

TEST_F(LocalFileListModel, HiddenRowsGhostedAndSizesRightAligned)
{
    TLocalFileListModel model;
    const QDateTime when(QDate(2024, 1, 1), QTime(1, 0));
    MakeFile(QStringLiteral(".dot"), 1, when);
    MakeFile(QStringLiteral("plain"), 1, when);
    model.SetRows(Rows());
    // ".dot" sorts first and is hidden, so it gets a text colour of its own. The plain row returns
    // no value, which leaves the view its default colour.
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("1"));
}

TEST_F(LocalFileListModel, SortKeepsSelectionOnItsEntries)
{
    TLocalFileListModel model;
    const QDateTime when(QDate(2024, 1, 1), QTime(1, 0));
    for (const char *name : {"c", "a", "b"})
        MakeFile(QString::fromUtf8(name), 1, when);
    std::vector<TLocalFileRow> rows = Rows();
    // The reversed order puts "c" in row 0, so the sort has to move the selected entry.
    std::reverse(rows.begin(), rows.end()); // c, b, a
    model.SetRows(std::move(rows));
    // Created after the model and thus destroyed before it, so the view never outlives what it
    // shows.
    TSortListView view;
    view.setModel(&model);
    view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.SortColumn = 0;
    view.SortOrder = 1;
    view.MakeSort();
    QStringList names;
    for (const TLocalFileRow &row : model.Rows())
        names << row.Name;
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
    const QModelIndexList selected = view.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // "c" moved from row 0 to row 2 and the selection went with it. A selection kept by row number
    // would now be on "a".
    EXPECT_EQ(selected.first().row(), 2);
}

} // namespace
