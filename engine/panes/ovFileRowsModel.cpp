#include "engine/panes/ovFileRowsModel.h"

#include <QHash>

#include <vector>

void TFileRowsModel::ReorderRows(const std::function<QString(int)> &ANameOf, const std::function<void()> &AReorder)
{
    // Only rows move: the views and the selection keep one index per row, not one per cell.
    emit layoutAboutToBeChanged({}, VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<QString> names;
    names.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        names.push_back(ANameOf(index.row()));
    AReorder();
    if (before.isEmpty()) {
        emit layoutChanged({}, VerticalSortHint);
        return;
    }
    // Only the names of the kept indexes are looked for: a long list is not hashed whole.
    QHash<QString, int> rowOfName;
    rowOfName.reserve(qsizetype(names.size()));
    for (const QString &name : names)
        rowOfName.insert(name, 0);
    const int count = rowCount();
    for (int row = 0; row < count; ++row) {
        const auto found = rowOfName.find(ANameOf(row));
        if (found != rowOfName.end())
            *found = row;
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOfName.value(names[size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, VerticalSortHint);
}
