#pragma once
// "Directory content": a text report of a folder's entries, saved as UTF-8 in the Quick View
// folder and opened read-only in the built-in editor. The local report lists the entries as
// read; the remote one holds the listing lines the server sent.
#include <QString>
#include <QStringList>

class TfrmFTPTrakonMain;

/// One line per entry of AFolder ("." and ".." left out), in directory order: the modification
/// time, then "<DIR>" for a folder or the size right-aligned in 14 characters, then the name.
QStringList LocalDirectoryContentLines(const QString &AFolder);
/// The report of the local pane's folder, when it exists.
void ShowLocalDirectoryContent(TfrmFTPTrakonMain &AForm);
/// The report of the remote tree's selected folder, when it has been listed.
void ShowRemoteDirectoryContent(TfrmFTPTrakonMain &AForm);
