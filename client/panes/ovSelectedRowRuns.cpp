/*
 * Reduces a selection to sorted, separate runs of fully selected top-level rows, and counts rows
 * from those runs without listing them.
 */
#include "client/panes/ovSelectedRowRuns.h"

#include <QItemSelectionModel>

#include <algorithm>

std::vector<TRowRun> SelectedRowRuns(const QItemSelectionModel &ASelection)
{
    std::vector<TRowRun> runs;
    const QAbstractItemModel *model = ASelection.model();
    if (!model)
        return runs;
    const int lastColumn = model->columnCount() - 1;
    for (const QItemSelectionRange &range : ASelection.selection()) {
        if (!range.isValid() || range.parent().isValid())
            continue;
        // A range over the full width is taken whole, without a look at its rows.
        if (range.left() == 0 && range.right() == lastColumn) {
            runs.push_back({range.top(), range.bottom()});
            continue;
        }
        // A range of some columns: its rows count only where other ranges select the rest.
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Two partial ranges may both add the same row; the merge below drops the repeat.
            if (ASelection.isRowSelected(row))
                runs.push_back({row, row});
        }
    }
    std::sort(runs.begin(), runs.end(), [](const TRowRun &A, const TRowRun &B) { return A.First < B.First; });
    std::vector<TRowRun> merged;
    for (const TRowRun &run : runs) {
        // Runs 0-2 and 3-5 become 0-5. The maximum keeps 0-9 whole when 2-3 follows it.
        if (!merged.empty() && run.First <= merged.back().Last + 1)
            merged.back().Last = std::max(merged.back().Last, run.Last);
        else
            merged.push_back(run);
    }
    return merged;
}

qsizetype SelectedRowCount(const QItemSelectionModel &ASelection)
{
    qsizetype count = 0;
    for (const TRowRun &run : SelectedRowRuns(ASelection))
        count += qsizetype(run.Last) - run.First + 1;
    return count;
}
