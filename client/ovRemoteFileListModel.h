#pragma once
// The rows of a remote file list: the shown texts of the entries of one remote folder, each with
// the entry behind it, sorted by the list's compare routine. The pane's browsing fills it.
#include "client/ovFileListRows.h"
#include "client/ovSortListView.h"

#include <QAbstractTableModel>

#include <vector>

class TRemoteFileListModel : public QAbstractTableModel, public ISortableRows
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// The columns: Name, Size, Date, Type, Attributes.
    static constexpr int ColumnCount = 5;

    /// Replaces the rows by the given ones.
    void SetRows(std::vector<TRemoteFileRow> ARows);
    const std::vector<TRemoteFileRow> &Rows() const { return FRows; }
    void Clear() { SetRows({}); }

    void SortRows(int AParameter) override;

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

private:
    std::vector<TRemoteFileRow> FRows;
};
