#pragma once
// The text forms of values in the XML sites file.
#include "platform/core/DateTime.h"

#include <QString>

namespace SitesXml {

/// Decimal, "$" or "0x" hexadecimal, blanks before; empty or not a number reads as 0.
int TextToNumber(const QString &Text);

/// "yyyy-MM-dd HH:mm:ss[.zzz]", the time left out at midnight.
QString DateTimeToText(TDateTime Value);
/// That form, else the short date and long time (or the short date) of the current locale;
/// 0 when nothing parses.
TDateTime TextToDateTime(const QString &Text);

/// "[-]HH:mm:ss[.zzz]", hours counting past 24, so that sign and whole days are kept.
QString TimeToText(TDateTime Value);
/// That form (a time of day without sign included), else the locale's long or short time;
/// 0 when nothing parses.
TDateTime TextToTime(const QString &Text);

} // namespace SitesXml
