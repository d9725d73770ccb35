#pragma once
// File and folder helpers: sites-file names, sizes and times, the trimming of a folder.
#include "platform/core/DateTime.h"

#include <QString>
#include <QtGlobal>

/// The sites file: GetServersUserFolder (Personal) or GetServersCommonFolder + "orvoftpsrvs.config"
/// when ForceNew or when that file exists, else + "orvoftpsrvs.bin".
QString GetServersFileName(bool Personal, bool ForceNew);

/// The user's documents folder without a trailing "/"; the program's folder with one when
/// there is none.
QString GetMyDocumentsFolder();

/// Size of the file or folder Path (a folder is -1), -1 when nothing is there.
qint64 GetFileSizeByName(const QString &Path);
/// Modification time of Path; the current time when nothing is there.
TDateTime GetFileTimeStamp(const QString &Path);
/// Sets the modification time of an existing file; false when it cannot.
bool SetFileTimeStamp(const QString &Path, TDateTime Value);
/// The local time-zone bias in minutes: UTC = local time + bias.
int GetTimeZoneBias();
/// Value with its milliseconds cleared.
TDateTime ClearMilliseconds(TDateTime Value);
/// Whether the time stamp AStamp is later than AOther, to the second: listings give no
/// milliseconds (a time shown to the minute reads as hh:mm:00.999), so a file of the same time
/// stamp would otherwise count as older or newer by its milliseconds alone.
bool StampLater(TDateTime AStamp, TDateTime AOther);

/// Whether anything is at Path, a dangling link included.
bool LocalNameTaken(const QString &Path);
/// Path itself when nothing is there, else the first free "name (n).ext" beside it, n from 2.
QString NumberedFreeName(const QString &Path);

/// Where Path leads: its links resolved as far as it exists, the missing rest as written. Empty
/// when the part that exists leads nowhere (a dangling link).
QString ResolvedPath(const QString &Path);

/// Deletes the oldest files directly in Folder until the sizes of its files add up to at most
/// Limit bytes. Sub-folders and links count 0 and stay. Errors are swallowed.
void ShrinkFolderToSize(const QString &Folder, qint64 Limit);
