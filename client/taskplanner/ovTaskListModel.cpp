/*
 * Holds the rows behind the task list and tells the views when they change. The texts come ready
 * in each row, so data only picks one by column, with a picture for column 0. Removing and sorting
 * shift the row numbers, so a row is found again by its task id, which SortRows does too.
 */
#include "client/taskplanner/ovTaskListModel.h"

#include "engine/globals/ovServices.h"
#include "engine/ui/ovImageList.h"

#include <algorithm>
#include <cstdlib>

TTaskListModel::TTaskListModel(QObject *AParent) : QAbstractTableModel(AParent)
{
}

int TTaskListModel::rowCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : int(FRows.size());
}

int TTaskListModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : TaskListColumnCount;
}

QVariant TTaskListModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid() || AIndex.row() >= rowCount())
        return QVariant();
    const TTaskRow &row = Row(AIndex.row());
    if (ARole == Qt::DisplayRole)
        return row.Texts.value(AIndex.column());
    if (ARole == Qt::DecorationRole && AIndex.column() == 0 && FImages && FImages->SmallImages())
        return FImages->SmallImages()->Icons.value(row.Image);
    return QVariant();
}

QVariant TTaskListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
        return TaskListCaptions().value(ASection);
    return QVariant();
}

void TTaskListModel::SetRows(std::vector<TTaskRow> ARows)
{
    beginResetModel();
    FRows = std::move(ARows);
    endResetModel();
}

int TTaskListModel::AppendRow(TTaskRow ARow)
{
    const int index = rowCount();
    beginInsertRows(QModelIndex(), index, index);
    FRows.push_back(std::move(ARow));
    endInsertRows();
    return index;
}

void TTaskListModel::UpdateRow(int AIndex, TTaskRow ARow)
{
    // A bad index, -1 included, makes at throw before a view is told of a change.
    FRows.at(size_t(AIndex)) = std::move(ARow);
    emit dataChanged(index(AIndex, 0), index(AIndex, TaskListColumnCount - 1));
}

void TTaskListModel::RemoveRow(int AIndex)
{
    // AIndex must be an existing row; it is not checked here.
    beginRemoveRows(QModelIndex(), AIndex, AIndex);
    FRows.erase(FRows.begin() + AIndex);
    endRemoveRows();
}

int TTaskListModel::FindRow(quint32 ATaskID) const
{
    for (int i = rowCount() - 1; i >= 0; --i) {
        if (Row(i).TaskID == ATaskID)
            return i;
    }
    return -1;
}

void TTaskListModel::SortRows(int AParameter)
{
    // The sign gives the direction and the remainder by 16 the column: -3 sorts column 3
    // downwards, 18 sorts column 2 upwards.
    const int column = std::abs(AParameter) % 16;
    const int order = AParameter < 0 ? -1 : 1;
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Views keep selections as persistent indexes. The task ids are noted before the sort, so that
    // each index can be moved to its task's new row.
    std::vector<quint32> ids;
    for (const QModelIndex &index : before)
        ids.push_back(Row(index.row()).TaskID);
    std::stable_sort(FRows.begin(), FRows.end(), [column, order](const TTaskRow &A, const TTaskRow &B) {
        return order * CompareTaskRows(A, B, column) < 0;
    });
    QModelIndexList after;
    for (size_t i = 0; i < ids.size(); ++i)
        after << index(FindRow(ids[i]), before.at(int(i)).column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
