#pragma once
// Renaming remote files and folders of the active tab: the pane's commands (which ask for the
// name and check it), the renames through the storage (which record and log them), and the
// window's DoRename that the move commands and automation use.
#include <QString>

class TfrmFTPTrakonMain;
class TRemoteExplorer;

/// The row named AName in the active tab's file list becomes the selected and current one; every
/// other row loses both.
void SelectRemoteRow(TRemoteExplorer &APane, const QString &AName);

/// "Rename": asks for a new name of the selected list row (file or folder) and renames it.
void RenameFile(TfrmFTPTrakonMain &AForm);
/// Renames the object of the selected list row to ANewFileName, a name in the current folder.
/// Empty (after trimming), forbidden, "." / ".." and taken names are refused with a message
/// before anything is sent. Afterwards the renamed row is the selected one.
void RenameFile(TfrmFTPTrakonMain &AForm, const QString &ANewFileName);
/// "Rename directory": the same for the folder selected in the tree (never the root).
void RenameFolder(TfrmFTPTrakonMain &AForm);
void RenameFolder(TfrmFTPTrakonMain &AForm, const QString &ANewFolderName);

/// Renames the remote object AOldPath to ANewPath (full paths), records it and writes the simple
/// log line; with ARefresh the selected folder is refreshed afterwards. False on any failure,
/// also when the pane has no connection.
bool RenameRemoteFile(TfrmFTPTrakonMain &AForm, const QString &AOldPath, const QString &ANewPath, bool ARefresh);
/// The same for a folder; the selected tree node follows a rename of itself.
bool RenameRemoteFolder(TfrmFTPTrakonMain &AForm, const QString &AOldPath, const QString &ANewPath, bool ARefresh);

/// Renames AFromFileName to AToFileName on the active tab's storage. Over SFTP an existing target
/// is replaced: it is first moved aside and deleted once the rename succeeded; when the rename
/// fails it gets its own name back. Recorded whatever the result; with ADoRefresh the pane's
/// Refresh follows a success. False when not connected or on failure.
bool DoRename(TfrmFTPTrakonMain &AForm, const QString &AFromFileName, const QString &AToFileName, bool ADoRefresh);
