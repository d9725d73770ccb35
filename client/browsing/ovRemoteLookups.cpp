#include "client/browsing/ovRemoteLookups.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QPersistentModelIndex>

namespace {

QTreeWidgetItem *FindChild(const QTreeWidgetItem *ANode, const QString &AName, Qt::CaseSensitivity ACase)
{
    if (!ANode)
        return nullptr;
    for (int i = 0; i < ANode->childCount(); ++i) {
        if (ANode->child(i)->text(0).compare(AName, ACase) == 0)
            return ANode->child(i);
    }
    return nullptr;
}

} // namespace

std::unique_ptr<TCustomRemoteFileListItem> ListRemoteDirectory(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    if (!storage)
        return nullptr;
    std::unique_ptr<TCustomRemoteFileListItem> root(storage->CreateRootFileListItem());
    if (!RequestAndLoadDirectoryContent(AForm, APath, root.get()))
        return nullptr;
    return root;
}

std::unique_ptr<TCustomRemoteFileListItem> FindRemoteEntry(TfrmFTPTrakonMain &AForm, const QString &APath,
                                                           const QString &AName, bool AIsFolder)
{
    TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(AForm, APath);
    if (!listing || !storage)
        return nullptr;
    const TCustomRemoteFileListItem *entry = FindListedEntry(*listing, AName, AIsFolder);
    if (!entry)
        return nullptr;
    std::unique_ptr<TCustomRemoteFileListItem> copy(storage->CreateRootFileListItem());
    copy->Assign(*entry);
    return copy;
}

const TCustomRemoteFileListItem *FindListedEntry(TCustomRemoteFileListItem &AListing, const QString &AName,
                                                 bool AIsFolder)
{
    TCustomRemoteFileList *entries = AListing.SubItems();
    for (int i = 0; i < entries->Count(); ++i) {
        const TCustomRemoteFileListItem *entry = entries->Items(i);
        if (entry->FileName() == AName && entry->IsFolder() == AIsFolder)
            return entry;
    }
    return nullptr;
}

QTreeWidgetItem *FindChildNode(const QTreeWidgetItem *ANode, const QString &AName)
{
    return FindChild(ANode, AName, Qt::CaseInsensitive);
}

QTreeWidgetItem *FindTreeNode(const QTreeWidgetItem *AParentNode, const QString &AText)
{
    return FindChild(AParentNode, AText, Qt::CaseSensitive);
}

QTreeWidgetItem *FindOrLoadNodeByPath(TfrmFTPTrakonMain &AForm, const QString &APath, Qt::CaseSensitivity ACase)
{
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    QTreeWidgetItem *node = tree->topLevelItem(0);
    if (!node || APath == QLatin1String("/"))
        return node;
    const TActiveTab tab(AForm.RemoteExplorer());
    const QStringList parts = APath.split(u'/');
    // The first part (empty for an absolute path) stands for the root.
    for (qsizetype i = 1; i < parts.size() && node; ++i) {
        if (parts.at(i).isEmpty())
            continue;
        QTreeWidgetItem *child = FindChild(node, parts.at(i), ACase);
        if (!child) {
            const QPersistentModelIndex parent(tree->indexFromItem(node));
            RefreshSmart(AForm, node);
            if (!tab.Valid() || !parent.isValid())
                return nullptr;
            child = FindChild(tree->itemFromIndex(parent), parts.at(i), ACase);
        }
        node = child;
    }
    return node;
}
