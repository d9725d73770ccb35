/*
 * Supplies the Task Planner's texts by id, taking the translation from TaskStatusTexts and the
 * English from a built-in table, with overloads that fill in strings or a count. Both arrays are
 * indexed by the value of TTaskStatusText, so the three have to keep the same order.
 * FormatTaskTime stands apart and writes a time by a pattern such as the "Time elapsed" text.
 */
#include "engine/ovTaskTexts.h"

#include "engine/OrvoGlobalsMessages.h"

std::array<QString, TaskStatusTextCount> TaskStatusTexts;

namespace {

// A new text goes in at the position of its enum value. One entry too few still compiles and
// leaves a null pointer at the end.
constexpr std::array<const char *, TaskStatusTextCount> kEnglish = {
    "Download",
    "Upload",
    "Synchronize",
    "Pending",
    "Completed",
    "Disabled",
    "Active",
    "Error",
    "Failed",
    "Stopped",
    "Once",
    "Daily",
    "Weekly",
    "Monthly",
    "+ Upload %s - OK",
    "- Upload %s - Error (%s)",
    "- Upload %s - Stopped",
    "+ Download %s - OK",
    "- Download %s - Error (%s)",
    "- Download %s - Stopped",
    "Directories created: %d",
    "Files transferred: %d",
    "Transfers failed: %d",
    "Status: Failed (%s)",
    "Status: OK",
    "Status: Error",
    "Status: Disabled",
    "Status: Stopped",
    "Started at: %s",
    "\"Time elapsed: \"h:nn:ss.zzz",
    "+ Delete file %s - OK",
    "- Delete file %s - Error (%s)",
    "Cannot find the server information. Probably the server profile was deleted.",
    "> Task #%s stopped - [%s]",
};

} // namespace

QString EnglishTaskText(TTaskStatusText AId)
{
    return QString::fromUtf8(kEnglish.at(static_cast<size_t>(AId)));
}

QString TaskText(TTaskStatusText AId)
{
    return TranslatedText(TaskStatusTexts.at(static_cast<size_t>(AId)), kEnglish.at(static_cast<size_t>(AId)));
}

QString TaskText(TTaskStatusText AId, std::initializer_list<QString> AArgs)
{
    return FormatText(TaskText(AId), AArgs);
}

QString TaskText(TTaskStatusText AId, int ACount)
{
    // Puts the number in place of "%d" directly, without FormatText; a translation that lacks "%d"
    // comes back without the count.
    return TaskText(AId).replace(QLatin1String("%d"), QString::number(ACount));
}

void ClearTaskStatusTexts()
{
    for (QString &text : TaskStatusTexts)
        text.clear();
}

// Reads the pattern from left to right, in runs of one letter or quoted pieces. With "\"Time
// elapsed: \"h:nn:ss.zzz", a time of 5 minutes, 9 seconds and 42 milliseconds becomes "Time
// elapsed: 0:05:09.042".
QString FormatTaskTime(const QString &AFormat, TDateTime AValue)
{
    int hour, minute, second, msec;
    DecodeTime(AValue, hour, minute, second, msec);
    QString result;
    for (qsizetype i = 0; i < AFormat.size();) {
        const QChar c = AFormat[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = AFormat.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as plain text, and the
            // loop ends after it.
            const qsizetype stop = end < 0 ? AFormat.size() : end;
            result += AFormat.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        qsizetype run = 1;
        // Case does not matter, so "Hh" is one run of two.
        while (i + run < AFormat.size() && AFormat[i + run].toLower() == c.toLower())
            ++run;
        const char letter = static_cast<char>(c.toLower().unicode());
        if (letter == 'h' || letter == 'n' || letter == 's') {
            // Minutes are "n"; an "m" has no meaning here and is copied as it stands.
            const int value = letter == 'h' ? hour : letter == 'n' ? minute : second;
            result += QString::number(value).rightJustified(run >= 2 ? 2 : 1, u'0');
        } else if (letter == 'z') {
            // Only three or more letters pad: 7 milliseconds give "7" for "z" and "zz", but "007"
            // for "zzz".
            result += QString::number(msec).rightJustified(run >= 3 ? 3 : 1, u'0');
        } else {
            result += AFormat.mid(i, run);
        }
        i += run;
    }
    return result;
}
