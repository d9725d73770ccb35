#pragma once
// What the filter dialog shows of a TFilesFilter and what it writes back, without its widgets.
#include "engine/globals/OrvoGlobalsFilesFilter.h"

#include <QDate>
#include <QString>

/// What the filter is for: the view filter of a pane, or the mask of a folder download, a folder
/// upload or a delete by mask (these three are always active).
enum class TFilterKind : int { View = 0, DownloadMask = 1, UploadMask = 2, DeleteMask = 3 };

/// The values of the dialog's controls.
struct TFilterFields
{
    QString IncludeMask;
    QString ExcludeMask;
    QDate ModifiedAfter;
    bool ModifiedAfterChecked = false;
    QDate ModifiedBefore;
    bool ModifiedBeforeChecked = false;
    QString BiggerThan; // digits; empty: no bound
    QString LessThan;
    bool IncludeFolders = false;
    bool EnableFilter = false;
    bool EnableFilterVisible = true;

    bool operator==(const TFilterFields &) const = default;
};

/// The fields of AFilter for AKind; a missing date shows AToday less a week ("after") or AToday
/// ("before"), unticked.
TFilterFields FilterFields(const TFilesFilter &AFilter, TFilterKind AKind, const QDate &AToday);
/// The filter the fields stand for; the mask kinds are always active.
TFilesFilter FilterFromFields(const TFilterFields &AFields, TFilterKind AKind);
/// "Reset": empty edits, unticked dates and folders; "Enable filter" stays.
void ResetFilterFields(TFilterFields &AFields);
/// A size bound typed as text: a whole number of bytes, 0 for anything else.
qint64 FilterSizeFromText(const QString &AText);
/// The help topic of the kind.
int FilterHelpTopic(TFilterKind AKind);
