// The size and date columns of a file list widen to their texts from a bounded number of rows:
// the first rows of new contents and the rows inserted, however long the list.
#include "client/panes/ovSortListView.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Two columns: an empty one and the texts.
class TTextRows : public QAbstractTableModel
{
public:
    void SetTexts(std::vector<QString> ATexts)
    {
        beginResetModel();
        FTexts = std::move(ATexts);
        endResetModel();
    }
    void Append(const QString &AText)
    {
        beginInsertRows(QModelIndex(), rowCount(), rowCount());
        FTexts.push_back(AText);
        endInsertRows();
    }
    int rowCount(const QModelIndex &AParent = QModelIndex()) const override
    {
        return AParent.isValid() ? 0 : int(FTexts.size());
    }
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override { return AParent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        if (ARole != Qt::DisplayRole || AIndex.column() != 1)
            return {};
        return FTexts[size_t(AIndex.row())];
    }

private:
    std::vector<QString> FTexts;
};

constexpr int kManyRows = 200000;

TEST(SortListViewColumns, FitTheLongTextOfTheFirstRowsAndOfInsertedRows)
{
    TSortListView list;
    TTextRows rows;
    list.setModel(&rows);
    list.SetContentColumns({1});
    const QString longText = QString(120, u'8');
    const int longWidth = list.fontMetrics().horizontalAdvance(longText);

    std::vector<QString> texts(kManyRows, QStringLiteral("1"));
    texts[3] = longText;
    rows.SetTexts(texts);
    EXPECT_GE(list.columnWidth(1), longWidth);

    const QString longerText = longText + longText;
    rows.SetTexts(std::vector<QString>(kManyRows, QStringLiteral("1")));
    rows.Append(longerText);
    EXPECT_GE(list.columnWidth(1), list.fontMetrics().horizontalAdvance(longerText));
}

TEST(SortListViewColumns, NeverNarrow)
{
    TSortListView list;
    TTextRows rows;
    list.setModel(&rows);
    list.SetContentColumns({1});
    rows.SetTexts({QString(60, u'8')});
    const int wide = list.columnWidth(1);
    rows.SetTexts({QStringLiteral("1")});
    EXPECT_EQ(list.columnWidth(1), wide);
}

} // namespace
