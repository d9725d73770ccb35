#pragma once
// The rows of the local file list: the entries of one folder, sorted by the list's compare
// routine. The texts of the size and date columns are made when a row is painted and its type
// name is looked up when first needed: a large folder costs only what is shown of it.
#include "client/panes/ovSortListView.h"
#include "engine/panes/ovFileListRows.h"
#include "engine/panes/ovFileRowsModel.h"


#include <vector>

class TLocalFileListModel : public TFileRowsModel, public ISortableRows
{
public:
    using TFileRowsModel::TFileRowsModel;

    /// Replaces the rows by the given ones.
    void SetRows(std::vector<TLocalFileRow> ARows);
    const std::vector<TLocalFileRow> &Rows() const { return FRows; }
    /// The type name of a row (at most 80 characters), looked up when first asked for.
    const QString &TypeName(int ARow) const;

    void SortRows(int AParameter) override;

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    /// The name column is edited in place (renaming the entry).
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

private:
    mutable std::vector<TLocalFileRow> FRows; // mutable for the type names looked up late
};
