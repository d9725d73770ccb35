#pragma once
// Synchronised browsing: with a site that asks for it, the local pane follows the remote folder
// and the remote pane the local one, inside the site's two folders (LocalFolder, HostDirName).
// Paths are normalised ("..", ".", "//") before they are compared, so a path climbing out of a
// site folder moves nothing; local paths compare exactly.
#include <QString>

class TRemoteServerInfo;
class TfrmFTPTrakonMain;

/// The existing local folder (with a trailing "/") that matches ARemotePath, when the site
/// synchronises, ARemotePath lies in its HostDirName and ALocalPath in its LocalFolder; empty when
/// nothing is to move (also when it is ALocalPath already).
QString SyncLocalTarget(const TRemoteServerInfo &ASite, const QString &ARemotePath, const QString &ALocalPath);
/// The remote folder (with a trailing "/") that matches ALocalPath under the same conditions;
/// empty when nothing is to move.
QString SyncRemoteTarget(const TRemoteServerInfo &ASite, const QString &ALocalPath, const QString &ARemotePath);

/// After the remote folder changed: the local pane selects the matching folder.
void FollowRemoteFolder(TfrmFTPTrakonMain &AForm);
/// After the local folder changed: the remote pane goes to the matching folder.
void FollowLocalFolder(TfrmFTPTrakonMain &AForm);
