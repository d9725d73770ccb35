#pragma once
// What the synchronisation hands its preview: one row per file to upload or download, as text
// columns, and what the user decides there.
#include <QList>
#include <QString>

struct TSynchroRow
{
    QString From;       // the source's full path
    QString To;         // the target's full path
    QString SubPath;    // below the start folder, with a trailing separator; empty at the top
    QString LocalSize;  // sizes as plain decimal numbers, empty when not compared
    QString RemoteSize;
    QString LocalTime;  // modification times in the locale's format, empty when not compared
    QString RemoteTime;

    bool operator==(const TSynchroRow &) const = default;
};

struct TSynchroPreview
{
    QList<TSynchroRow> Uploads;   // local files to be transferred
    QList<TSynchroRow> Downloads; // files to be transferred from the server
    bool Resume = false;          // "Resume interrupted transfers"
};
