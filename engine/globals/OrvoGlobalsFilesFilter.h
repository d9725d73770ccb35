#pragma once
// A file filter of the panes and of the folder transfers.
#include "platform/core/DateTime.h"

#include <QString>
#include <QtGlobal>

struct TFilesFilter
{
    bool ShowFolders = true;       // folders are shown (delete by mask: included)
    QString IncludeMask;           // masks of the names to include
    QString ExcludeMask;           // masks of the names to exclude
    TDateTime ModifiedAfter = 0;   // 0: no lower date bound
    TDateTime ModifiedBefore = 0;  // 0: no upper date bound
    qint64 BiggerThan = 0;         // 0: no lower size bound
    qint64 LessThan = 0;           // 0: no upper size bound
    bool Active = false;           // the filter applies

    bool operator==(const TFilesFilter &) const = default;
};
