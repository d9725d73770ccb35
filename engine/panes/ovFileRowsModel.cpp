#include "engine/panes/ovFileRowsModel.h"

#include <QHash>

void TFileRowsModel::ReorderRows(const std::function<std::vector<uint32_t>()> &AOrder,
                                 const std::function<void(std::vector<uint32_t> &ASource)> &AMove)
{
    // Only rows move: the views and the selection keep one index per row, not one per cell.
    emit layoutAboutToBeChanged({}, VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<uint32_t> source = AOrder();
    // The new places of the kept rows only: one pass over the order, a long list is not hashed.
    std::vector<bool> kept(source.size());
    QHash<uint32_t, int> placeOf;
    for (const QModelIndex &index : before) {
        kept[size_t(index.row())] = true;
        placeOf.insert(uint32_t(index.row()), index.row());
    }
    for (size_t place = 0; place < source.size() && !placeOf.isEmpty(); ++place) {
        if (kept[source[place]])
            placeOf[source[place]] = int(place);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << this->index(placeOf.value(uint32_t(index.row())), index.column());
    AMove(source);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, VerticalSortHint);
}
