/*
 * Keeps the listing of one folder in FRows and answers a view's questions about it cell by cell.
 * SetRows swaps in a whole new listing and SortRows reorders the one that is there. TypeName fills
 * in a missing type name on first use, from painting as well as from sorting, so even const calls
 * write to FRows.
 */
#include "client/panes/ovLocalFileListModel.h"

#include "client/panes/ovFileListCompare.h"
#include "engine/globals/ovServices.h"

#include <QFileIconProvider>
#include <QPalette>

#include <cstdlib>

namespace {

// The values are the model's column numbers; SortRows also compares its parameter, modulo 16, with
// LocalColType.
enum TLocalColumn { LocalColName, LocalColSize, LocalColDate, LocalColType, LocalColumnCount };

} // namespace

const QString &TLocalFileListModel::TypeName(int ARow) const
{
    // at() throws for a row out of range, so the plain index below needs no check of its own.
    QString &name = FRows.at(size_t(ARow)).TypeName;
    // Null marks a name not looked up yet. An empty name that is not null counts as an answer and
    // is kept.
    if (name.isNull()) {
        const TLocalFileRow &row = FRows[size_t(ARow)];
        name = row.IsFolder ? MainText(QStringLiteral("strFolderType"), QStringLiteral("Folder")) : FileTypeName(row.Name);
    }
    return name;
}

void TLocalFileListModel::SetRows(std::vector<TLocalFileRow> ARows)
{
    beginResetModel();
    FRows = std::move(ARows);
    endResetModel();
}

void TLocalFileListModel::SortRows(int AParameter)
{
    // The type column compares the type names: every row needs its own now.
    if (std::abs(AParameter) % 16 == LocalColType) {
        // The sign does not matter here: 3, -3 and 19 all select the type column, as 19 % 16 is 3.
        for (size_t i = 0; i < FRows.size(); ++i)
            TypeName(int(i));
    }
    ReorderRows([&] { return SortedLocalRowOrder(FRows, AParameter); },
                [&](std::vector<uint32_t> &ASource) { MoveRowsInto(FRows, ASource); });
}

int TLocalFileListModel::rowCount(const QModelIndex &AParent) const
{
    // A valid parent is a row, and rows have no children in this flat table.
    return AParent.isValid() ? 0 : int(FRows.size());
}

int TLocalFileListModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : LocalColumnCount;
}

QVariant TLocalFileListModel::data(const QModelIndex &AIndex, int ARole) const
{
    // An index past the end, left from a longer listing, gives an empty value instead of a read
    // beyond FRows.
    if (!AIndex.isValid() || size_t(AIndex.row()) >= FRows.size())
        return {};
    const TLocalFileRow &row = FRows[size_t(AIndex.row())];
    switch (ARole) {
    case Qt::DisplayRole:
        return AIndex.column() == LocalColType ? TypeName(AIndex.row()) : row.ColumnText(AIndex.column());
    case Qt::DecorationRole:
        if (AIndex.column() == LocalColName) {
            // One provider serves all models. The icon depends only on folder or file, never on
            // the entry's name.
            static const QFileIconProvider icons;
            return icons.icon(row.IsFolder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
        }
        return {};
    case Qt::TextAlignmentRole:
        return AIndex.column() == LocalColSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ForegroundRole:
        // Hidden entries are drawn ghosted.
        return row.Hidden ? QVariant(QPalette().brush(QPalette::Disabled, QPalette::Text)) : QVariant();
    default:
        return {};
    }
}

QVariant TLocalFileListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal)
        return {};
    if (ARole == Qt::TextAlignmentRole)
        return ASection == LocalColSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (ARole != Qt::DisplayRole || ASection >= LocalColumnCount)
        return {};
    return FileListColumnTitle(ASection);
}

Qt::ItemFlags TLocalFileListModel::flags(const QModelIndex &AIndex) const
{
    const Qt::ItemFlags flags = TFileRowsModel::flags(AIndex);
    return AIndex.isValid() && AIndex.column() == LocalColName ? flags | Qt::ItemIsEditable : flags;
}
