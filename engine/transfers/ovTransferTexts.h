#pragma once
// The texts of the transfer list and the queue: state names, sizes and rates, times, and the
// text of every cell. The views show these and sort by them.
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>

class TTaskInfo;

/// The state name of an item: the translated name, "OK" for a completed item, empty for a value
/// without a name.
QString TaskStateText(quint8 AState);
/// True while an item's transfer runs (retries included).
bool IsRunningTaskState(quint8 AState);

/// A byte count in its binary unit (" B", " KB", " MB", " GB", " TB"), with "ps" appended for a
/// rate, the number formatted with AFormat ("0.##" when empty): 1536 as a rate is "1.5 KBps".
QString FormatSize(const QString &AFormat, bool AIsRate, qint64 ABytes);

/// A number formatted with a picture of "0", "#", "," and "." ("#,##0", "0.00") in the program's
/// locale.
QString FormatFloat(const QString &APattern, double AValue);

/// A date and time from 1 on in the translated pattern of "IDS_ddddd", smaller values "Never".
QString ovDateTimeToStr(TDateTime AValue);

/// A duration in whole seconds as "hh:nn:ss" (hours beyond 99 keep all their digits).
QString FormatDuration(qint64 ASeconds);

/// The columns of the transfer list.
enum TTransferColumn : int {
    tcFileName,
    tcServerAddress,
    tcRemoteName,
    tcLocalName,
    tcProgress,
    tcTransferred,
    tcSpeed,
    tcRetry,
    tcStatus,
    tcStartTime,
    tcTimeElapsed,
    tcTimeRemaining,
    TransferColumnCount
};

/// The columns of the queue.
enum TQueueColumn : int { qcFileName, qcTaskType, qcServerAddress, qcRemoteName, qcLocalName, QueueColumnCount };

QStringList TransferColumnHeaders();
QStringList QueueColumnHeaders();
/// Centred, right-aligned or left-aligned, by column.
Qt::Alignment TransferColumnAlignment(int AColumn);

/// The text of a transfer-list cell at the time ANow; empty for a column out of range.
QString TransferCellText(const TTaskInfo &AItem, int AColumn, TDateTime ANow);
/// The text of a queue cell; empty for a column out of range.
QString QueueCellText(const TTaskInfo &AItem, int AColumn);

/// The file an item moves, named by where it comes from, as its row names it: the remote path of
/// a download, the local path of an upload.
QString TransferSourceName(const TTaskInfo &AItem);
