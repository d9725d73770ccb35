/*
 * Keeps the rows of the local file list and serves them to a Qt view by role: text, icon,
 * alignment and colour. Type names are looked up when first needed, for display or for a sort by
 * type, and then stay in the row. Sorting reorders the rows in place and carries the view's
 * persistent indexes along by file name, which relies on names being unique within the list.
 */
#include "client/ovLocalFileListModel.h"

#include "client/ovFileListCompare.h"
#include "engine/ovServices.h"

#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QPalette>

#include <cstdlib>

namespace {

constexpr int MaxTypeNameLength = 80;
enum TColumn { ColName, ColSize, ColDate, ColType, ColumnCount };

} // namespace

// Looks the name up on the first call and stores it in the row, which works from a const method
// only because the field is mutable. The returned reference points into FRows, so it must not be
// kept across SetRows or SortRows.
const QString &TLocalFileListModel::TypeName(int ARow) const
{
    QString &name = FRows.at(size_t(ARow)).TypeName;
    if (name.isNull()) {
        static const QMimeDatabase mimeTypes;
        const TLocalFileRow &row = FRows[size_t(ARow)];
        // Matching by extension needs only the name, so the file is not opened.
        name = row.IsFolder ? MainText(QStringLiteral("strFolderType"), QStringLiteral("Folder"))
                            : mimeTypes.mimeTypeForFile(row.Name, QMimeDatabase::MatchExtension).comment();
        name.truncate(MaxTypeNameLength);
        // A null name would count as not looked up yet and be looked up again on every call.
        if (name.isNull())
            name = QLatin1String("");
    }
    return name;
}

// The rows keep the order they come in. The reset makes attached views drop their selection and
// current row, unlike SortRows, which preserves them.
void TLocalFileListModel::SetRows(std::vector<TLocalFileRow> ARows)
{
    beginResetModel();
    FRows = std::move(ARows);
    endResetModel();
}

// The column is the absolute value modulo 16, so -3, 3 and 19 all select the type column; the rest
// of the parameter is left to SortFileRows.
void TLocalFileListModel::SortRows(int AParameter)
{
    // The type column compares the type names: every row needs its own now.
    if (std::abs(AParameter) % 16 == ColType) {
        for (size_t i = 0; i < FRows.size(); ++i)
            TypeName(int(i));
    }
    emit layoutAboutToBeChanged();
    // Read after the signal, since views may create persistent indexes in answer to it, and before
    // the sort, while the row numbers still fit the names.
    const QModelIndexList before = persistentIndexList();
    std::vector<QString> names;
    names.reserve(before.size());
    for (const QModelIndex &index : before)
        names.push_back(FRows[size_t(index.row())].Name);
    SortFileRows(FRows, AParameter);
    // With no indexes to move, the name lookup is spared, but layoutChanged must still follow the
    // first signal.
    if (before.isEmpty()) {
        emit layoutChanged();
        return;
    }
    // Selection and current row follow their entries.
    QHash<QString, int> rowOfName;
    for (size_t i = 0; i < FRows.size(); ++i)
        rowOfName.insert(FRows[i].Name, int(i));
    QModelIndexList after;
    after.reserve(before.size());
    // If b.txt was in row 0 and now sorts behind a.txt, its index moves to row 1 and keeps its
    // column.
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOfName.value(names[size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int TLocalFileListModel::rowCount(const QModelIndex &AParent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return AParent.isValid() ? 0 : int(FRows.size());
}

int TLocalFileListModel::columnCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : ColumnCount;
}

QVariant TLocalFileListModel::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid() || size_t(AIndex.row()) >= FRows.size())
        return {};
    const TLocalFileRow &row = FRows[size_t(AIndex.row())];
    switch (ARole) {
    case Qt::DisplayRole:
        return AIndex.column() == ColType ? TypeName(AIndex.row()) : row.ColumnText(AIndex.column());
    case Qt::DecorationRole:
        if (AIndex.column() == ColName) {
            // One generic icon serves all folders and another all files, so drawing a row needs no
            // disk access for its own icon.
            static const QFileIconProvider icons;
            return icons.icon(row.IsFolder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
        }
        return {};
    case Qt::TextAlignmentRole:
        return AIndex.column() == ColSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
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
        return ASection == ColSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (ARole != Qt::DisplayRole || ASection >= ColumnCount)
        return {};
    return FileListColumnTitle(ASection);
}
