#pragma once
// The rows of a remote file list. A row points at its entry in the folder's cached listing and
// keeps only the shown name: the other columns and the picture are worked out from the entry
// when painted, so a folder's listing is held once.
#include "client/panes/ovSortListView.h"
#include "engine/panes/ovFileListRows.h"
#include "engine/panes/ovFileRowsModel.h"

#include <vector>

class TRemoteFileListModel : public TFileRowsModel, public ISortableRows
{
public:
    using TFileRowsModel::TFileRowsModel;

    /// The columns: Name, Size, Date, Type, Attributes.
    static constexpr int ColumnCount = 5;

    /// Replaces the rows by the given ones.
    void SetRows(std::vector<TRemoteFileRow> ARows);
    const std::vector<TRemoteFileRow> &Rows() const { return FRows; }
    void Clear() { SetRows({}); }
    /// Replaces one row in place; the selection stays. Nothing for a row out of range.
    void SetRow(int ARow, TRemoteFileRow ARowValue);
    /// The entry behind a row; null for none or a row without one.
    const TCustomRemoteFileListItem *EntryAt(int ARow) const;

    /// The selection and the current row follow their rows.
    void SortRows(int AParameter) override;

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    /// Names can be edited in place (the edit renames on the server; the rows are not written).
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

private:
    std::vector<TRemoteFileRow> FRows;
};
