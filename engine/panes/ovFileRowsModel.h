#pragma once
// The base of both file-list models: rows that are put in a new order keep their selection and
// current row.
#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <vector>

class TFileRowsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

protected:
    /// Puts the same rows in the order AOrder gives (place i takes the row that was at place
    /// [i]) by AMove, between the layout signals; the selection and the current row follow their
    /// rows.
    void ReorderRows(const std::function<std::vector<uint32_t>()> &AOrder,
                     const std::function<void(std::vector<uint32_t> &ASource)> &AMove);
};
