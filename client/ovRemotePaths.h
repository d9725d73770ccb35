#pragma once
// The path rules of the remote pane: paths of folder-tree nodes, parents, link targets and the
// remote names given to local files. Pure functions of their arguments.
#include <QString>

class QTreeWidgetItem;
class TRemoteServerInfo;

/// "/" followed by the names below the root down to ANode joined by "/" ("/a/b"); "/" for the root
/// or no node.
QString GetRelativeDirectory(const QTreeWidgetItem *ANode);
/// The node's path with a trailing "/" ("/a/b/", the root "/"); empty for no node.
QString SelectedDirectoryPath(const QTreeWidgetItem *ANode);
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
/// The text with one trailing ADelimiter added when it has none.
QString WithTrailing(const QString &AText, QChar ADelimiter);
