#pragma once
// The rows of the transfer list (vtTransfer) and of the queue (vtQueue). Each row names one item
// of the window's containers, which own the items; the row order is the order of service, so the
// scheduler walks the rows from the first, and sorting or moving rows reorders the model itself.
//
// Rows are named by nodes (ovTransferViewNode.h): a node stays valid as a name after its row is
// gone, and then finds nothing. Worker messages repaint rows often: a repaint only marks the row,
// and marked rows are redrawn together at most every RepaintInterval milliseconds, so that fast
// transfers cannot flood the window.
//
// The duplicate check asks for the rows of one local file or remote path while thousands of rows
// are added, so the model keeps its items by the paths they had when their row was added. Only
// the window thread changes an item's paths, and it notes a change through NotePathsChanged.
#include "engine/transfers/ovTransferViewNode.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QTimer>

#include <vector>

class IMainImages;
class TTaskInfo;

enum class TTransferViewKind { Transfer, Queue };

class TTransferViewModel : public QAbstractTableModel
{
public:
    static constexpr int RepaintInterval = 100;

    explicit TTransferViewModel(TTransferViewKind AKind, QObject *AParent = nullptr);

    TTransferViewKind Kind() const { return FKind; }
    /// The state pictures of the transfer list come from the small images (index = state value).
    void SetImages(const IMainImages *AImages) { FImages = AImages; }

    // --- Rows, in the order of service ---
    /// Appends a row for the item; the item stays its container's.
    PVirtualNode AddNode(TTaskInfo *AItem);
    int NodeCount() const { return static_cast<int>(FRows.size()); }
    PVirtualNode NodeAt(int ARow) const;
    TTaskInfo *ItemAt(int ARow) const;
    /// The row a node names; -1 when it is gone.
    int RowOf(PVirtualNode ANode) const;
    /// The item of the row a node names; null when the row is gone.
    TTaskInfo *Item(PVirtualNode ANode) const;
    /// The first row's node for the item; null when no row shows it.
    PVirtualNode NodeOf(const TTaskInfo *AItem) const;
    QList<PVirtualNode> Nodes() const;
    /// The items of the rows whose local file, or whose remote path, is APath.
    QList<TTaskInfo *> ItemsByLocalFile(const QString &APath) const { return FByLocalFile.values(APath); }
    QList<TTaskInfo *> ItemsByRemoteURL(const QString &APath) const { return FByRemoteURL.values(APath); }
    /// Files the row's item under its present paths again.
    void NotePathsChanged(PVirtualNode ANode);
    /// Removes the row (the item is not freed); false when it was gone.
    bool DeleteNode(PVirtualNode ANode);
    /// Removes the rows that are still there, a run of adjacent rows at a time.
    void DeleteNodes(const QList<PVirtualNode> &ANodes);
    void Clear();
    /// Moves the row at AFrom before the row now at ABefore (NodeCount(): to the end).
    void MoveRow(int AFrom, int ABefore);
    /// Orders the rows by the texts of a column, ignoring the case of ASCII letters; equal texts
    /// keep their order. A column below 0 leaves the order.
    void SortBy(int AColumn, Qt::SortOrder AOrder);

    /// The text a cell shows now.
    QString CellText(int ARow, int AColumn) const;

    // --- Repaints ---
    /// Marks the row for the next coalesced redraw; nothing when it is gone.
    void RepaintNode(PVirtualNode ANode);
    /// Redraws the marked rows now.
    void FlushRepaints();
    bool RepaintPending() const { return !FDirty.isEmpty(); }

    // --- QAbstractTableModel ---
    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

private:
    struct TRow
    {
        TTransferNodeID ID;
        TTaskInfo *Item;
        // The paths the item is filed under.
        QString LocalFile;
        QString RemoteURL;
    };

    /// Removes the rows AFirst to ALast.
    void RemoveRows(int AFirst, int ALast);
    void FilePaths(TRow &ARow);
    void UnfilePaths(const TRow &ARow);

    TTransferViewKind FKind;
    const IMainImages *FImages = nullptr;
    std::vector<TRow> FRows;
    QMultiHash<QString, TTaskInfo *> FByLocalFile;
    QMultiHash<QString, TTaskInfo *> FByRemoteURL;
    QSet<TTransferNodeID> FDirty;
    QTimer FRepaintTimer;
};
