#pragma once
// The rows of the local file list: the entries of one folder with their shown texts, sorted by
// the list's compare routine.
#include "client/ovFileListRows.h"
#include "client/ovSortListView.h"

#include <QAbstractTableModel>
#include <QFileInfo>

#include <vector>

class TLocalFileListModel : public QAbstractTableModel, public ISortableRows
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// The row of one entry, its texts in the default locale.
    static TLocalFileRow MakeRow(const QFileInfo &AInfo);

    /// Replaces the rows by the given ones.
    void SetRows(std::vector<TLocalFileRow> ARows);
    const std::vector<TLocalFileRow> &Rows() const { return FRows; }

    void SortRows(int AParameter) override;

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

private:
    std::vector<TLocalFileRow> FRows;
};
