#pragma once
// The selected rows of a flat list as runs of rows that follow each other. A whole long folder
// selected is one run: asking the selection model for its rows would build an index per row and
// a set of the rows seen, at every change of the selection.
#include <QtGlobal>

#include <vector>

class QItemSelectionModel;

/// Rows First to Last, both selected.
struct TRowRun
{
    int First = 0;
    int Last = 0;
};

/// The rows of the top level whose every column is selected (the rows selectedRows() gives), in
/// order, each once, runs that touch merged.
std::vector<TRowRun> SelectedRowRuns(const QItemSelectionModel &ASelection);
/// The number of those rows.
qsizetype SelectedRowCount(const QItemSelectionModel &ASelection);
