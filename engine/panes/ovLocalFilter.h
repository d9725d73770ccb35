#pragma once
// The local pane's filter test of one entry.
#include "engine/globals/OrvoGlobalsFilesFilter.h"
#include "engine/panes/ovFileListRows.h"

/// An inactive filter passes everything; folders pass by ShowFolders; files by the masks, the
/// size bounds and the date bounds (whole days: "before" means before the start of that day).
bool MatchesFilter(const TFilesFilter &AFilter, const TLocalFileRow &ARow);
