#pragma once
// TDateTime: days since 1899-12-30 as a double, in local time unless a name says GMT/UTC.
// The whole part counts days; the fraction is the time of day. Before 1899-12-30 the whole part
// is negative and the fraction still adds time (-1.25 is 1899-12-29 06:00), as the stored files
// expect.
#include <QDateTime>
#include <QtGlobal>

using TDateTime = double;

constexpr qint64 MSecsPerDay = 86400000;
constexpr qint64 SecsPerDay = 86400;
// The day number of 1970-01-01.
constexpr double UnixDateDelta = 25569.0;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime &result);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime &result);
// Raise EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
// Joins a date and a time of day, minding the sign rule above.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &msec);
// The date part (midnight) and the time part of a value.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// Exact to the millisecond; the zone is left to the caller (local by convention).
QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec = Qt::LocalTime);
TDateTime QDateTimeToDateTime(const QDateTime &value);

// Now and today in local time.
TDateTime Now();
TDateTime Date();

// Zone moves with the offset in force on that date, not today's.
TDateTime LocalToUTC(TDateTime local);
TDateTime UTCToLocal(TDateTime utc);

// Seconds since 1970-01-01 00:00 GMT, as a GMT date-time and back.
TDateTime UnixToDateTime(qint64 seconds);
qint64 DateTimeToUnix(TDateTime utc);
