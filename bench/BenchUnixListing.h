#pragma once
// The synthetic Unix listing of the listing benchmarks: files, folders, links and devices with both
// date forms, each line with what it must give.
#include "ftp/listing/IdFTPList.h"

#include <QString>

// One entry of the synthetic Unix listing: the line a server sends and what it must give.
struct SyntheticEntry
{
    QString Line;
    QString Name;
    TIdDirItemType Type = ditFile;
    qint64 Size = -1; // -1: a device, whose size column holds its numbers
    QString Target;   // of a link
    QString Owner;
    int Month = 0;
    int Day = 0;
    int Year = 0; // 0: the line gives the time of day instead, and the year is guessed
    int Hour = 0;
    int Minute = 0;
};

// Files, directories, links and devices with both date forms, as servers send them.
inline SyntheticEntry syntheticEntry(int i)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    SyntheticEntry entry;
    entry.Month = 1 + i % 12;
    entry.Day = 1 + i % 28;
    const QLatin1String month(months[i % 12]);
    QString date;
    if (i % 3 == 0) {
        entry.Year = 2000 + i % 25;
        date = QStringLiteral("%1 %2  %3").arg(month).arg(entry.Day, 2).arg(entry.Year);
    } else {
        entry.Hour = i % 24;
        entry.Minute = i % 60;
        date = QStringLiteral("%1 %2 %3:%4").arg(month).arg(entry.Day, 2)
                   .arg(entry.Hour, 2, 10, QLatin1Char('0')).arg(entry.Minute, 2, 10, QLatin1Char('0'));
    }
    entry.Owner = QStringLiteral("webuser");
    switch (i % 10) {
    case 0:
        entry.Name = QStringLiteral("folder%1").arg(i);
        entry.Type = ditDirectory;
        entry.Size = 4096;
        entry.Line = QStringLiteral("drwxr-xr-x   %1 webuser  www-data     4096 %2 %3").arg(2 + i % 7).arg(date, entry.Name);
        break;
    case 1:
        entry.Name = QStringLiteral("link%1").arg(i);
        entry.Type = ditSymbolicLink;
        entry.Size = 12;
        entry.Target = QStringLiteral("target/%1").arg(i);
        entry.Line = QStringLiteral("lrwxrwxrwx   1 webuser  www-data       12 %1 %2 -> %3").arg(date, entry.Name, entry.Target);
        break;
    case 2:
        entry.Name = QStringLiteral("tty%1").arg(i % 64);
        entry.Type = ditCharDev;
        entry.Owner = QStringLiteral("root");
        entry.Line = QStringLiteral("crw-rw-rw-   1 root     tty       5,   %1 %2 %3").arg(i % 64).arg(date, entry.Name);
        break;
    default:
        entry.Name = QStringLiteral("file-%1.dat").arg(i);
        entry.Size = qint64(i) * 7919 % 50000000000LL;
        entry.Line = QStringLiteral("-rw-r--r--   1 webuser  www-data %1 %2 %3").arg(entry.Size, 12).arg(date, entry.Name);
        break;
    }
    return entry;
}
