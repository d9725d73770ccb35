#pragma once
// The path rules of the remote pane: paths of folder-tree nodes, parents, link targets and the
// remote names given to local files. Functions of their arguments; a node's tree tells whether
// it shows a VMS server, whose folders take the bracket form (engine/storage/ovVMSPaths.h).
#include <QString>
#include <QStringList>

class QTreeWidgetItem;
class TRemoteServerInfo;

/// "/" followed by the names below the root down to ANode joined by "/" ("/a/b"); "/" for the root
/// or no node. In a VMS tree the bracket form: the first-level folder with the levels below it
/// ("DISK$USER:[DIR.SUB]"), empty for the root.
QString GetRelativeDirectory(const QTreeWidgetItem *ANode);
/// The node's path with a trailing "/" ("/a/b/", the root "/"); empty for no node. In a VMS tree
/// the bracket form, to which a file name is appended as it stands.
QString SelectedDirectoryPath(const QTreeWidgetItem *ANode);
/// The parts of a path as the tree's nodes hold them: the "/"-separated names, or for a VMS tree
/// and a folder in the bracket form the first-level folder followed by the levels below it.
QStringList RemoteTreeParts(const QString &APath, bool AVMS);
/// A remote folder ready for a name to be appended: a VMS folder as it is, else with one "/".
QString RemoteFolderPrefix(const QString &AFolder);
/// The folder AName below AFolder; for a VMS folder empty when the name cannot be a level.
QString RemoteSubFolder(const QString &AFolder, const QString &AName);
/// The file AName in AFolder; for a VMS folder empty when the name cannot be a file name.
QString RemoteFilePath(const QString &AFolder, const QString &AName);
/// The parent of a remote (or drive-letter) folder: one trailing "/" or "\" goes, then the last
/// part; a leading delimiter stays ("/a" gives "/"), so does one after "C:"; a name without any
/// delimiter gives an empty text.
QString GetRemoteParentFolder(const QString &AFolder);
/// A link target made absolute against the path box's folder APathBoxPath (see
/// ResolveRemoteLinkPath); ASite's AbsolutePath counts when there is a site.
QString GetRelativeLinkPath(const QString &ALinkPath, const QString &APathBoxPath, const TRemoteServerInfo *ASite);
/// The remote name of a local file name: the part after the last "/" (or, without one, after the
/// last "\") in the case the site's ConvertFileName asks for; unchanged without a site.
QString RemoteFileNameFor(const QString &ALocalName, const TRemoteServerInfo *ASite);
/// The text after the last "/"; the whole text without one.
QString LastPathPart(const QString &APath);
/// A folder's own name: the last level of a VMS folder, else LastPathPart.
QString RemoteFolderName(const QString &AFolder);
/// The text with one trailing ADelimiter added when it has none.
QString WithTrailing(const QString &AText, QChar ADelimiter);
