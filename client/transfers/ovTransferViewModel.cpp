/*
 * Keeps the rows as a vector whose order is the order shown, and names each by an id that outlives
 * moves and sorts. Nodes are turned back into row numbers by RowOf at the moment of use, because a
 * row number holds only until the next insert, removal or reorder. Two path indexes and the set of
 * marked ids run beside the vector, so every removal has to clean them too. Changes to the rows
 * are bracketed by Qt's begin/end or layout signals, which keep selections and attached views in
 * step.
 */
#include "client/transfers/ovTransferViewModel.h"

#include "engine/globals/ovServices.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/transfers/ovTransferTexts.h"
#include "engine/ui/ovImageList.h"

#include <algorithm>
#include <atomic>
#include <numeric>

namespace {

// Row ids are unique in the whole run, across windows: a node never names two rows.
TTransferNodeID NewNodeID()
{
    // Counting starts at 1, which leaves 0 free as the id that RowOf treats as no row.
    static std::atomic<TTransferNodeID> counter{0};
    return ++counter;
}

// Case-insensitive for ASCII letters only, as the views compare their texts.
int CompareAsciiCaseless(const QString &A, const QString &B)
{
    const qsizetype length = qMin(A.size(), B.size());
    for (qsizetype i = 0; i < length; ++i) {
        char16_t a = A.at(i).unicode();
        char16_t b = B.at(i).unicode();
        // Letters are folded to upper case, which decides where the signs between the cases fall:
        // '_' (95) sorts after 'a', which counts as 65.
        if (a >= u'a' && a <= u'z')
            a -= 32;
        if (b >= u'a' && b <= u'z')
            b -= 32;
        if (a != b)
            return a < b ? -1 : 1;
    }
    // With an equal common part the shorter text comes first: "abc" before "ABCD".
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

} // namespace

TTransferViewModel::TTransferViewModel(TTransferViewKind AKind, QObject *AParent)
    : QAbstractTableModel(AParent), FKind(AKind)
{
    // The timer runs once per batch: the first mark starts it and FlushRepaints ends it.
    FRepaintTimer.setSingleShot(true);
    FRepaintTimer.setInterval(RepaintInterval);
    QObject::connect(&FRepaintTimer, &QTimer::timeout, this, [this] { FlushRepaints(); });
}

PVirtualNode TTransferViewModel::AddNode(TTaskInfo *AItem)
{
    const int row = NodeCount();
    beginInsertRows(QModelIndex(), row, row);
    FRows.push_back({NewNodeID(), AItem, {}, {}});
    // Filing comes after the push because it also stores the paths in the row, and that must be
    // the row kept in FRows.
    FilePaths(FRows.back());
    endInsertRows();
    return TransferViewNode(FRows.back().ID);
}

PVirtualNode TTransferViewModel::NodeAt(int ARow) const
{
    return ARow >= 0 && ARow < NodeCount() ? TransferViewNode(FRows[size_t(ARow)].ID) : nullptr;
}

TTaskInfo *TTransferViewModel::ItemAt(int ARow) const
{
    return ARow >= 0 && ARow < NodeCount() ? FRows[size_t(ARow)].Item : nullptr;
}

int TTransferViewModel::RowOf(PVirtualNode ANode) const
{
    const TTransferNodeID id = TransferNodeID(ANode);
    if (id == 0)
        return -1;
    // A linear search, so each lookup by node costs time in proportion to the number of rows.
    const auto found = std::find_if(FRows.begin(), FRows.end(), [id](const TRow &ARow) { return ARow.ID == id; });
    return found == FRows.end() ? -1 : int(found - FRows.begin());
}

TTaskInfo *TTransferViewModel::Item(PVirtualNode ANode) const
{
    return ItemAt(RowOf(ANode));
}

PVirtualNode TTransferViewModel::NodeOf(const TTaskInfo *AItem) const
{
    const auto found = std::find_if(FRows.begin(), FRows.end(), [AItem](const TRow &ARow) { return ARow.Item == AItem; });
    return found == FRows.end() ? nullptr : TransferViewNode(found->ID);
}

QList<PVirtualNode> TTransferViewModel::Nodes() const
{
    QList<PVirtualNode> nodes;
    nodes.reserve(NodeCount());
    for (const TRow &row : FRows)
        nodes.append(TransferViewNode(row.ID));
    return nodes;
}

bool TTransferViewModel::DeleteNode(PVirtualNode ANode)
{
    const int row = RowOf(ANode);
    if (row < 0)
        return false;
    RemoveRows(row, row);
    return true;
}

void TTransferViewModel::DeleteNodes(const QList<PVirtualNode> &ANodes)
{
    // All nodes become row numbers before anything is removed; nodes already gone are left out.
    std::vector<int> rows;
    for (PVirtualNode node : ANodes) {
        if (const int row = RowOf(node); row >= 0)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    // A node given twice must count once: the second removal of the same number would hit the row
    // that had moved up into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The last run first, so that the rows before each run keep their numbers.
    size_t end = rows.size();
    // Rows 1, 2 and 5 go as 5 to 5 first, then 1 to 2, with one removal signal pair for each run.
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1)
            --begin;
        RemoveRows(rows[begin], rows[end - 1]);
        end = begin;
    }
}

