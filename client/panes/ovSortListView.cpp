#include "client/panes/ovSortListView.h"

#include "client/panes/ovFileListCompare.h"
#include "engine/window/ovLayoutViews.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>

#include <algorithm>

TSortListView::TSortListView(QWidget *AParent) : QTreeView(AParent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view draws the arrow only; the model's compare routine does the sorting.
    header()->setSortIndicatorShown(true);
    header()->setSectionsClickable(true);
}

void TSortListView::DrawSort()
{
    header()->setSortIndicator(SortColumn, SortOrder == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TSortListView::MakeSort()
{
    DrawSort();
    if (auto *rows = dynamic_cast<ISortableRows *>(model()))
        rows->SortRows(FileSortParameter(SortColumn, SortOrder));
}

void TSortListView::SortBy(int AColumn)
{
    SortOrder = SortColumn == AColumn ? -SortOrder : 1;
    SortColumn = AColumn;
    MakeSort();
}

void TSortListView::ScrollItemToTop(int AIndex)
{
    if (!model() || AIndex < 0 || AIndex >= model()->rowCount() || TopIndex() < 0)
        return;
    scrollTo(model()->index(AIndex, 0), QAbstractItemView::PositionAtTop);
}

int TSortListView::TopIndex() const
{
    return indexAt(QPoint(0, 0)).row();
}

void TSortListView::SetViewStyle(int AStyle)
{
    if (AStyle < vsIcon || AStyle > vsReport)
        return;
    FViewStyle = AStyle;
    const int extent = style()->pixelMetric(AStyle == vsIcon ? QStyle::PM_LargeIconSize : QStyle::PM_SmallIconSize);
    setIconSize(QSize(extent, extent));
    setHeaderHidden(AStyle != vsReport);
}

void TSortListView::UpdateFileViewStyle()
{
    const int style = FViewStyle;
    SetViewStyle(style == vsReport ? vsIcon : vsReport);
    SetViewStyle(style);
    DrawSort();
}

void TSortListView::SetContentColumns(const QList<int> &AColumns)
{
    FContentColumns = AColumns;
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { FitContentColumns(); });
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int AFirst, int ALast) { FitContentColumns(AFirst, ALast); });
}

int TSortListView::ContentWidth(int AColumn, int AFirstRow, int ALastRow) const
{
    // The view's own column hint lays out every row first, which a long folder pays for in
    // memory per row: a bounded number of rows is measured instead.
    constexpr int MeasuredRows = 1000;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int last = std::min({ALastRow, model()->rowCount(rootIndex()) - 1, AFirstRow + MeasuredRows - 1});
    int width = 0;
    for (int row = AFirstRow; row <= last; ++row) {
        const QModelIndex index = model()->index(row, AColumn, rootIndex());
        width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return width;
}

void TSortListView::FitContentColumns(int AFirstRow, int ALastRow)
{
    if (isHeaderHidden())
        return;
    for (int column : FContentColumns) {
        const int needed = std::max(ContentWidth(column, AFirstRow, ALastRow), header()->sectionSizeHint(column));
        if (columnWidth(column) < needed)
            setColumnWidth(column, needed);
    }
}
