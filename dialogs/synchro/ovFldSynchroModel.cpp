#include "dialogs/synchro/ovFldSynchroModel.h"

#include <algorithm>

void TSynchroPreviewModel::Remove(bool AUploads, QList<int> AIndexes)
{
    QList<TSynchroRow> &rows = Rows(AUploads);
    // From the last so that the earlier indexes stay valid.
    std::sort(AIndexes.begin(), AIndexes.end(), std::greater<>());
    AIndexes.erase(std::unique(AIndexes.begin(), AIndexes.end()), AIndexes.end());
    for (const int index : AIndexes) {
        if (index >= 0 && index < rows.size())
            rows.removeAt(index);
    }
}
