/*
 * Answers a Qt view's queries for the cells, alignment and titles of a remote file list from one
 * vector of rows. The rows change only as a whole, by replacement or by sorting in place, and each
 * change is wrapped in a model reset, so a view drops its indexes.
 */
#include "client/ovRemoteFileListModel.h"

#include "client/ovFileListCompare.h"

namespace {

// These numbers are also the positions in a row's Texts, so both orders must change together.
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

void TRemoteFileListModel::SortRows(int AParameter)
{
    // The selection is cleared by the reset; the browsing code selects again by name.
    beginResetModel();
    SortFileRows(FRows, AParameter);
    endResetModel();
}

int TRemoteFileListModel::rowCount(const QModelIndex &AParent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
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
    // value() gives an empty text when a row holds fewer texts than there are columns.
    if (ARole == Qt::DisplayRole)
        return FRows[size_t(AIndex.row())].Texts.value(AIndex.column());
    if (ARole == Qt::TextAlignmentRole)
        return Alignment(AIndex.column());
    return {};
}

QVariant TRemoteFileListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal)
        return {};
    // Titles use the alignment of their cells, so the size title stands on the right.
    if (ARole == Qt::TextAlignmentRole)
        return Alignment(ASection);
    if (ARole != Qt::DisplayRole)
        return {};
    return FileListColumnTitle(ASection);
}
