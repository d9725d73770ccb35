/*
 * Turns dates and time spans of the sites file into text and back, and texts into numbers. Writing
 * uses a fixed form that does not depend on the locale; reading tries that form first and goes on
 * to the user's locale forms when its pattern does not match. Unreadable input gives 0 rather than
 * an error, so one bad value does not stop a load. Dates and times are counted in days, with
 * milliseconds as the smallest unit written.
 */
#include "engine/sites/ovRemoteFileStorageSitesXml.h"

#include "platform/core/StrUtils.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace SitesXml {

namespace {

qint64 msecsOf(const QString &digits)
{
    // The digits are a fraction, so they are padded on the right: "5" means 500 and "05" means 50.
    return digits.isEmpty() ? 0 : digits.leftJustified(3, u'0').toLongLong();
}

// A two-digit year of a locale form, widened into the 100 years around the current one.
QDateTime widenShortYear(const QDateTime &value, const QString &format)
{
    if (!format.contains(QStringLiteral("yy")) || format.contains(QStringLiteral("yyyy")))
        return value;
    const int current = QDate::currentDate().year();
    // In 2025, "80" first gives 2080, which is over 2075 and becomes 1980, while "60" stays 2060.
    int year = current - current % 100 + value.date().year() % 100;
    if (year < current - 50)
        year += 100;
    else if (year > current + 50)
        year -= 100;
    return value.addYears(year - value.date().year());
}

} // namespace

int TextToNumber(const QString &Text)
{
    QString text = Trim(Text);
    const bool negative = text.startsWith(u'-');
    // The sign is split off so that the prefix behind it is seen: "-0x1F" turns into "-$1F" and
    // gives -31.
    const QString sign = negative || text.startsWith(u'+') ? text.left(1) : QString();
    QString digits = text.mid(sign.size());
    if (digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        digits = u'$' + digits.mid(2);
    return StrToIntDef(sign + digits, 0);
}

QString DateTimeToText(TDateTime Value)
{
    int year, month, day, hour, minute, second, msec;
    DecodeDate(Value, year, month, day);
    DecodeTime(Value, hour, minute, second, msec);
    QString text = QString::asprintf("%04d-%02d-%02d", year, month, day);
    // Milliseconds alone also call for the time, since the pattern of TextToDateTime accepts a
    // fraction just behind seconds.
    if (hour || minute || second || msec)
        text += QString::asprintf(" %02d:%02d:%02d", hour, minute, second);
    if (msec)
        text += QString::asprintf(".%03d", msec);
    return text;
}

TDateTime TextToDateTime(const QString &Text)
{
    static const QRegularExpression fixed(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?\s*$)"));
    const QRegularExpressionMatch match = fixed.match(Text);
    if (match.hasMatch()) {
        TDateTime date, time = 0;
        // A fitting form with an impossible date, such as 2024-02-30, ends here as 0 without a try
        // at the locale forms.
        if (!TryEncodeDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), date))
            return 0;
        if (!match.captured(4).isEmpty()
            && !TryEncodeTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                              static_cast<int>(msecsOf(match.captured(7))), time))
            return 0;
        return ComposeDateTime(date, time);
    }
    // Files of older versions hold the user's locale forms.
    const QLocale locale;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    for (const QString &format : {shortDate + u' ' + locale.timeFormat(QLocale::LongFormat),
                                  shortDate + u' ' + locale.timeFormat(QLocale::ShortFormat), shortDate}) {
        const QDateTime value = locale.toDateTime(Trim(Text), format);
        if (value.isValid())
            return QDateTimeToDateTime(widenShortYear(value, format));
    }
    return 0;
}

QString TimeToText(TDateTime Value)
{
    // Rounded to whole milliseconds before splitting, so that carries run through the fields and
    // 59.9999 seconds come out as "00:01:00". 1.5 days give 129600000 and "36:00:00".
    const qint64 total = std::llround(std::fabs(Value) * MSecsPerDay);
    const qint64 msec = total % 1000;
    const qint64 seconds = total / 1000;
    // No sign is written when a tiny negative value rounds to 0.
    QString text = QString::asprintf("%s%02lld:%02lld:%02lld", Value < 0 && total ? "-" : "", seconds / 3600,
                                     seconds / 60 % 60, seconds % 60);
    if (msec)
        text += QString::asprintf(".%03lld", msec);
    return text;
}

TDateTime TextToTime(const QString &Text)
{
    static const QRegularExpression fixed(
        QStringLiteral(R"(^\s*([+-]?)(\d{1,9}):(\d{1,2})(?::(\d{1,2})(?:[.,](\d{1,3}))?)?\s*$)"));
    const QRegularExpressionMatch match = fixed.match(Text);
    if (match.hasMatch()) {
        const qint64 minutes = match.captured(3).toLongLong();
        const qint64 seconds = match.captured(4).toLongLong();
        if (minutes > 59 || seconds > 59)
            return 0;
        // "-01:30:00" gives 5400000 milliseconds and so -0.0625 days. Nine digits of hours still
        // fit the 64-bit total.
        const qint64 total =
            ((match.captured(2).toLongLong() * 60 + minutes) * 60 + seconds) * 1000 + msecsOf(match.captured(5));
        const TDateTime value = static_cast<double>(total) / MSecsPerDay;
        return match.captured(1) == u"-" ? -value : value;
    }
    const QLocale locale;
    // Times with AM or PM fail the pattern above and are tried here.
    for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
        const QTime time = locale.toTime(Trim(Text), format);
        if (time.isValid())
            return static_cast<double>(time.msecsSinceStartOfDay()) / MSecsPerDay;
    }
    return 0;
}

} // namespace SitesXml
