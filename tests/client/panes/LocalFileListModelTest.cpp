// The rows of the local file list made from a temporary folder.
#include "client/ovLocalFileListModel.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LocalFileListModel : public testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(Folder.isValid());
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QFileInfo MakeFile(const QString &AName, qint64 ASize, const QDateTime &AModified)
    {
        QFile file(Folder.filePath(AName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(ASize));
        EXPECT_TRUE(file.setFileTime(AModified, QFileDevice::FileModificationTime));
        file.close();
        return QFileInfo(file.fileName());
    }

    QTemporaryDir Folder;
};

TEST_F(LocalFileListModel, RowContents)
{
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    const QDateTime afternoon(QDate(2031, 12, 31), QTime(15, 4, 5));
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("sub.d")));
    struct TCase
    {
        const char *Name;
        QFileInfo Info;
        TLocalFileRow Expected;
    };
    const std::vector<TCase> cases = {
        {"large size grouped", MakeFile(QStringLiteral("big.txt"), 1234567, afternoon),
         {QStringLiteral("big.txt"), false, false, 1234567, afternoon.toMSecsSinceEpoch(), QStringLiteral("1,234,567"),
          QStringLiteral("12/31/31 3:04 PM"), {}}},
        {"midnight keeps the time", MakeFile(QStringLiteral("night"), 0, midnight),
         {QStringLiteral("night"), false, false, 0, midnight.toMSecsSinceEpoch(), QStringLiteral("0"), QStringLiteral("3/5/24 12:00 AM"), {}}},
        {"hidden file", MakeFile(QStringLiteral(".hidden"), 3, midnight),
         {QStringLiteral(".hidden"), false, true, 3, midnight.toMSecsSinceEpoch(), QStringLiteral("3"), QStringLiteral("3/5/24 12:00 AM"), {}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TLocalFileRow row = TLocalFileListModel::MakeRow(c.Info);
        EXPECT_EQ(row.Name, c.Expected.Name);
        EXPECT_EQ(row.IsFolder, c.Expected.IsFolder);
        EXPECT_EQ(row.Hidden, c.Expected.Hidden);
        EXPECT_EQ(row.Size, c.Expected.Size);
        EXPECT_EQ(row.Modified, c.Expected.Modified);
        EXPECT_EQ(row.SizeText, c.Expected.SizeText);
        EXPECT_EQ(row.DateText, c.Expected.DateText);
        // The type names come from the desktop's MIME database; only their presence is ours.
        EXPECT_FALSE(row.TypeName.isEmpty());
    }
    const TLocalFileRow folder = TLocalFileListModel::MakeRow(QFileInfo(Folder.filePath(QStringLiteral("sub.d"))));
    EXPECT_TRUE(folder.IsFolder);
    EXPECT_TRUE(folder.SizeText.isEmpty());
    EXPECT_EQ(folder.TypeName, QStringLiteral("Folder"));
}

TEST_F(LocalFileListModel, HiddenRowsGhostedAndSizesRightAligned)
{
    TLocalFileListModel model;
    const QDateTime when(QDate(2024, 1, 1), QTime(1, 0));
    model.SetRows({TLocalFileListModel::MakeRow(MakeFile(QStringLiteral(".dot"), 1, when)),
                   TLocalFileListModel::MakeRow(MakeFile(QStringLiteral("plain"), 1, when))});
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("1"));
}

TEST_F(LocalFileListModel, SortKeepsSelectionOnItsEntries)
{
    TLocalFileListModel model;
    const QDateTime when(QDate(2024, 1, 1), QTime(1, 0));
    model.SetRows({TLocalFileListModel::MakeRow(MakeFile(QStringLiteral("c"), 1, when)),
                   TLocalFileListModel::MakeRow(MakeFile(QStringLiteral("a"), 3, when)),
                   TLocalFileListModel::MakeRow(MakeFile(QStringLiteral("b"), 2, when))});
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
    EXPECT_EQ(selected.first().row(), 2);
}

} // namespace
