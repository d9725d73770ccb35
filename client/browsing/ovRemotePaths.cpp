#include "client/browsing/ovRemotePaths.h"

#include "client/panes/ovRemoteDirTree.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteLinkPath.h"
#include "engine/storage/ovVMSPaths.h"

#include <QStringList>
#include <QTreeWidgetItem>

namespace {

bool IsDelimiter(QChar AChar)
{
    return AChar == u'/' || AChar == u'\\';
}

} // namespace

QString GetRelativeDirectory(const QTreeWidgetItem *ANode)
{
    QStringList parts;
    for (; ANode && ANode->parent(); ANode = ANode->parent())
        parts.prepend(ANode->text(0));
    if (!InVMSTree(ANode))
        return u'/' + parts.join(u'/');
    if (parts.isEmpty())
        return {};
    std::optional<TVMSFolder> folder = ParseVMSFolder(parts.takeFirst());
    if (!folder)
        return {};
    folder->Levels += parts;
    return ComposeVMSFolder(*folder);
}

QString SelectedDirectoryPath(const QTreeWidgetItem *ANode)
{
    if (!ANode)
        return {};
    const QString path = GetRelativeDirectory(ANode);
    return InVMSTree(ANode) ? path : WithTrailing(path, u'/');
}

QStringList RemoteTreeParts(const QString &APath, bool AVMS)
{
    const std::optional<TVMSFolder> folder = AVMS ? ParseVMSFolder(APath) : std::nullopt;
    if (!folder)
        return APath.split(u'/', Qt::SkipEmptyParts);
    QStringList parts = folder->Levels;
    parts.first() = ComposeVMSFolder({folder->Device, {parts.first()}});
    return parts;
}

QString RemoteFolderPrefix(const QString &AFolder)
{
    return IsVMSFolderPath(AFolder) ? AFolder : WithTrailing(AFolder, u'/');
}

QString RemoteSubFolder(const QString &AFolder, const QString &AName)
{
    return IsVMSFolderPath(AFolder) ? VMSChildFolder(AFolder, AName) : WithTrailing(AFolder, u'/') + AName;
}

QString RemoteFilePath(const QString &AFolder, const QString &AName)
{
    return IsVMSFolderPath(AFolder) ? VMSFilePath(AFolder, AName) : WithTrailing(AFolder, u'/') + AName;
}

QString GetRemoteParentFolder(const QString &AFolder)
{
    QString folder = AFolder;
    // The root stays the root.
    if (folder.size() > 1 && IsDelimiter(folder.back()))
        folder.chop(1);
    int last = -1;
    for (int i = folder.size() - 1; i >= 0 && last < 0; --i) {
        if (IsDelimiter(folder.at(i)))
            last = i;
    }
    if (last < 0)
        return {};
    const bool keepDelimiter = last == 0 || ((last == 1 || last == 2) && folder.size() > 1 && folder.at(1) == u':');
    return folder.left(keepDelimiter ? last + 1 : last);
}

QString GetRelativeLinkPath(const QString &ALinkPath, const QString &APathBoxPath, const TRemoteServerInfo *ASite)
{
    return ResolveRemoteLinkPath(APathBoxPath, ALinkPath, ASite ? ASite->AbsolutePath : QString());
}

QString RemoteFileNameFor(const QString &ALocalName, const TRemoteServerInfo *ASite)
{
    if (!ASite)
        return ALocalName;
    int delimiter = ALocalName.lastIndexOf(u'/');
    if (delimiter < 0)
        delimiter = ALocalName.lastIndexOf(u'\\');
    const QString path = ALocalName.left(delimiter + 1);
    const QString name = ALocalName.mid(delimiter + 1);
    switch (ASite->ConvertFileName) {
    case 1:
        return path + name.toUpper();
    case 2:
        return path + name.toLower();
    default:
        return ALocalName;
    }
}

QString LastPathPart(const QString &APath)
{
    return APath.mid(APath.lastIndexOf(u'/') + 1);
}

QString RemoteFolderName(const QString &AFolder)
{
    const std::optional<TVMSFolder> folder = ParseVMSFolder(AFolder);
    return folder ? folder->Levels.last() : LastPathPart(AFolder);
}

QString WithTrailing(const QString &AText, QChar ADelimiter)
{
    return AText.endsWith(ADelimiter) ? AText : AText + ADelimiter;
}
