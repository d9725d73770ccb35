// Going to typed paths and to the targets of links (ovRemoteBrowsing.h).
#include "client/browsing/ovRemoteBrowsing.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferBatch.h"
#include "engine/globals/ovServices.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QPersistentModelIndex>

#include <functional>

namespace {

// Selects ANode so that the tree's events load it; a selected node that is not loaded yet is
// loaded by running the events for it.
void SelectToLoad(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    if (tree->currentItem() != ANode) {
        tree->setCurrentItem(ANode);
        return;
    }
    const TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
    if (item && item->Active())
        return;
    const QPersistentModelIndex node(tree->indexFromItem(ANode));
    if (RemoteDirsChanging(AForm, ANode) && node.isValid())
        RemoteDirsChange(AForm, tree->itemFromIndex(node));
}

// The walk of GotoDirectory inside the batch; the node reached (null: none) and whether every
// part was found.
bool WalkPath(TfrmFTPTrakonMain &AForm, const QString &ADirName, QPersistentModelIndex &AReached)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteDirTree *tree = pane.Dirs();
    const TActiveTab tab(pane);
    QTreeWidgetItem *node = tree->topLevelItem(0);
    if (!node)
        return false;
    if (ADirName == QLatin1String("/")) {
        AReached = tree->indexFromItem(node);
        return true;
    }
    for (const QString &part : RemoteTreeParts(ADirName, tree->IsVMS())) {
        QTreeWidgetItem *child = FindChildNode(node, part);
        if (!child) {
            const QPersistentModelIndex current(tree->indexFromItem(node));
            SelectToLoad(AForm, node);
            if (!tab.Valid() || !current.isValid())
                return false;
            node = tree->itemFromIndex(current);
            child = FindChildNode(node, part);
        }
        if (!child) {
            const QString notFound = MainText(QStringLiteral("IDS_4"), QStringLiteral("Directory not found."));
            AForm.AddSimpleLogEvent(notFound);
            AForm.AddLogEvent(pane.FileStorage(), QStringLiteral("! ") + notFound);
            return false;
        }
        node = child;
        AReached = tree->indexFromItem(node);
    }
    return true;
}

// The storage resolves a link with the action lock held; then the pane goes to the target.
bool GotoResolved(TfrmFTPTrakonMain &AForm, const std::function<QString(TCustomRemoteFileStorage &)> &AResolve)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    QString target;
    AForm.DisableActions();
    const bool resolved = SwallowExceptions([&] {
        pane.CheckConnection();
        if (ApplicationClosing || !pane.CorrectConnected())
            throw EAbort(QString());
        target = AResolve(*pane.FileStorage());
    });
    AForm.EnableActions();
    return resolved && !ApplicationClosing && GotoDirectory(AForm, target);
}

} // namespace

bool GotoDirectory(TfrmFTPTrakonMain &AForm, const QString &ADirName)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteDirTree *tree = pane.Dirs();
    const TActiveTab tab(pane);
    const QPersistentModelIndex remembered(tree->indexFromItem(tree->currentItem()));
    QPersistentModelIndex reached;
    bool result = false;
    // The batch's end runs the window's events: a refresh due then (a worker's changed folder)
    // can drop the nodes the walk reached, and the walk goes once more over the new ones.
    for (int walk = 0; walk < 2; ++walk) {
        bool reachedNode = false;
        try {
            const TTransferBatch batch(pane);
            result = WalkPath(AForm, ADirName, reached);
            reachedNode = reached.isValid();
        } catch (...) {
            return false;
        }
        if (!tab.Valid())
            return false;
        if (!reachedNode || reached.isValid())
            break;
    }
    if (reached.isValid()) {
        QTreeWidgetItem *node = tree->itemFromIndex(reached);
        tree->setCurrentItem(node);
        if (tab.Valid() && reached.isValid())
            node->setExpanded(true);
    } else {
        result = false;
    }
    if (tab.Valid() && tree->currentItem() && tree->indexFromItem(tree->currentItem()) != remembered)
        UpdatePath(AForm, GetRelativeDirectory(tree->currentItem()));
    return result;
}

bool GotoDirectory(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode, const TCustomRemoteFileListItem *AItem)
{
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    if (!ANode)
        ANode = tree->currentItem();
    if (ANode && AItem) {
        if (QTreeWidgetItem *child = FindChildNode(ANode, AItem->FileName()))
            tree->setCurrentItem(child);
    }
    return false;
}

bool GotoLink(TfrmFTPTrakonMain &AForm, const QString &ADirName, TCustomRemoteFileListItem *AItem)
{
    return GotoResolved(AForm, [&](TCustomRemoteFileStorage &AStorage) { return AStorage.GetLinkTarget(ADirName, AItem); });
}

bool GotoLink(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem *AItem)
{
    return GotoLink(AForm, AForm.RemoteExplorer().PathText(), AItem);
}

bool GotoLink(TfrmFTPTrakonMain &AForm, const QString &ADirName, const QString &ALinkPath)
{
    return GotoResolved(AForm, [&](TCustomRemoteFileStorage &AStorage) { return AStorage.GetLinkTarget(ADirName, ALinkPath); });
}
