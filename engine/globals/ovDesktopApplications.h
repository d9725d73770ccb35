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
/// the end when the line has none): the program first, or the terminal it runs in when the entry
/// asks for one. Empty when the entry is missing, hidden, not an application, its program is not
/// installed or it needs a terminal and none is installed.
QStringList DesktopEntryCommand(const QString &AEntryId, const QString &AFileName);

/// Whether AFileName may open in the desktop's application for its type: its type, by name and
/// content, is a document, picture, sound, video or text type that opens in a viewer, and the
/// content does not say otherwise; or it is a folder. A file marked executable, and every type
/// not known to be such (programs, scripts, packages, desktop entries, macro-enabled office
/// files, ...), is not.
bool IsViewableFile(const QString &AFileName);

/// The command that opens AFileName in the default application for its type; any file that is
/// not viewable opens in the one for plain text instead, so it is never run. Empty when no
/// application is set for the type.
QStringList AssociatedCommand(const QString &AFileName);
