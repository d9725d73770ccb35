/*
 * Serves the remote file list's rows to the view from two parallel vectors: the entries, as plain
 * pointers that must stay valid as long as their rows, and the captions. Captions are stored only
 * once one has differed from its entry's file name; while FCaptions is empty, CaptionAt reads the
 * names from the entries. Each change of the rows must leave FCaptions either empty or as long as
 * FEntries.
 */
#include "client/panes/ovRemoteFileListModel.h"

#include "client/panes/ovFileListCompare.h"
#include "client/panes/ovRemoteListItem.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

namespace {

// The values are the view's column numbers. RemoteListItemText and FileListColumnTitle are given
// the same numbers, so the order here has to agree with theirs.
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

void TRemoteFileListModel::SetRows(const std::vector<TRemoteFileRow> &ARows)
{
    beginResetModel();
    FEntries.clear();
    FEntries.reserve(ARows.size());
    std::vector<QString> captions;
    captions.reserve(ARows.size());
    for (const TRemoteFileRow &row : ARows) {
        FEntries.push_back(row.Entry);
        captions.push_back(row.Caption);
    }
    KeepCaptions(std::move(captions));
    endResetModel();
}

void TRemoteFileListModel::SetEntryRows(std::vector<const TCustomRemoteFileListItem *> AEntries)
{
    beginResetModel();
    FEntries = std::move(AEntries);
    FCaptions.clear();
    endResetModel();
}

// One odd row is enough to keep all captions: for entries a, b and null with captions a, b and x,
// the third comparison fails and all three strings are stored. FEntries must be filled already,
// with one caption for each entry.
void TRemoteFileListModel::KeepCaptions(std::vector<QString> ACaptions)
{
    FCaptions.clear();
    for (size_t i = 0; i < FEntries.size(); ++i) {
        if (!FEntries[i] || FEntries[i]->FileName() != ACaptions[i]) {
            FCaptions = std::move(ACaptions);
            return;
        }
    }
}

void TRemoteFileListModel::SetRow(int ARow, const TRemoteFileRow &ARowValue)
{
    if (ARow < 0 || size_t(ARow) >= FEntries.size())
        return;
    // The first caption that differs from its file name forces all of them to be stored. They are
    // collected while the old entry is still in place: rows a, b, c with row 1 set to a null entry
    // and caption x become a, x, c.
    if (FCaptions.empty() && (!ARowValue.Entry || ARowValue.Entry->FileName() != ARowValue.Caption)) {
        std::vector<QString> captions;
        captions.reserve(FEntries.size());
        for (int row = 0; row < int(FEntries.size()); ++row)
            captions.push_back(CaptionAt(row));
        FCaptions = std::move(captions);
    }
    FEntries[size_t(ARow)] = ARowValue.Entry;
    if (!FCaptions.empty())
        FCaptions[size_t(ARow)] = ARowValue.Caption;
    emit dataChanged(index(ARow, 0), index(ARow, ColumnCount - 1));
}

// Removes the first row with exactly this caption; an unknown caption changes nothing. The model
// is reset, so the view loses its selection and current row.
void TRemoteFileListModel::RemoveRow(const QString &ACaption)
{
    for (int row = 0; row < int(FEntries.size()); ++row) {
        if (CaptionAt(row) != ACaption)
            continue;
        beginResetModel();
        FEntries.erase(FEntries.begin() + row);
        if (!FCaptions.empty())
            FCaptions.erase(FCaptions.begin() + row);
        endResetModel();
        return;
    }
}

TRemoteFileRow TRemoteFileListModel::Row(int ARow) const
{
    return {EntryAt(ARow), CaptionAt(ARow)};
}

const TCustomRemoteFileListItem *TRemoteFileListModel::EntryAt(int ARow) const
{
    return ARow >= 0 && size_t(ARow) < FEntries.size() ? FEntries[size_t(ARow)] : nullptr;
}

QString TRemoteFileListModel::CaptionAt(int ARow) const
{
    if (ARow < 0 || size_t(ARow) >= FEntries.size())
        return {};
    if (!FCaptions.empty())
        return FCaptions[size_t(ARow)];
    return FEntries[size_t(ARow)] ? FEntries[size_t(ARow)]->FileName() : QString();
}

void TRemoteFileListModel::SortRows(int AParameter)
{
    ReorderRows([&] { return SortedRemoteRowOrder(FEntries, AParameter); },
                [&](std::vector<uint32_t> &ASource) {
                    // The order comes from the entries alone and the captions follow it. They are
                    // moved with a copy, so the entries start from the untouched order whatever
                    // the first call does to its argument.
                    if (!FCaptions.empty()) {
                        std::vector<uint32_t> copy = ASource;
                        MoveRowsInto(FCaptions, copy);
                    }
                    MoveRowsInto(FEntries, ASource);
                });
}

int TRemoteFileListModel::rowCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : int(FEntries.size());
}

int TRemoteFileListModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : ColumnCount;
}

QVariant TRemoteFileListModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid() || size_t(AIndex.row()) >= FEntries.size())
        return {};
    const TCustomRemoteFileListItem *entry = FEntries[size_t(AIndex.row())];
    switch (ARole) {
    case Qt::EditRole:
        return AIndex.column() == ColName ? QVariant(CaptionAt(AIndex.row())) : QVariant();
    case Qt::DisplayRole:
        if (AIndex.column() == ColName)
            return CaptionAt(AIndex.row());
        // A row without an entry still shows its caption, but the other columns stay empty.
        return entry ? RemoteListItemText(*entry, AIndex.column()) : QString();
    case Qt::DecorationRole:
        return AIndex.column() == ColName && entry ? QVariant(RemoteListItemIcon(*entry)) : QVariant();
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
    // Only the name can be edited in place, in line with EditRole, which gives a value for that
    // column alone.
    return AIndex.isValid() && AIndex.column() == ColName ? flags | Qt::ItemIsEditable : flags;
}