void TTransferViewModel::RemoveRows(int AFirst, int ALast)
{
    beginRemoveRows(QModelIndex(), AFirst, ALast);
    // The marks and index entries are found through the row's own fields, so they go before the
    // row is erased.
    for (int row = AFirst; row <= ALast; ++row) {
        FDirty.remove(FRows[size_t(row)].ID);
        UnfilePaths(FRows[size_t(row)]);
    }
    // ALast is included in the range, while erase stops before its end; hence the + 1.
    FRows.erase(FRows.begin() + AFirst, FRows.begin() + ALast + 1);
    endRemoveRows();
}

void TTransferViewModel::Clear()
{
    // The repaint timer may still be running here; it then finds no marks and does nothing.
    beginResetModel();
    FRows.clear();
    FDirty.clear();
    FByLocalFile.clear();
    FByRemoteURL.clear();
    endResetModel();
}

void TTransferViewModel::NotePathsChanged(PVirtualNode ANode)
{
    const int row = RowOf(ANode);
    if (row < 0)
        return;
    // The old entries can still be found after the item has its new paths, because the row holds
    // copies of the ones it was filed under. Taking them out must come first, as FilePaths
    // overwrites those copies.
    UnfilePaths(FRows[size_t(row)]);
    FilePaths(FRows[size_t(row)]);
}

void TTransferViewModel::FilePaths(TRow &ARow)
{
    if (!ARow.Item)
        return;
    ARow.LocalFile = ARow.Item->LocalFile;
    ARow.RemoteURL = ARow.Item->RemoteURL;
    FByLocalFile.insert(ARow.LocalFile, ARow.Item);
    FByRemoteURL.insert(ARow.RemoteURL, ARow.Item);
}

// Looks up path and item together, since several items may share one path. Only the item's pointer
// is compared; the item itself is not read.
void TTransferViewModel::UnfilePaths(const TRow &ARow)
{
    // One entry each: another row may show the same item.
    if (const auto found = FByLocalFile.constFind(ARow.LocalFile, ARow.Item); found != FByLocalFile.cend())
        FByLocalFile.erase(found);
    if (const auto found = FByRemoteURL.constFind(ARow.RemoteURL, ARow.Item); found != FByRemoteURL.cend())
        FByRemoteURL.erase(found);
}

void TTransferViewModel::MoveRow(int AFrom, int ABefore)
{
    // Moving a row before itself or before its next neighbour changes nothing, and Qt refuses such
    // a move in beginMoveRows, so both end here.
    if (AFrom < 0 || AFrom >= NodeCount() || ABefore < 0 || ABefore > NodeCount() || ABefore == AFrom
        || ABefore == AFrom + 1)
        return;
    beginMoveRows(QModelIndex(), AFrom, AFrom, QModelIndex(), ABefore);
    const TRow moved = FRows[size_t(AFrom)];
    FRows.erase(FRows.begin() + AFrom);
    // Erasing the row first shifts those behind it down by one. With A B C D, moving 0 before 3
    // leaves B C D and inserts at 2, which gives B C A D.
    FRows.insert(FRows.begin() + (ABefore > AFrom ? ABefore - 1 : ABefore), moved);
    endMoveRows();
}

