#pragma once
// The desktop's own commands on local files: the clipboard's "copy", "cut" and "paste" as file
// managers understand them, and the file manager's windows (item properties, a folder), asked
// for over D-Bus. Without a file manager on the session bus nothing happens.
#include <QString>
#include <QStringList>

class TfrmFTPTrakonMain;

enum class TShellVerb { Copy = 0, Cut = 1, Paste = 2, Properties = 3 };

/// Runs AVerb on the items ANames of AFolder, only when the folder exists and names are given;
/// names that name nothing in the folder are left out. Copy and Cut put the items on the
/// clipboard as a URI list with the file managers' copy or cut marker. Paste copies the
/// clipboard's files into the one item, a folder, and never over an existing name (the simple
/// log of AWindow says so). Properties asks the file manager to show the items' properties.
void InvokeShellVerb(TfrmFTPTrakonMain &AWindow, const QString &AFolder, const QStringList &ANames, TShellVerb AVerb);

/// Asks the file manager to open a window on each folder; nothing without one.
void ShowFoldersInFileManager(const QStringList &AFolders);
