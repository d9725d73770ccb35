#pragma once
// The base of both file-list models: rows that are put in a new order keep their selection and
// current row, found again by their names.
#include <QAbstractTableModel>

#include <functional>

class TFileRowsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

protected:
    /// Runs AReorder, which puts the same rows in another order, between the layout signals; the
    /// selection and the current row follow the rows by ANameOf (names are unique in a folder).
    void ReorderRows(const std::function<QString(int)> &ANameOf, const std::function<void()> &AReorder);
};
