/*
 * Turns items, states, sizes and times into the text that the transfer list and the queue show.
 * TransferCellText and QueueCellText pick the column's value from the item and pass it on where it
 * needs formatting: sizes and percentages end in FormatFloat, elapsed and remaining times in
 * FormatDuration. Nothing is kept between calls, and the caller passes in the current time, so the
 * cells of a running item change from one call to the next.
 */
#include "engine/transfers/ovTransferTexts.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/translations/ovMessageTexts.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

// The parts of a date-time picture: quoted text is literal, letters are fields.
QString FormatDateTimePicture(const QString &APicture, const QDateTime &AValue)
{
    const QLocale locale;
    QString result;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < APicture.size()) {
        const QChar c = APicture.at(i);
        if (c == u'"' || c == u'\'') {
            // Without a closing quote the rest of the picture is literal: stop is then the size,
            // and i moves past it and ends the loop.
            const qsizetype end = APicture.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? APicture.size() : end;
            result += APicture.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // A field is a run of the same letter in either case, and its length picks the form: "H"
        // gives 7, "HH" gives 07.
        qsizetype run = 1;
        while (i + run < APicture.size() && APicture.at(i + run).toLower() == c.toLower())
            ++run;
        const QChar field = c.toLower();
        const auto number = [&](int AValueOf) {
            return run >= 2 ? QStringLiteral("%1").arg(AValueOf, 2, 10, QLatin1Char('0')) : QString::number(AValueOf);
        };
        // One or two letters give the day number, three the short day name, four the long one,
        // five the short date and six or more the long date.
        if (field == u'd') {
            if (run >= 5)
                result += locale.toString(AValue.date(), run >= 6 ? QLocale::LongFormat : QLocale::ShortFormat);
            else if (run >= 3)
                result += locale.dayName(AValue.date().dayOfWeek(), run == 4 ? QLocale::LongFormat : QLocale::ShortFormat);
            else
                result += number(AValue.date().day());
        } else if (field == u'm') {
            // After an hour, "m" is the minute; elsewhere the month.
            if (afterHour && run <= 2)
                result += number(AValue.time().minute());
            else if (run >= 3)
                result += locale.monthName(AValue.date().month(), run == 4 ? QLocale::LongFormat : QLocale::ShortFormat);
            else
                result += number(AValue.date().month());
        } else if (field == u'y') {
            // Up to two letters give the last two digits, so 2005 becomes "05"; longer runs give
            // the whole year.
            result += run <= 2 ? QStringLiteral("%1").arg(AValue.date().year() % 100, 2, 10, QLatin1Char('0'))
                               : QString::number(AValue.date().year());
        } else if (field == u'h') {
            result += number(AValue.time().hour());
        } else if (field == u'n') {
            result += number(AValue.time().minute());
        } else if (field == u's') {
            result += number(AValue.time().second());
        } else {
            // Separators, and letters that name no field, are copied as they stand.
            result += APicture.mid(i, run);
        }
        // Only a letter changes the flag, so the colon in "H:mm" keeps it and "mm" is read as the
        // minute. Quoted text skips this line and keeps it too.
        if (field.isLetter())
            afterHour = field == u'h';
        i += run;
    }
    return result;
}

QString TimeOfDayText(TDateTime AValue)
{
    return DateTimeToQDateTime(AValue).toString(QStringLiteral("hh:mm:ss"));
}

QString DurationText(TDateTime AFrom, TDateTime ATo)
{
    // The difference is in days. Rounding to whole milliseconds first keeps a floating-point error
    // from costing a second: 2 s held as 1999.9999 ms becomes 2000 and not 1999. The division then
    // drops part seconds, and an end before the start gives 0.
    const qint64 msecs = std::llround((ATo - AFrom) * MSecsPerDay);
    return FormatDuration(qMax<qint64>(0, msecs / 1000));
}

// An item in Error that moves nothing until its next attempt has no speed nor time to show.
bool IsStalledInError(const TTaskInfo &AItem)
{
    return AItem.TaskState() == TTaskInfo::tsRetrying && AItem.Speed() == 0;
}

} // namespace

QString TaskStateText(quint8 AState)
{
    switch (AState) {
    case TTaskInfo::tsFailed:
        return MessageText(strstFailed);
    case TTaskInfo::tsStopped:
        return MessageText(strstStopped);
    case TTaskInfo::tsCancelled:
        return MessageText(strstCancel);
    case TTaskInfo::tsPending:
    case TTaskInfo::tsPendingSecondLeg:
        return MessageText(strstPending);
    case TTaskInfo::tsUploading:
    case TTaskInfo::tsDownloading:
        return MessageText(strstRunning);
    // TransferCellText shows this text only while the item's speed is 0; otherwise it puts the
    // retry text in its place.
    case TTaskInfo::tsRetrying:
        return MessageText(strstError);
    case TTaskInfo::tsCompleted:
        return strstOK;
    default:
        return QString();
    }
}

