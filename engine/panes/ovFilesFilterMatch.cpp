/*
 * Decides whether a file-list entry passes a filter by a chain of early exits: the first test that
 * fails rejects the entry, and what survives them all passes.
 */
#include "engine/panes/ovFilesFilterMatch.h"

#include "engine/globals/OrvoGlobalsMasks.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

bool FilesFilterAccepts(const TFilesFilter &AFilter, const QString &AName, bool AFolder, qint64 ASize,
                        TDateTime AModified)
{
    if (!AFilter.Active)
        return true;
    if (AFolder)
        return AFilter.ShowFolders;
    if (!AFilter.ExcludeMask.isEmpty() && MatchesMaskList(AName, AFilter.ExcludeMask))
        return false;
    // The exclude list was tested before, so a name that matches both lists is rejected.
    if (!AFilter.IncludeMask.isEmpty() && !MatchesMaskList(AName, AFilter.IncludeMask))
        return false;
    // Zero or less means no bound; with BiggerThan 100, a size of 100 passes and 99 fails.
    if (AFilter.BiggerThan > 0 && ASize < AFilter.BiggerThan)
        return false;
    if (AFilter.LessThan > 0 && ASize > AFilter.LessThan)
        return false;
    // Values up to 1 (the last day of 1899) mean no bound.
    if (AFilter.ModifiedAfter > 1 && AModified < AFilter.ModifiedAfter)
        return false;
    if (AFilter.ModifiedBefore > 1 && AModified > AFilter.ModifiedBefore)
        return false;
    return true;
}

bool FilterAccepts(const TFilesFilter &AFilter, const TCustomRemoteFileListItem &AItem)
{
    return FilesFilterAccepts(AFilter, AItem.FileName(), AItem.IsFolder(), AItem.Size(), AItem.ModifiedDate());
}
