/*
 * Sets up a flat, full-row grid on a model it creates itself, and translates between header
 * gestures, row numbers and items. A header click ends in the model's SortBy, so the rows
 * themselves are reordered rather than a sorted picture of them. The column methods speak in
 * logical columns, the numbering of the model, and leave widths, visibility and visual order to
 * the header, which holds that state. The header menu and the layout interface change visibility
 * through the same SetColumnVisible.
 */
#include "client/transfers/ovTransferView.h"

#include "engine/transfers/ovTransferTexts.h"

#include <QHeaderView>
#include <QMenu>

#include <algorithm>

TTransferView::TTransferView(TTransferViewKind AKind, QWidget *AParent)
    : QTreeView(AParent), FModel(new TTransferViewModel(AKind, this))
{
    setObjectName(AKind == TTransferViewKind::Transfer ? QStringLiteral("vtTransfer") : QStringLiteral("vtQueue"));
    setModel(FModel);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView *header = this->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    // No column is sorted at first (FSortColumn is -1), so the arrow stays hidden until
    // HeaderClick shows it.
    header->setSortIndicatorShown(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionClicked, this, [this](int ASection) { HeaderClick(ASection); });
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint &APos) {
        QMenu *menu = CreateHeaderMenu(this);
        // popup() returns at once, so the menu has to free itself on closing; otherwise each right
        // click would leave another child on the view.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(this->header()->viewport()->mapToGlobal(APos));
    });
    const int widths[] = {160, 120, 180, 200, 80, 220, 90, 50, 70, 80, 90, 100};
    // Stops at the shorter of the two counts, so a view kind with fewer columns ignores the spare
    // widths.
    for (int column = 0; column < ColumnCount() && column < int(std::size(widths)); ++column)
        setColumnWidth(column, widths[column]);
}

QList<int> TTransferView::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model gives the rows in no promised order, so they are sorted to get the
    // view's order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<TTaskInfo *> TTransferView::SelectedItems() const
{
    QList<TTaskInfo *> items;
    for (int row : SelectedRows())
        items.append(FModel->ItemAt(row));
    return items;
}

void TTransferView::SelectRow(int ARow, bool ASelected)
{
    const QModelIndex index = FModel->index(ARow, 0);
    // A row out of range gives an invalid index and changes nothing.
    if (index.isValid())
        selectionModel()->select(index, (ASelected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                            | QItemSelectionModel::Rows);
}

void TTransferView::HeaderClick(int AColumn)
{
    // Clicking column 3, 3, 5, 3 gives ascending, descending, ascending, ascending: the direction
    // of an earlier column is not remembered.
    if (AColumn == FSortColumn)
        FSortOrder = FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        FSortOrder = Qt::AscendingOrder;
    FSortColumn = AColumn;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(FSortColumn, FSortOrder);
    FModel->SortBy(FSortColumn, FSortOrder);
}

QMenu *TTransferView::CreateHeaderMenu(QWidget *AParent)
{
    auto *menu = new QMenu(AParent);
    menu->setObjectName(FModel->Kind() == TTransferViewKind::Transfer ? QStringLiteral("popTransferPanel")
                                                                      : QStringLiteral("popQueue"));
    for (int column = 0; column < ColumnCount(); ++column) {
        QAction *item = menu->addAction(FModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        item->setCheckable(true);
        item->setChecked(ColumnVisible(column));
        item->setEnabled(column != 0);
        // triggered comes only from the user choosing the item, not from setChecked.
        connect(item, &QAction::triggered, this, [this, column](bool AChecked) { SetColumnVisible(column, AChecked); });
    }
    return menu;
}

int TTransferView::ColumnCount() const
{
    return FModel->columnCount();
}

bool TTransferView::ColumnVisible(int AColumn) const
{
    return !isColumnHidden(AColumn);
}

void TTransferView::SetColumnVisible(int AColumn, bool AVisible)
{
    if (AColumn > 0 && AColumn < ColumnCount())
        setColumnHidden(AColumn, !AVisible);
}

int TTransferView::ColumnWidth(int AColumn) const
{
    return header()->sectionSize(AColumn);
}

void TTransferView::SetColumnWidth(int AColumn, int AWidth)
{
    // A hidden section reports width 0, so handing that width back leaves the column as it is.
    if (AWidth > 0)
        header()->resizeSection(AColumn, AWidth);
}

int TTransferView::ColumnPosition(int AColumn) const
{
    return header()->visualIndex(AColumn);
}

void TTransferView::SetColumnPosition(int AColumn, int APosition)
{
    // moveSection takes visual positions, so the logical column is looked up first. The sections
    // in between shift by one; setting positions from 0 upward therefore gives a whole order
    // correctly.
    if (AColumn >= 0 && AColumn < ColumnCount() && APosition >= 0 && APosition < ColumnCount())
        header()->moveSection(header()->visualIndex(AColumn), APosition);
}