QString FormatFloat(const QString &APattern, double AValue)
{
    // Digits after the point are either required ("0") or optional ("#"): "0.##" has none required
    // and two optional, "0.00" two required. Without a point no decimals are shown.
    const qsizetype point = APattern.indexOf(u'.');
    const QString decimals = point < 0 ? QString() : APattern.mid(point + 1);
    const int required = int(decimals.count(u'0'));
    const int optional = int(decimals.count(u'#'));
    QLocale locale;
    // Only a comma before the point turns on digit grouping; the other signs there have no effect.
    if (!APattern.left(point < 0 ? APattern.size() : point).contains(u','))
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    else
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Formats with the most decimals allowed, then cuts optional zeros from the end. With "0.##",
    // 1.5 goes from "1.50" to "1.5", while 1.05 keeps both digits because the loop stops at the
    // first digit that is not zero.
    QString text = locale.toString(AValue, 'f', required + optional);
    if (optional > 0) {
        const QString zero = locale.zeroDigit();
        const qsizetype decimalPoint = text.lastIndexOf(locale.decimalPoint());
        qsizetype keep = text.size();
        for (int dropped = 0; dropped < optional && text.mid(keep - zero.size(), zero.size()) == zero; ++dropped)
            keep -= zero.size();
        text.truncate(keep);
        // When every decimal was cut, the separator goes too: 2 with "0.##" runs from "2.00"
        // through "2." to "2".
        if (required == 0 && decimalPoint >= 0 && keep == decimalPoint + locale.decimalPoint().size())
            text.truncate(decimalPoint);
    }
    return text;
}

QString FormatSize(const QString &AFormat, bool AIsRate, qint64 ABytes)
{
    // Ordered from the largest unit down, because the loop below takes the first one that fits.
    static const struct
    {
        qint64 From;
        const char *Unit;
    } units[] = {{Q_INT64_C(1) << 40, " TB"}, {Q_INT64_C(1) << 30, " GB"}, {Q_INT64_C(1) << 20, " MB"}, {1024, " KB"}};
    QString unit = QStringLiteral(" B");
    double value = double(ABytes);
    for (const auto &candidate : units) {
        // The unit is chosen before the number is rounded, so 1048575 bytes is still in KB and
        // shows as "1024 KB" with the default format. Below 1024 the count stays in bytes.
        if (ABytes >= candidate.From) {
            unit = QLatin1String(candidate.Unit);
            value = double(ABytes) / double(candidate.From);
            break;
        }
    }
    if (AIsRate)
        unit += QStringLiteral("ps");
    return FormatFloat(AFormat.isEmpty() ? QStringLiteral("0.##") : AFormat, value) + unit;
}

QString ovDateTimeToStr(TDateTime AValue)
{
    // A value below one whole day, such as an unset 0, is not shown as a date.
    if (AValue < 1)
        return MainText(QStringLiteral("IDS_Never"), QStringLiteral("Never"));
    const QString picture = MainText(QStringLiteral("IDS_ddddd"), QStringLiteral("ddddd \"at\" H:mm:ss"));
    return FormatDateTimePicture(picture, DateTimeToQDateTime(AValue));
}

