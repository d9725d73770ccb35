// The selected rows of a flat list read as runs, against what the selection model lists row by row.
#include "client/panes/ovSelectedRowRuns.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Cells given by top, left, bottom, right.
struct TCells
{
    // All four bounds are inclusive: {4, 0, 4, 2} is the single row 4 across columns 0 to 2.
    int Top, Left, Bottom, Right;
};

// Standard pairs can be compared and printed by the test framework, so nothing of the kind is
// asked of TRowRun.
std::vector<std::pair<int, int>> Pairs(const std::vector<TRowRun> &ARuns)
{
    std::vector<std::pair<int, int>> pairs;
    for (const TRowRun &run : ARuns)
        pairs.emplace_back(run.First, run.Last);
    return pairs;
}

} // namespace

TEST(SelectedRowRuns, Table)
{
    struct TCase
    {
        const char *Name;
        std::vector<TCells> Selected;
        std::vector<std::pair<int, int>> Runs;
    };
    // A row counts only when all its columns are selected, however many pieces that takes. In the
    // last case row 2 gets column 0 from one piece and columns 1 and 2 from the other, while row 3
    // has column 0 alone and drops out.
    const TCase cases[] = {
        {"nothing", {}, {}},
        {"one row", {{4, 0, 4, 2}}, {{4, 4}}},
        {"all rows", {{0, 0, 9, 2}}, {{0, 9}}},
        {"runs apart, given out of order", {{7, 0, 8, 2}, {1, 0, 2, 2}}, {{1, 2}, {7, 8}}},
        {"runs that touch merge", {{1, 0, 2, 2}, {3, 0, 5, 2}}, {{1, 5}}},
        {"runs that overlap merge", {{1, 0, 4, 2}, {3, 0, 6, 2}}, {{1, 6}}},
        {"some columns are no row", {{2, 0, 3, 1}}, {}},
        {"columns that make whole rows", {{2, 0, 3, 0}, {2, 1, 2, 2}}, {{2, 2}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Three columns, so a selection from column 0 to 2 covers whole rows.
        QStandardItemModel model(10, 3);
        QItemSelectionModel selection(&model);
        for (const TCells &cells : c.Selected)
            selection.select(QItemSelection(model.index(cells.Top, cells.Left), model.index(cells.Bottom, cells.Right)),
                             QItemSelectionModel::Select);
        EXPECT_EQ(Pairs(SelectedRowRuns(selection)), c.Runs);
        // Qt's own list of fully selected rows serves as the reference for the count.
        EXPECT_EQ(SelectedRowCount(selection), selection.selectedRows().size());
    }
}