void TTransferViewModel::SortBy(int AColumn, Qt::SortOrder AOrder)
{
    if (AColumn < 0 || AColumn >= columnCount())
        return;
    // Each text is made once, before sorting. Transfer texts depend on the current time, and a
    // text that changed between two comparisons would give the sort an inconsistent order.
    std::vector<QString> texts(FRows.size());
    for (size_t i = 0; i < FRows.size(); ++i)
        texts[i] = CellText(int(i), AColumn);
    std::vector<int> order(FRows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        const int compared = CompareAsciiCaseless(texts[size_t(A)], texts[size_t(B)]);
        // Descending turns the comparison round instead of reversing the result, so equal texts
        // keep their order in both directions.
        return AOrder == Qt::AscendingOrder ? compared < 0 : compared > 0;
    });

    // Has to be sent before the rows change, so that views can save what they hold by the old
    // order.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(FRows.size());
    std::vector<TRow> rows;
    rows.reserve(FRows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // order gives the old row for each new place, and newRowOf is its inverse: order 2, 0, 1
        // makes old row 2 the new row 0, old 0 the new 1 and old 1 the new 2.
        newRowOf[size_t(order[i])] = int(i);
        rows.push_back(FRows[size_t(order[i])]);
    }
    FRows = std::move(rows);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    // Persistent indexes, such as those behind the selection, are moved to the new rows so that
    // they stay with their items.
    for (const QModelIndex &index : before)
        after.append(index.isValid() ? createIndex(newRowOf[size_t(index.row())], index.column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString TTransferViewModel::CellText(int ARow, int AColumn) const
{
    const TTaskInfo *item = ItemAt(ARow);
    if (!item)
        return QString();
    try {
        return FKind == TTransferViewKind::Transfer ? TransferCellText(*item, AColumn, Now())
                                                     : QueueCellText(*item, AColumn);
    } catch (...) {
        // A cell whose text cannot be made stays empty.
        return QString();
    }
}

void TTransferViewModel::RepaintNode(PVirtualNode ANode)
{
    const int row = RowOf(ANode);
    if (row < 0)
        return;
    // The id is marked, not the row number, because rows may move or go before the flush.
    FDirty.insert(FRows[size_t(row)].ID);
    // A running timer is not restarted; marks arriving faster than the interval would otherwise
    // put the redraw off without end.
    if (!FRepaintTimer.isActive())
        FRepaintTimer.start();
}

void TTransferViewModel::FlushRepaints()
{
    FRepaintTimer.stop();
    if (FDirty.isEmpty())
        return;
    // The set is emptied before the signals go out, so a row marked again by a receiver waits for
    // the next flush instead of being lost.
    const QSet<TTransferNodeID> dirty = std::exchange(FDirty, {});
    // One walk over the rows finds all marked ones, instead of a search through RowOf for each
    // mark.
    for (size_t row = 0; row < FRows.size(); ++row) {
        if (dirty.contains(FRows[row].ID))
            emit dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
    }
}

int TTransferViewModel::rowCount(const QModelIndex &AParent) const
{
    // Rows have no children, which keeps the model flat in a tree view.
    return AParent.isValid() ? 0 : NodeCount();
}

int TTransferViewModel::columnCount(const QModelIndex &AParent) const
{
    if (AParent.isValid())
        return 0;
    return FKind == TTransferViewKind::Transfer ? int(TransferColumnCount) : int(QueueColumnCount);
}

QVariant TTransferViewModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return QVariant();
    switch (ARole) {
    case Qt::DisplayRole:
        return CellText(AIndex.row(), AIndex.column());
    case Qt::TextAlignmentRole:
        return FKind == TTransferViewKind::Transfer ? QVariant(TransferColumnAlignment(AIndex.column())) : QVariant();
    case Qt::DecorationRole: {
        const TTaskInfo *item = ItemAt(AIndex.row());
        // Only the file name column of the transfer list has a picture, and only once SetImages
        // has supplied images.
        if (FKind != TTransferViewKind::Transfer || AIndex.column() != tcFileName || !item || !FImages
            || !FImages->SmallImages())
            return QVariant();
        const QIcon icon = FImages->SmallImages()->Icons.value(item->TaskState());
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    default:
        return QVariant();
    }
}

QVariant TTransferViewModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal)
        return QVariant();
    if (ARole == Qt::DisplayRole) {
        const QStringList headers = FKind == TTransferViewKind::Transfer ? TransferColumnHeaders() : QueueColumnHeaders();
        // value() gives an empty text for a section out of range.
        return headers.value(ASection);
    }
    if (ARole == Qt::TextAlignmentRole && FKind == TTransferViewKind::Transfer)
        return QVariant(TransferColumnAlignment(ASection));
    return QVariant();
}

Qt::ItemFlags TTransferViewModel::flags(const QModelIndex &AIndex) const
{
    return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
