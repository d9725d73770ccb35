/*
 * Holds the English task texts, looks up a text in the message set in use and fills in its
 * arguments, a count or a time. TaskText does not read the table here: it asks
 * CurrentMessageTexts, while TaskTextRows hands the table out. FormatTaskTime stands apart and
 * scans a format, such as the one in strsTimeElapsed, run by run.
 */
#include "engine/tasks/ovTaskTexts.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/translations/ovMessageTexts.h"

namespace {

// The rows follow the order of TTaskStatusText. The assertion below compares counts only, so two
// swapped rows would still compile.
constexpr TTranslationRow kTaskTextRows[] = {
    {"strsDownload", "Download"},
    {"strsUpload", "Upload"},
    {"strsSynchronize", "Synchronize"},
    {"strsPending", "Pending"},
    {"strsCompleted", "Completed"},
    {"strsDisabled", "Disabled"},
    {"strsActive", "Active"},
    {"strsError", "Error"},
    {"strsFailed", "Failed"},
    {"strsStopped", "Stopped"},
    {"strsOnce", "Once"},
    {"strsDaily", "Daily"},
    {"strsWeekly", "Weekly"},
    {"strsMonthly", "Monthly"},
    {"strsUploadOK", "+ Upload %s - OK"},
    {"strsUploadError", "- Upload %s - Error (%s)"},
    {"strsUploadStopped", "- Upload %s - Stopped"},
    {"strsUploadCutShort", "- Upload %s - Stopped; the server may keep the part sent so far"},
    {"strsDownloadOK", "+ Download %s - OK"},
    {"strsDownloadError", "- Download %s - Error (%s)"},
    {"strsDownloadStopped", "- Download %s - Stopped"},
    {"strsDirectoriesCreated", "Directories created: %d"},
    {"strsFilesTransferred", "Files transferred: %d"},
    {"strsTransfersFailed", "Transfers failed: %d"},
    {"strsStatusFailed", "Status: Failed (%s)"},
    {"strsStatusOK", "Status: OK"},
    {"strsStatusError", "Status: Error"},
    {"strsStatusDisabled", "Status: Disabled"},
    {"strsStatusStopped", "Status: Stopped"},
    {"strsStartedAt", "Started at: %s"},
    {"strsTimeElapsed", "\"Time elapsed: \"h:nn:ss.zzz"},
    {"strsDeleteFileOK", "+ Delete file %s - OK"},
    {"strsDeleteFileError", "- Delete file %s - Error (%s)"},
    {"strsProfileNotFound", "Cannot find the server information. Probably the server profile was deleted."},
    {"strsTaskStopped", "> Task #%s stopped - [%s]"},
};
static_assert(std::size(kTaskTextRows) == TaskStatusTextCount);

} // namespace

TTranslationRows TaskTextRows()
{
    return kTaskTextRows;
}

QString TaskText(TTaskStatusText AId)
{
    return CurrentMessageTexts()->Text(AId);
}

QString TaskText(TTaskStatusText AId, std::initializer_list<QString> AArgs)
{
    return FormatText(TaskText(AId), AArgs);
}

QString TaskText(TTaskStatusText AId, int ACount)
{
    // Puts the same plain decimal number in place of every "%d"; a text without one comes back
    // unchanged.
    return TaskText(AId).replace(QLatin1String("%d"), QString::number(ACount));
}

// For 1:02:03.045 the format "Time elapsed: "h:nn:ss.zzz gives Time elapsed: 1:02:03.045, the
// quotes themselves being dropped.
QString FormatTaskTime(const QString &AFormat, TDateTime AValue)
{
    int hour, minute, second, msec;
    DecodeTime(AValue, hour, minute, second, msec);
    QString result;
    for (qsizetype i = 0; i < AFormat.size();) {
        const QChar c = AFormat[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = AFormat.indexOf(c, i + 1);
            // A quote without a partner takes the rest of the format as text; i then lies past the
            // end and the loop stops.
            const qsizetype stop = end < 0 ? AFormat.size() : end;
            result += AFormat.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        qsizetype run = 1;
        // Case is ignored, so "Hh" is one run of two and gives two digits.
        while (i + run < AFormat.size() && AFormat[i + run].toLower() == c.toLower())
            ++run;
        const char letter = static_cast<char>(c.toLower().unicode());
        if (letter == 'h' || letter == 'n' || letter == 's') {
            const int value = letter == 'h' ? hour : letter == 'n' ? minute : second;
            // Padding only widens: hour 12 under a single "h" stays 12, hour 5 under "hh" becomes
            // 05, and longer runs still give two digits.
            result += QString::number(value).rightJustified(run >= 2 ? 2 : 1, u'0');
        } else if (letter == 'z') {
            // 45 milliseconds give 045 under "zzz" but 45 under "z" or "zz".
            result += QString::number(msec).rightJustified(run >= 3 ? 3 : 1, u'0');
        } else {
            result += AFormat.mid(i, run);
        }
        i += run;
    }
    return result;
}
