#pragma once
// Whether an entry passes a file filter; the same rules for local and remote entries.
#include "engine/globals/OrvoGlobalsFilesFilter.h"

class TCustomRemoteFileListItem;

/// An inactive filter passes everything; a folder passes by ShowFolders; a file must miss the
/// exclude masks, hit the include masks (when there are any), and lie within the size bounds
/// (equal sizes pass) and the date bounds (values up to 1 are no bound).
bool FilesFilterAccepts(const TFilesFilter &AFilter, const QString &AName, bool AFolder, qint64 ASize,
                        TDateTime AModified);

/// FilesFilterAccepts for a remote entry: links to folders count as folders, every other kind
/// as a file.
bool FilterAccepts(const TFilesFilter &AFilter, const TCustomRemoteFileListItem &AItem);