QString FormatDuration(qint64 ASeconds)
{
    // The width of 2 is a minimum: 3725 gives "01:02:05" and 360000 gives "100:00:00". The callers
    // here clamp to 0, so no negative duration comes in from them.
    return QStringLiteral("%1:%2:%3")
        .arg(ASeconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(ASeconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(ASeconds % 60, 2, 10, QLatin1Char('0'));
}

QStringList TransferColumnHeaders()
{
    // The position in this list is the column number, so the order must follow TTransferColumn.
    return {QStringLiteral("File name"),   QStringLiteral("Server address"), QStringLiteral("Remote name"),
            QStringLiteral("Local name"),  QStringLiteral("Progress"),       QStringLiteral("Transferred"),
            QStringLiteral("Speed"),       QStringLiteral("Retry"),          QStringLiteral("Status"),
            QStringLiteral("Start time"),  QStringLiteral("Time elapsed"),   QStringLiteral("Time remaining")};
}

QStringList QueueColumnHeaders()
{
    // In the order of TQueueColumn, for the same reason.
    return {QStringLiteral("File name"), QStringLiteral("Task type"), QStringLiteral("Server address"),
            QStringLiteral("Remote name"), QStringLiteral("Local name")};
}

Qt::Alignment TransferColumnAlignment(int AColumn)
{
    switch (AColumn) {
    case tcProgress:
    case tcRetry:
    case tcStatus:
        return Qt::AlignCenter;
    case tcTransferred:
    case tcSpeed:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QString TransferCellText(const TTaskInfo &AItem, int AColumn, TDateTime ANow)
{
    const quint8 state = AItem.TaskState();
    switch (AColumn) {
    case tcFileName:
        return QFileInfo(AItem.LocalFile).fileName();
    case tcServerAddress:
        return AItem.Hostname;
    case tcRemoteName:
        return AItem.RemoteURL;
    case tcLocalName:
        return AItem.LocalFile;
    case tcProgress: {
        const qint64 size = AItem.Filesize();
        // A size of 0 would divide by zero and shows 0.00 %. Progress past the known size is
        // capped at 100.
        const double percent = size > 0 ? qMin(100.0, double(AItem.TransferProgress.load()) / double(size) * 100) : 0;
        return FormatFloat(QStringLiteral("0.00"), percent) + QStringLiteral(" %");
    }
    case tcTransferred:
        return FormatFloat(QStringLiteral("#,##0"), double(AItem.TransferProgress.load())) + QStringLiteral(" / ")
               + FormatFloat(QStringLiteral("#,##0"), double(AItem.Filesize())) + QStringLiteral(" Bytes");
    case tcSpeed:
        return IsStalledInError(AItem) ? QString() : FormatSize(QString(), true, AItem.Speed());
    case tcRetry:
        // The item counts attempts from 1 once a worker has it; the column shows the retries.
        return QString::number(qMax(0, AItem.Retry() - 1));
    case tcStatus:
        // "Error" only while the item waits for its next attempt.
        if (state == TTaskInfo::tsRetrying && !IsStalledInError(AItem))
            return FormatText(MessageText(strstRetrying), {QString::number(AItem.Retry())});
        return TaskStateText(state);
    case tcStartTime:
        // A cancelled or pending item shows no start even when it has a start time.
        return state == TTaskInfo::tsCancelled || state == TTaskInfo::tsPending || AItem.StartTime == 0
                   ? QString()
                   : TimeOfDayText(AItem.StartTime);
    case tcTimeElapsed:
        // An item that never started has no start to count from.
        if (AItem.StartTime == 0)
            return QString();
        // A running item counts up to ANow, a failed or completed one to its end time. Any other
        // state, cancelled included, shows nothing.
        if (IsRunningTaskState(state))
            return DurationText(AItem.StartTime, ANow);
        if (state == TTaskInfo::tsFailed || state == TTaskInfo::tsCompleted)
            return DurationText(AItem.StartTime, AItem.EndTime);
        return QString();
    case tcTimeRemaining: {
        if (!IsRunningTaskState(state) || IsStalledInError(AItem))
            return QString();
        // Read once, so that the zero check and the division use the same value even if the speed
        // changes meanwhile.
        const quint32 speed = AItem.Speed();
        const qint64 left = qMax<qint64>(0, AItem.Filesize() - AItem.TransferProgress.load());
        // Part seconds are dropped: 10000 bytes left at 3000 per second gives "00:00:03". A
        // running item with speed 0 that is not in a retry shows "00:00:00".
        return FormatDuration(speed == 0 ? 0 : left / speed);
    }
    default:
        return QString();
    }
}

QString QueueCellText(const TTaskInfo &AItem, int AColumn)
{
    switch (AColumn) {
    case qcFileName:
        return QFileInfo(AItem.LocalFile).fileName();
    case qcTaskType:
        // Every task type other than ttPut reads as a download here, as it does in
        // TransferSourceName.
        return AItem.TaskType == ttPut ? MainText(QStringLiteral("IDS_361"), QStringLiteral("Upload"))
                                       : MainText(QStringLiteral("IDS_360"), QStringLiteral("Download"));
    case qcServerAddress:
        return AItem.Hostname;
    case qcRemoteName:
        return AItem.RemoteURL;
    case qcLocalName:
        return AItem.LocalFile;
    default:
        return QString();
    }
}

bool IsRunningTaskState(quint8 AState)
{
    // tsPendingSecondLeg does not count as running, so such an item shows neither elapsed nor
    // remaining time.
    return AState == TTaskInfo::tsUploading || AState == TTaskInfo::tsRetrying || AState == TTaskInfo::tsDownloading;
}

QString TransferSourceName(const TTaskInfo &AItem)
{
    return AItem.TaskType == ttPut ? AItem.LocalFile : AItem.RemoteURL;
}
