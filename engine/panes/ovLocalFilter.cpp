/*
 * Hands a local row to the shared filter test, its milliseconds since the epoch converted to local
 * time.
 */
#include "engine/panes/ovLocalFilter.h"

#include "engine/panes/ovFilesFilterMatch.h"

#include <QDateTime>

bool MatchesFilter(const TFilesFilter &AFilter, const TLocalFileRow &ARow)
{
    return FilesFilterAccepts(AFilter, ARow.Name, ARow.IsFolder, ARow.Size,
                              QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(ARow.Modified)));
}
