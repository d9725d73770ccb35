#pragma once
// The grid views of the transfer list (vtTransfer) and the queue (vtQueue): multi-select,
// full-row rows of one model each. A left click on a header sorts the model by that column
// (again on the same column: the other direction), which changes the order of service. The
// header's context menu (popTransferPanel, popQueue) shows and hides columns; the first column
// always stays.
#include "client/transfers/ovTransferViewModel.h"
#include "engine/window/ovLayoutViews.h"

#include <QList>
#include <QTreeView>

class QMenu;

class TTransferView : public QTreeView, public ILayoutColumnView
{
public:
    explicit TTransferView(TTransferViewKind AKind, QWidget *AParent = nullptr);

    TTransferViewModel &Model() const { return *FModel; }

    /// The selected rows in view order.
    QList<int> SelectedRows() const;
    /// The items of the selected rows in view order.
    QList<TTaskInfo *> SelectedItems() const;
    void SelectRow(int ARow, bool ASelected);

    /// Clicking a header: sorts by the column, flipping the direction on the sort column.
    void HeaderClick(int AColumn);
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortDirection() const { return FSortOrder; }
    /// The header menu, made anew: one checkable item per column.
    QMenu *CreateHeaderMenu(QWidget *AParent);

    // --- ILayoutColumnView ---
    int ColumnCount() const override;
    bool ColumnVisible(int AColumn) const override;
    /// The first column cannot be hidden.
    void SetColumnVisible(int AColumn, bool AVisible) override;
    int ColumnWidth(int AColumn) const override;
    void SetColumnWidth(int AColumn, int AWidth) override;
    int ColumnPosition(int AColumn) const override;
    void SetColumnPosition(int AColumn, int APosition) override;

private:
    TTransferViewModel *FModel;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
