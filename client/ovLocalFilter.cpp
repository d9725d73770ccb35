/*
 * Decides whether one row of the local file list passes a filter. An inactive filter passes
 * everything, and folders depend on ShowFolders alone. A file has to pass every bound that is set,
 * and the exclude mask wins over the include mask.
 */
#include "client/ovLocalFilter.h"

#include "engine/OrvoGlobalsMasks.h"
#include "platform/core/DateTime.h"

#include <QDateTime>

bool MatchesFilter(const TFilesFilter &AFilter, const TLocalFileRow &ARow)
{
    if (!AFilter.Active)
        return true;
    if (ARow.IsFolder)
        return AFilter.ShowFolders;
    if (!AFilter.ExcludeMask.isEmpty() && MatchesMaskList(ARow.Name, AFilter.ExcludeMask))
        return false;
    if (!AFilter.IncludeMask.isEmpty() && !MatchesMaskList(ARow.Name, AFilter.IncludeMask))
        return false;
    // Zero means no bound, and the bounds themselves pass: with BiggerThan at 100, a size of 100
    // stays and 99 goes.
    if (AFilter.BiggerThan != 0 && ARow.Size < AFilter.BiggerThan)
        return false;
    if (AFilter.LessThan != 0 && ARow.Size > AFilter.LessThan)
        return false;
    // Values up to 1 (the last day of 1899) mean no bound.
    const TDateTime modified = QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(ARow.Modified));
    if (AFilter.ModifiedAfter > 1 && modified < AFilter.ModifiedAfter)
        return false;
    if (AFilter.ModifiedBefore > 1 && modified > AFilter.ModifiedBefore)
        return false;
    return true;
}
