#pragma once
// The desktop's applications for files: the default application of a MIME type as the
// mimeapps.list files and the desktop entries name it, and the command line that opens a file in
// it. A command is a program and its arguments, started without a shell.
#include <QString>
#include <QStringList>

/// The id of the desktop entry ("name.desktop") that opens files of AMimeType or of a type it
/// derives from: the defaults of the mimeapps.list files, then their added associations, then
/// the applications' own list (mimeinfo.cache). Only installed, usable entries count; empty when
/// there is none.
QString DefaultDesktopEntry(const QString &AMimeType);

/// The Exec line of the desktop entry AEntryId with AFileName for its file field code (added at
/// the end when the line has none): the program first. Empty when the entry is missing, hidden,
/// not an application or its program is not installed.
QStringList DesktopEntryCommand(const QString &AEntryId, const QString &AFileName);

/// Whether opening AFileName by its own type could run it (a program, a script, a desktop entry
/// or a file marked executable).
bool IsRunnableFile(const QString &AFileName);

/// The command that opens AFileName in the default application for its type; a file that could
/// run opens in the one for plain text instead, so it is never run. Empty when no application is
/// set for the type.
QStringList AssociatedCommand(const QString &AFileName);
