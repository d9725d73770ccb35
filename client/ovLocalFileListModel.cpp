#include "client/ovLocalFileListModel.h"

#include "client/ovFileListCompare.h"
#include "engine/ovServices.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QLocale>
#include <QMimeDatabase>
#include <QPalette>

namespace {

constexpr int MaxTypeNameLength = 80;
enum TColumn { ColName, ColSize, ColDate, ColType, ColumnCount };

} // namespace

TLocalFileRow TLocalFileListModel::MakeRow(const QFileInfo &AInfo)
{
    static const QMimeDatabase mimeTypes;
    const QLocale locale;
    TLocalFileRow row;
    row.Name = AInfo.fileName();
    row.IsFolder = AInfo.isDir();
    row.Hidden = AInfo.isHidden();
    const QDateTime modified = AInfo.lastModified();
    row.Modified = modified.toMSecsSinceEpoch();
    // The short format always carries the time, also at midnight.
    row.DateText = locale.toString(modified, QLocale::ShortFormat);
    if (!row.IsFolder) {
        row.Size = AInfo.size();
        row.SizeText = locale.toString(row.Size);
    }
    row.TypeName = row.IsFolder ? MainText(QStringLiteral("strFolderType"), QStringLiteral("Folder"))
                                : mimeTypes.mimeTypeForFile(AInfo, QMimeDatabase::MatchExtension).comment();
    row.TypeName.truncate(MaxTypeNameLength);
    return row;
}

void TLocalFileListModel::SetRows(std::vector<TLocalFileRow> ARows)
{
    beginResetModel();
    FRows = std::move(ARows);
    endResetModel();
}

void TLocalFileListModel::SortRows(int AParameter)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<QString> names;
    names.reserve(before.size());
    for (const QModelIndex &index : before)
        names.push_back(FRows[size_t(index.row())].Name);
    SortFileRows(FRows, AParameter);
    // Selection and current row follow their entries.
    QHash<QString, int> rowOfName;
    for (size_t i = 0; i < FRows.size(); ++i)
        rowOfName.insert(FRows[i].Name, int(i));
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOfName.value(names[size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int TLocalFileListModel::rowCount(const QModelIndex &AParent) const
{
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
        return row.ColumnText(AIndex.column());
    case Qt::DecorationRole:
        if (AIndex.column() == ColName) {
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
