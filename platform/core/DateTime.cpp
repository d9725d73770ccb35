/*
 * Converts day-number doubles to and from calendar parts, QDateTime and Unix seconds. Calendar
 * dates go through Julian day numbers, and times of day through whole milliseconds divided by the
 * length of a day. ComposeDateTime is where the two parts join, so the sign rule for negative days
 * lives there, and the decoding side undoes it with trunc and fabs. Zone changes are left to
 * QDateTime.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Exception.h"

#include <QTimeZone>
#include <cmath>

namespace {

const qint64 kDay0JulianDay = QDate(1899, 12, 30).toJulianDay();

// Puts a value on an even time line, where differences can be taken: -1.25 gives -86400000 +
// 21600000 = -64800000.
qint64 toMSecs(TDateTime value)
{
    // Milliseconds since 1899-12-30 00:00: the fraction always adds time to its day.
    const double whole = std::trunc(value);
    return static_cast<qint64>(whole) * MSecsPerDay + std::llround(std::fabs(value - whole) * MSecsPerDay);
}

// The inverse of toMSecs: -64800000 divides to 0 days with a negative rest, which becomes day -1
// and 21600000 ms, and so -1.25 again.
TDateTime fromMSecs(qint64 ms)
{
    // Floor division keeps the time of day positive for dates before day 0.
    qint64 days = ms / MSecsPerDay;
    qint64 rest = ms % MSecsPerDay;
    if (rest < 0) {
        --days;
        rest += MSecsPerDay;
    }
    return ComposeDateTime(static_cast<double>(days), static_cast<double>(rest) / MSecsPerDay);
}

} // namespace

bool IsLeapYear(int year)
{
    return QDate::isLeapYear(year);
}

int DaysInAMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 for a month that does not exist also makes every day number too large for it.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    // The month is tested before DaysInAMonth is asked; a failure leaves the result as it was.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    result = static_cast<double>(QDate(year, month, day).toJulianDay() - kDay0JulianDay);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0
        || msec > 999)
        return false;
    // The highest time, 23:59:59.999, is 86399999 ms, so the fraction stays below 1 and never
    // reaches the next day. 06:00 gives 0.25.
    result = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000LL + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime result;
    if (!TryEncodeTime(hour, minute, second, msec, result))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return result;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // The time moves away from zero on negative days: -1 and 0.25 give -1.25, while 2 and 0.25
    // give 2.25. The sign of the time itself is ignored.
    return date < 0 ? date - std::fabs(time) : date + std::fabs(time);
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    const QDate date = QDate::fromJulianDay(kDay0JulianDay + static_cast<qint64>(std::trunc(value)));
    year = date.year();
    month = date.month();
    day = date.day();
}

void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec)
{
    // Rounds because a double seldom holds a millisecond exactly; truncating could show
    // 11:59:59.999 for noon.
    qint64 ms = std::llround(std::fabs(value - std::trunc(value)) * MSecsPerDay);
    // DecodeDate truncates and does not carry, so the time stops at 23:59:59.999 to stay on the
    // same day.
    if (ms >= MSecsPerDay) // a fraction that rounds up to the next day
        ms = MSecsPerDay - 1;
    msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    second = static_cast<int>(ms % 60);
    ms /= 60;
    minute = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

TDateTime DateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec)
{
    int y, m, d, h, n, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, n, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms), spec);
}

TDateTime QDateTimeToDateTime(const QDateTime &value)
{
    // Takes the date and clock time as they read in the value's own zone; the zone itself is lost.
    const QDate date = value.date();
    const QTime time = value.time();
    const double day = static_cast<double>(date.toJulianDay() - kDay0JulianDay);
    return ComposeDateTime(day, static_cast<double>(time.msecsSinceStartOfDay()) / MSecsPerDay);
}

TDateTime Now()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime LocalToUTC(TDateTime local)
{
    return QDateTimeToDateTime(DateTimeToQDateTime(local, Qt::LocalTime).toUTC());
}

TDateTime UTCToLocal(TDateTime utc)
{
    return QDateTimeToDateTime(DateTimeToQDateTime(utc, Qt::UTC).toLocalTime());
}

TDateTime UnixToDateTime(qint64 seconds)
{
    return fromMSecs(static_cast<qint64>(UnixDateDelta) * MSecsPerDay + seconds * 1000);
}

qint64 DateTimeToUnix(TDateTime utc)
{
    // Whole milliseconds keep the floor below exact: -1500 ms gives -(2499 / 1000) = -2 seconds,
    // and -1000 ms gives -1.
    const qint64 ms = toMSecs(utc) - static_cast<qint64>(UnixDateDelta) * MSecsPerDay;
    // Floor to whole seconds so that times before 1970 round toward the past.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}
