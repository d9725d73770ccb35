#include "client/panes/ovRemoteFileListModel.h"

#include "client/panes/ovFileListCompare.h"
#include "client/panes/ovRemoteListItem.h"

namespace {

enum TColumn { ColName, ColSize, ColDate, ColType, ColAttributes };

QVariant Alignment(int AColumn)
{
    if (AColumn == ColSize)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (AColumn == ColAttributes)
        return int(Qt::AlignCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

void TRemoteFileListModel::SetRows(std::vector<TRemoteFileRow> ARows)
{
    beginResetModel();
    FRows = std::move(ARows);
    endResetModel();
}

void TRemoteFileListModel::SetRow(int ARow, TRemoteFileRow ARowValue)
{
    if (ARow < 0 || size_t(ARow) >= FRows.size())
        return;
    FRows[size_t(ARow)] = std::move(ARowValue);
    emit dataChanged(index(ARow, 0), index(ARow, ColumnCount - 1));
}

const TCustomRemoteFileListItem *TRemoteFileListModel::EntryAt(int ARow) const
{
    return ARow >= 0 && size_t(ARow) < FRows.size() ? FRows[size_t(ARow)].Entry : nullptr;
}

void TRemoteFileListModel::SortRows(int AParameter)
{
    ReorderRows([this](int ARow) { return FRows[size_t(ARow)].Caption; }, [&] { SortFileRows(FRows, AParameter); });
}

int TRemoteFileListModel::rowCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : int(FRows.size());
}

int TRemoteFileListModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : ColumnCount;
}

QVariant TRemoteFileListModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid() || size_t(AIndex.row()) >= FRows.size())
        return {};
    const TRemoteFileRow &row = FRows[size_t(AIndex.row())];
    switch (ARole) {
    case Qt::EditRole:
        return AIndex.column() == ColName ? QVariant(row.Caption) : QVariant();
    case Qt::DisplayRole:
        if (AIndex.column() == ColName)
            return row.Caption;
        return row.Entry ? RemoteListItemText(*row.Entry, AIndex.column()) : QString();
    case Qt::DecorationRole:
        return AIndex.column() == ColName && row.Entry ? QVariant(RemoteListItemIcon(*row.Entry)) : QVariant();
    case Qt::TextAlignmentRole:
        return Alignment(AIndex.column());
    default:
        return {};
    }
}

QVariant TRemoteFileListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal)
        return {};
    if (ARole == Qt::TextAlignmentRole)
        return Alignment(ASection);
    if (ARole != Qt::DisplayRole)
        return {};
    return FileListColumnTitle(ASection);
}

Qt::ItemFlags TRemoteFileListModel::flags(const QModelIndex &AIndex) const
{
    const Qt::ItemFlags flags = TFileRowsModel::flags(AIndex);
    return AIndex.isValid() && AIndex.column() == ColName ? flags | Qt::ItemIsEditable : flags;
}
