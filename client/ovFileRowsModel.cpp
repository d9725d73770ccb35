/*
 * Reorders a model's rows so that selection and other persistent indexes stay with their entries,
 * using the names as the link between old and new rows.
 */
#include "client/ovFileRowsModel.h"

#include <QHash>

#include <vector>

void TFileRowsModel::ReorderRows(const std::function<QString(int)> &ANameOf, const std::function<void()> &AReorder)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<QString> names;
    names.reserve(size_t(before.size()));
    // Names must be read before AReorder runs, because afterwards the old row numbers point to
    // other entries.
    for (const QModelIndex &index : before)
        names.push_back(ANameOf(index.row()));
    AReorder();
    if (before.isEmpty()) {
        emit layoutChanged();
        return;
    }
    // This relies on names being unique and on AReorder only permuting rows: of two equal names
    // the later row would win.
    QHash<QString, int> rowOfName;
    const int count = rowCount();
    rowOfName.reserve(count);
    for (int row = 0; row < count; ++row)
        rowOfName.insert(ANameOf(row), row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOfName.value(names[size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
