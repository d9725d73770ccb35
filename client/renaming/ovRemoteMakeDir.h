#pragma once
// Creating remote folders in the active tab: the pane's "New directory" command, the plain
// creates that uploads use, and the creation of a whole missing path that synchronisation and
// mirroring need before they put files there.
#include <QString>

class QTreeWidgetItem;
class TfrmFTPTrakonMain;

/// "New directory": asks for a name, checks it, records and creates the folder in the current
/// folder, then selects its node. A name that is taken, empty or forbidden sends nothing.
void MakeDirectory(TfrmFTPTrakonMain &AForm);
/// Creates the folder APath (a full path) through the storage and writes the simple log line on
/// success. False on failure and when the pane has no connection (nothing sent then).
bool MakeRemoteDirectory(TfrmFTPTrakonMain &AForm, const QString &APath);
/// The same for callers of the window without a connection check of their own: False at once
/// when the pane is not correctly connected or ADir is empty.
bool MakeFTPDir(TfrmFTPTrakonMain &AForm, const QString &ADir);
/// The folder creation just done made a new folder, so nothing is in it yet: the FTP reply 257
/// (a folder that was there already is answered otherwise). False for the other protocols.
bool MadeNewFolder(TfrmFTPTrakonMain &AForm);

/// Makes sure the remote folder APath exists. APath is relative to the root (AFromRoot) or to the
/// selected folder; a leading "/" is ignored. When the tree already holds the path nothing is sent;
/// else every level is created in turn from the start folder down (existing levels included,
/// their creation being harmless), and failures are not looked at: the caller's next step
/// reports a folder that is still missing. "" and "/" do nothing.
void EnsureRemotePath(TfrmFTPTrakonMain &AForm, bool AFromRoot, const QString &APath);
/// The node reached from ANode along the "/"-separated APath, comparing each part with the
/// children's texts exactly; ANode for an empty path, null when a part is missing. Nothing is
/// loaded.
QTreeWidgetItem *FindNodeByRelativePath(QTreeWidgetItem *ANode, const QString &APath);
