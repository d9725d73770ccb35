#pragma once
// One entry as a line of a Unix long listing ("-rw-r--r-- 1 1000 1000 5 Dec 13 22:10 a.txt"),
// the form the listing parsers read, built from the attributes alone: servers differ in the
// long names they send, and some send none. Each line ends with CR LF; CR or LF inside a name
// become "?", so that a name never splits into lines of its own.
#include "platform/ssh/SftpEntry.h"

#include <QDateTime>
#include <QString>

// now: what decides, as for ls, whether the time or the year is shown (six months).
QString SftpListingLine(const TSftpEntry &entry, const QDateTime &now = QDateTime::currentDateTimeUtc());
