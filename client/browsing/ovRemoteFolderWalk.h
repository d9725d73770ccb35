#pragma once
// The walk through the remote folder tree of the active tab that lists every folder below a
// node ("Read all directories", and the folder commands that need the whole tree).
#include <QList>
#include <QPersistentModelIndex>

class QTreeWidgetItem;
class QString;
class TCustomRemoteFileListItem;
class TfrmFTPTrakonMain;

/// The child nodes of ANode that walks enter, in their order: folders, never links to folders.
QList<QPersistentModelIndex> WalkedChildren(const QTreeWidgetItem *ANode);

/// Whether a folder download, listing AFolder ADepth levels below its start, enters AItem, a
/// folder of that listing named AName: links that lead back up and levels too deep are not
/// entered (ovRemoteWalkGuard.h); each such folder gets a simple-log line.
bool DownloadWalkEnters(TfrmFTPTrakonMain &AForm, const QString &AFolder, TCustomRemoteFileListItem *AItem,
                        const QString &AName, int ADepth);

/// Whether a folder download fetches AItem, a file of the listing of AFolder named AName: not a
/// link whose listing gave no target (an SFTP link that leads nowhere), which would only fail
/// on every retry; such a link gets one simple-log line, whose text (without its mark) goes to
/// ANotFetched when given.
bool DownloadWalkFetches(TfrmFTPTrakonMain &AForm, const QString &AFolder, const TCustomRemoteFileListItem &AItem,
                         const QString &AName, QString *ANotFetched = nullptr);

/// Visits ANode and every folder below it depth first, in the children's order: each is counted
/// on the "Generating list" window and selected, so that the tree lists it. Links to folders are
/// never entered (a link back up would make the walk endless); their nodes stay and load when
/// opened. Stops when GeneratingListCancelled is set or the tab changes; call inside a batch.
void ExpandRemoteFolderTree(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode);

/// "Read all directories": the whole tree of a correctly connected tab, inside a batch with the
/// "Generating list" window; the selection is restored afterwards.
void ReadAllDirectories(TfrmFTPTrakonMain &AForm);
