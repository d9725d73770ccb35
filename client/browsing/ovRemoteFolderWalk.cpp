/*
 * Lists whole remote folder trees by selecting one node after the other, and decides for folder
 * downloads which entries they enter or fetch. The walk has no listing code of its own: each
 * selection runs the tree's events, which request and load the folder, and only then are its child
 * nodes known. Those events also let the user act, so nodes are kept as persistent indexes, and
 * the cancel flag and the active tab are checked after every step.
 */
#include "client/browsing/ovRemoteFolderWalk.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovFormGuards.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/storage/ovRemoteWalkGuard.h"

#include <QPersistentModelIndex>

#include <vector>

QList<QPersistentModelIndex> WalkedChildren(const QTreeWidgetItem *ANode)
{
    QList<QPersistentModelIndex> children;
    for (int i = 0; ANode && i < ANode->childCount(); ++i) {
        const TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode->child(i));
        // A node without an entry is skipped as well, as nothing tells whether it is a link. A
        // null ANode gives an empty list.
        if (item && !item->IsLink())
            children << QPersistentModelIndex(ANode->treeWidget()->indexFromItem(ANode->child(i)));
    }
    return children;
}

bool DownloadWalkEnters(TfrmFTPTrakonMain &AForm, const QString &AFolder, TCustomRemoteFileListItem *AItem,
                        const QString &AName, int ADepth)
{
    TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    // A missing entry or storage counts as not entered and is logged like a refused folder.
    if (AItem && storage && WalkEntersRemoteFolder(*storage, AFolder, *AItem, ADepth))
        return true;
    AForm.AddSimpleLogEvent(FormatText(
        MainText(QStringLiteral("strWalkLinkNotEntered"),
                 QStringLiteral("! Folder \"%s\" was not entered: it leads back up or lies too deep.")),
        {WithTrailing(AFolder, u'/') + AName}));
    return false;
}

bool DownloadWalkFetches(TfrmFTPTrakonMain &AForm, const QString &AFolder, const TCustomRemoteFileListItem &AItem,
                         const QString &AName, QString *ANotFetched)
{
    // Only a link with an empty target is held back; plain files and links with a target pass.
    if (!AItem.IsLink() || !AItem.LinkPath().isEmpty())
        return true;
    const QString text = FormatText(
        MainText(QStringLiteral("strWalkLinkLeadsNowhere"), QStringLiteral("! Link \"%s\" leads nowhere: it was not downloaded.")),
        {WithTrailing(AFolder, u'/') + AName});
    AForm.AddSimpleLogEvent(text);
    // Cuts the leading "! ", so a translated text has to start with the same two characters.
    if (ANotFetched)
        *ANotFetched = text.mid(2);
    return false;
}

void ExpandRemoteFolderTree(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    if (!ANode)
        return;
    const TActiveTab tab(AForm.RemoteExplorer());
    // The nodes still to visit form a stack whose last element comes next. A loop over it needs no
    // recursion, however deep the tree is.
    std::vector<QPersistentModelIndex> pending{tree->indexFromItem(ANode)};
    while (!pending.empty() && !GeneratingListCancelled && tab.Valid()) {
        const QPersistentModelIndex index = pending.back();
        pending.pop_back();
        // Loading another folder may have dropped this node since it was pushed; the rest of the
        // walk goes on.
        if (!index.isValid())
            continue;
        GeneratingListIncFolders();
        tree->setCurrentItem(tree->itemFromIndex(index));
        // Selecting listed the folder and let the user act.
        if (GeneratingListCancelled || !tab.Valid() || !index.isValid())
            return;
        const QList<QPersistentModelIndex> children = WalkedChildren(tree->itemFromIndex(index));
        // Pushed in reverse so that the first child is on top. For a root with a and b, the stack
        // holds b, a; a is taken, its children a1 and a2 go above b, and the order is a, a1, a2,
        // b.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

void ReadAllDirectories(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!pane.CorrectConnected())
        return;
    TRemoteDirTree *tree = pane.Dirs();
    const TActiveTab tab(pane);
    QPersistentModelIndex remembered;
    try {
        // The batch lasts until the end of the try block, so restoring the selection still belongs
        // to it.
        const TTransferBatch batch(pane);
        remembered = tree->indexFromItem(tree->currentItem());
        {
            // The walk's window lives only in this inner block and is gone before the old node is
            // selected again.
            const TWalkWindow walking(AForm);
            ExpandRemoteFolderTree(AForm, tree->topLevelItem(0));
            if (GeneratingListCancelled)
                BringToFront(AForm);
        }
        // The walk may have reloaded the parent of the remembered node and so dropped it; the
        // selection then stays where the walk ended.
        if (!ApplicationClosing && tab.Valid() && remembered.isValid())
            tree->setCurrentItem(tree->itemFromIndex(remembered));
    } catch (...) {
        // An exception ends the command here, with the selection left at the folder reached.
        BringToFront(AForm);
    }
}
