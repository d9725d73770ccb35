#pragma once
// The entries of one local folder as rows of the local file list, read straight from the
// directory with one status call each: the list of a folder of many thousand files is read in a
// fraction of a second.
#include "engine/panes/ovFileListRows.h"

#include <vector>

/// The entries of AFolder but "." and "..", in directory order; the size and time of what a
/// symbolic link points to (of the link itself when it points nowhere). Empty when the folder
/// cannot be read. The rows' type names are left to the list.
std::vector<TLocalFileRow> ListLocalFolder(const QString &AFolder);
