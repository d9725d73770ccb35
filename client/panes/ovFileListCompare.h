#pragma once
// The sort orders of the local and remote file lists and of the Task Planner's task list.
//
// The routines answer below, at or above 0 like a three-way comparison and are strict weak
// orderings, so that any sort may use them: equal sizes and equal dates compare equal and both
// rows go through the same name rule. A list sorts with them stably (SortedLocalRowOrder,
// SortedRemoteRowOrder), so rows that compare equal keep the order they had.
#include "engine/panes/ovFileListRows.h"

#include <cstdint>
#include <vector>

/// The parameter a list hands its compare routine: sign(order) * (|order| * 16 + column).
int FileSortParameter(int ASortColumn, int ASortOrder);

/// Folders first when ascending, last when descending; then by the column: 0 name (without
/// extension first, case-insensitive), 1 size, 2 date, others the column text case-insensitive.
int LocalFileCompare(const TLocalFileRow &A, const TLocalFileRow &B, int AParameter);

/// As LocalFileCompare on the rows' entries (sizes of files only; the type column by the type
/// text); a row without an entry compares equal to any row.
int RemoteFileCompare(const TRemoteFileRow &A, const TRemoteFileRow &B, int AParameter);

/// A task row's shown texts (the caption, the task number, first): column 0 by number (text that
/// is none counts as 0), the others as text without regard to case; times ADirection (+1 or -1).
int TaskListCompare(const QStringList &A, const QStringList &B, int AColumn, int ADirection);

/// The sorted order of local rows, as LocalFileCompare orders them: place i takes the row that
/// was at place [i].
std::vector<uint32_t> SortedLocalRowOrder(const std::vector<TLocalFileRow> &ARows, int AParameter);
/// The sorted order of remote rows given by their entries, as RemoteFileCompare orders them:
/// place i takes the row that was at place [i]. Rows without an entry (null) keep their places;
/// the others are sorted among the remaining places. Sorting by type looks up every row's type
/// text once.
std::vector<uint32_t> SortedRemoteRowOrder(const std::vector<const TCustomRemoteFileListItem *> &AEntries, int AParameter);

/// Puts rows given by their entries in the order SortedRemoteRowOrder gives.
void SortRemoteRows(std::vector<const TCustomRemoteFileListItem *> &AEntries, int AParameter);

/// Puts ARows in the order ASource gives: the row at place i becomes the one that was at
/// ASource[i]. The moves go round the permutation's cycles, so that no second copy of the rows
/// is made; ASource ends as the order of the places.
template <class T>
void MoveRowsInto(std::vector<T> &ARows, std::vector<uint32_t> &ASource)
{
    for (size_t i = 0; i < ARows.size(); ++i) {
        if (ASource[i] == i)
            continue;
        T first = std::move(ARows[i]);
        size_t place = i;
        while (ASource[place] != i) {
            const size_t from = ASource[place];
            ARows[place] = std::move(ARows[from]);
            ASource[place] = uint32_t(place);
            place = from;
        }
        ARows[place] = std::move(first);
        ASource[place] = uint32_t(place);
    }
}
