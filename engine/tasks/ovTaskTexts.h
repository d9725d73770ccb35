#pragma once
// The translated texts that scheduled tasks write into their results and logs and that the
// programs show for task types, states and schedules. They are read from the message set in use
// (ovMessageTexts.h), so a language change reaches task threads whole.
#include "engine/translations/ovTranslationRows.h"
#include "platform/core/DateTime.h"

#include <QString>

#include <initializer_list>

enum TTaskStatusText : int
{
    strsDownload,
    strsUpload,
    strsSynchronize,
    strsPending,
    strsCompleted,
    strsDisabled,
    strsActive,
    strsError,
    strsFailed,
    strsStopped,
    strsOnce,
    strsDaily,
    strsWeekly,
    strsMonthly,
    strsUploadOK,
    strsUploadError,
    strsUploadStopped,
    strsUploadCutShort,
    strsDownloadOK,
    strsDownloadError,
    strsDownloadStopped,
    strsDirectoriesCreated,
    strsFilesTransferred,
    strsTransfersFailed,
    strsStatusFailed,
    strsStatusOK,
    strsStatusError,
    strsStatusDisabled,
    strsStatusStopped,
    strsStartedAt,
    strsTimeElapsed,
    strsDeleteFileOK,
    strsDeleteFileError,
    strsProfileNotFound,
    strsTaskStopped,
    TaskStatusTextCount
};

/// The rows of the 34 texts, in id order.
TTranslationRows TaskTextRows();

/// The text of the id in the language in use.
QString TaskText(TTaskStatusText AId);
/// The text with its "%s" places filled in order.
QString TaskText(TTaskStatusText AId, std::initializer_list<QString> AArgs);
/// The text with its "%d" place filled.
QString TaskText(TTaskStatusText AId, int ACount);
/// A duration or time of day in a date-time format: text in double or single quotes as it
/// stands, "h", "n", "s" and "z" the hours, minutes, seconds and milliseconds ("hh", "nn", "ss"
/// with two digits, "zzz" with three), any other character as it stands.
QString FormatTaskTime(const QString &AFormat, TDateTime AValue);
