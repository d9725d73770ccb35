#pragma once
// Dates and times of listings: month and day names, two-digit and missing years, and readers
// of the many date notations of servers. Readers build dates with EncodeDate/EncodeTime and so
// raise EConvertError for a date or time that does not exist; tests never raise.
//
// "Now" comes from the listing clock (IdFTPCommonClock.h). A date text is cut into parts at the
// delimiter given or, where a routine says so, at its first non-digit character (the
// separator); parts convert with default 0 unless a routine names another default.
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringView>

/// The month number of a name in English, German, Spanish, Catalan, Dutch, French, Slovenian
/// and other forms (any letter case); 0 for anything else.
int MonthOfName(QStringView text);
/// "SUN" to "SAT" (any case) as 1 to 7; 0 for anything else.
int DayOfName(QStringView text);
/// "Jan" to "Dec" for 1 to 12; empty for anything else.
QString MonthAbbreviation(int month);

/// Years below 1000 are widened with the window 50 around the current century (10 -> 2010,
/// 99 -> 1999, 122 -> 2022).
int ExpandShortYear(int year);
/// The current year, or the previous one when that month and day lie after tomorrow.
int GuessYearOfDate(int day, int month);

/// yyyy-mm-dd or yy-mm-dd (also with "/") at the start of the text.
bool StartsWithNumericDate(QStringView text);
/// Exactly three parts: day 1..31, a month name, a valid integer year.
bool IsDayMonNameYearDate(const QString &text, const QString &delimiter);
/// Exactly three parts: month 1..12, day 1..31, a valid integer year.
bool IsMonthDayYearDate(const QString &text, const QString &delimiter);
/// At least two parts: hour 0..23, minute 0..59, and a non-empty third part 0..59.
bool IsClockTime(const QString &text, const QString &delimiter);
/// False only when characters 36-45 are a mm-dd-yy date, 46 a blank and 47-51 a clock time.
bool LacksDateTimeColumns(const QString &line);

/// Year, month, day cut at the separator.
TDateTime ReadYMDDate(const QString &text);
/// Year, month name, day.
TDateTime ReadYMonDDate(const QString &text, const QString &delimiter);
/// Month number or name, day, year; with guessYear a year of 0 is guessed.
TDateTime ReadMonDYDate(const QString &text, const QString &delimiter, bool guessYear);
/// Day, month name, year.
TDateTime ReadDMonYDate(const QString &text, const QString &delimiter);
/// Month, day, year cut at the separator.
TDateTime ReadMDYDate(const QString &text);
/// y/m/d or m/d/y, told apart by the first part; missing parts default to today.
TDateTime ReadSlashedDate(const QString &text);
/// Day, month, year with day and month swapped when the month is above 12, then day and year
/// when the day is 32 or more; 0 for a text of digits only.
TDateTime ReadDMYDateLoose(const QString &text);
/// A time of day with optional A/AM/P/PM mark.
TDateTime ReadClockTime(const QString &text);
/// The digits after the first "." as a fraction of a second, in milliseconds: ".5" is 500 and
/// digits beyond the third (microseconds) are dropped; 0 without a ".".
int SecondFractionMsecs(QStringView text);
/// Seconds since 1970-01-01 00:00 GMT (64-bit) as a GMT date-time; EConvertError when the text
/// is not a number or the moment lies outside the years 1 to 9999.
TDateTime UnixSecondsToGMTTime(const QString &text);
/// The same moved to local time with the offset in force on that date.
TDateTime UnixSecondsToLocalTime(const QString &text);
