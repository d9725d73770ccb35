#pragma once
// Deleting files and folders on the server of the active tab: the pane's commands Delete,
// "Delete directory" and "Delete by mask...", the recursive folder delete, and the main window's
// silent deletes for mirroring and its callers.
//
// A link is one object wherever it is met: it is removed with a file delete on its own path and
// never entered, so nothing outside the chosen folders goes and no walk loops.
//
// Files: ovRemoteDelete.cpp (the question, list rows, tree folders), ovRemoteDeleteTree.cpp
// (the recursive delete), ovRemoteDeleteByMask.cpp, ovRemoteDeleteObjects.cpp (DeleteFTPObjects),
// ovRemoteDeleteCommands.cpp (the commands' wiring).
#include "engine/globals/OrvoGlobalsFilesFilter.h"

#include <QList>
#include <QString>

class QTreeWidgetItem;
class TCustomRemoteFileListItem;
class TRemoteExplorer;
class TfrmFTPTrakonMain;

/// The nesting count of running folder deletes of a pane; while it is above 0 the pane's file
/// list is not rebuilt. The end never goes below 0.
void PrepareToDeleteStart(const TRemoteExplorer &APane);
void PrepareToDeleteEnd(const TRemoteExplorer &APane);
bool IsPreparingToDelete(const TRemoteExplorer &APane);

/// Removes the first row of the shown list captioned ACaption.
void RemoveFileRow(TRemoteExplorer &APane, const QString &ACaption);

/// The criteria of the last delete by mask, shared by both panes; not stored. ShowFolders is
/// the choice to include the sub-folders.
extern TFilesFilter DeleteByMaskFilter;

// --- The pane's commands ---
/// "Delete": the selected rows of the remote list, after the question.
void DeleteFile(TfrmFTPTrakonMain &AForm);
/// "Delete directory": the folders selected in the remote tree; with AAskConfirmation (and the
/// window shown) each is asked about.
void DeleteFolder(TfrmFTPTrakonMain &AForm, bool AAskConfirmation);
/// "Delete by mask...": the files of the selected folder (and, when chosen, of its sub-folders)
/// that pass criteria chosen in the filter dialog.
void DeleteByMask(TfrmFTPTrakonMain &AForm);

// --- Their steps ---
/// The worker of "Delete" without the question.
void DeleteSelectedObjects(TfrmFTPTrakonMain &AForm);
/// Deletes the file (or link) AName of the shown folder, recorded; its row goes on success.
bool DeleteListFile(TfrmFTPTrakonMain &AForm, const QString &AName);
/// Deletes the folder nodes (the root never), asking per folder with AAskConfirmation; the
/// parent of the last one is refreshed at the end.
void DeleteFolderNodes(TfrmFTPTrakonMain &AForm, const QList<QTreeWidgetItem *> &ANodes, bool AAskConfirmation);
/// The recursive delete of one folder node, children first. A link node is removed as a file.
/// True when the folder went; its node is then gone.
bool DeleteRemoteFolderTree(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode);

// --- The main window's deletes, without questions ---
/// The selected rows of the remote list (mirroring), as DeleteSelectedObjects deletes them.
void DeleteSelectedRemoteObjects(TfrmFTPTrakonMain &AForm);
/// Deletes the given entries of folder AStartDir, folders with their content (links as the one
/// object they are); entries not loaded are listed into first. True when the change into
/// AStartDir took place and succeeded, or at least one entry went.
bool DeleteFTPObjects(TfrmFTPTrakonMain &AForm, const QString &AStartDir,
                      const QList<TCustomRemoteFileListItem *> &AFTPObjects);
