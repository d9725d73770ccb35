#pragma once
// The main window's folder transfers for callers without a pane command (the automation, lists
// of dropped files): whole remote folders queued for download, whole local folders for upload.
// They ask nothing about files the target holds: while g_TransferOnlyNewFiles is on only files
// missing or older at the target are queued, else every file. The filters of the window
// (TempFilter) and, for downloads, of the remote view apply.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QAbstractItemView;
class QModelIndex;
class QTreeWidgetItem;
class TfrmFTPTrakonMain;

/// Queues the files of the remote folder AFromNode, and with ARecurse those of every folder below
/// it, for download into AToFolder (made with its parents). Every folder is listed afresh first,
/// AFromNode itself only when the caller has not just listed it (AFromListed). One new ATaskID
/// for the operation; ACount the files queued. The remote tree's selection is restored; Cancel of
/// the "Generating list" window stops every level. A folder that cannot be listed is logged and
/// its text added to AFailures (ovFolderWalkFailures.h).
void MakeDownloadFolder(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *AFromNode, const QString &AToFolder,
                        quint32 &ATaskID, int &ACount, bool ARecurse, bool AFromListed = false,
                        QStringList *AFailures = nullptr);
/// Uploads the local folder AFromPath with everything below it as a folder of its name into the
/// remote folder AToPath. The root "/" is uploaded only under a name the user types. Remote
/// folders that cannot be made or listed go to AFailures as with DoUploadFolder.
void MakeUploadFolder(TfrmFTPTrakonMain &AForm, const QString &AFromPath, const QString &AToPath, quint32 &ATaskID,
                      int &ACount, QStringList *AFailures = nullptr);
/// The same for a folder of the local tree into a folder node of the remote tree; nothing when
/// either is missing.
void MakeUploadFolder(TfrmFTPTrakonMain &AForm, const QModelIndex &AFromNode, QTreeWidgetItem *AToNode,
                      quint32 &ATaskID, int &ACount);
/// Creates (or finds) the remote folder AFtpFolderName in AFTPBaseFolder and queues the files of
/// the local folder AStartPath into it, then its folders in turn. Each local folder is visited
/// once, however links lead to it. False when AStartPath is no folder, on Cancel, and when a
/// remote folder can be neither created nor found (reported), which ends the levels above too.
/// A remote folder that cannot be listed gets nothing (its newer files are not known). Both
/// kinds of folder are named in AFailures.
bool DoUploadFolder(TfrmFTPTrakonMain &AForm, const QString &AStartPath, const QString &ALocalFolderName,
                    const QString &AFTPBaseFolder, const QString &AFtpFolderName, quint32 &ATaskID, int &ACount,
                    QStringList *AFailures = nullptr);

/// A remote name that can be a local path component: "", ".", "..", a "/" or a NUL would name
/// another place than a file of the target folder.
bool UsableLocalName(const QString &AName);

/// A fresh listing of the remote folder APath holds no entry; False when it cannot be listed.
bool IsRemoteFolderEmpty(TfrmFTPTrakonMain &AForm, const QString &APath);
/// AAncestor is one of ANode's parents; False for no node.
bool IsDescendantNode(const QTreeWidgetItem *ANode, const QTreeWidgetItem *AAncestor);
/// A selected row of AList shows exactly AName in its first column.
bool IsSelectedListCaption(const QString &AName, const QAbstractItemView *AList);
/// Not empty and none of " * . / : < > ? \ |.
bool IsValidRemoteFolderName(const QString &AName);
