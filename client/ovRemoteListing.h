#pragma once
// The listing of a connection's folder into the active tab: the request and the load into the
// folder tree (the nodes down to the folder) and the file list.
class TCustomRemoteFileStorage;
class QString;
class TfrmFTPTrakonMain;

/// The storage changes into its HostDirName and receives the listing; False on any failure.
bool RequestDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage *AStorage);

/// Puts the received listing into the active tab's selected node; an empty tree first gets the
/// root "/" and one node per part of HostDirName, the deepest being the one loaded. The file list
/// then shows the node's entries.
void LoadDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage *AStorage);

/// The active connection's tree built afresh down to AFolder, which it lists; nothing changes
/// when the folder cannot be listed.
void ShowRemoteFolder(TfrmFTPTrakonMain &AForm, const QString &AFolder);
