/*
 * Fetches the listing of a connection's folder and shows it in the active tab.
 * RequestDirectoryContent does the exchange with the server; LoadDirectoryContent then reads the
 * received data into the entries of a tree node, adds child nodes for the folders and refills the
 * file list. ShowRemoteFolder runs the two in that order and clears the tree in between. Tree
 * nodes only point at entries, which belong to the root entry, so nodes are removed before their
 * entries are freed.
 */
#include "client/ovRemoteListing.h"

#include "client/ovMainForm.h"
#include "client/ovMainUnit.h"
#include "client/ovRemoteDirTree.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovRemoteExplorerPage.h"
#include "client/ovRemoteFileList.h"
#include "engine/OrvoGlobalsMessages.h"
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovRemoteFileStorageFileList.h"

#include <QComboBox>
#include <QCoreApplication>

#include <memory>

namespace {

QString Text(const char *AId, const char *AEnglish, const QString &AArg)
{
    return FormatText(MainText(QLatin1String(AId), QLatin1String(AEnglish)), {AArg});
}

QTreeWidgetItem *AddNode(QTreeWidgetItem *AParent, const QString &AText, TCustomRemoteFileListItem *AItem)
{
    auto *node = new QTreeWidgetItem(AParent, {AText});
    TRemoteDirTree::SetItemOf(node, AItem);
    return node;
}

// The root "/" and a node for every part of the storage's folder; the deepest one is selected.
QTreeWidgetItem *BuildPath(TRemoteDirTree &ATree, TCustomRemoteFileStorage &AStorage)
{
    // The tree takes ownership of the root entry and drops the one it held. This runs only for a
    // tree without nodes, so no node is left pointing at the old entries.
    ATree.SetRootItem(std::unique_ptr<TCustomRemoteFileListItem>(AStorage.CreateRootFileListItem()));
    TCustomRemoteFileListItem *item = ATree.RootItem();
    item->SetFileName(QStringLiteral("/"));
    item->SetItemType(ditDirectory);
    auto *node = new QTreeWidgetItem(&ATree, {QStringLiteral("/")});
    TRemoteDirTree::SetItemOf(node, item);
    // "/a/b" gives the nodes "/", "a" and "b". Empty parts are skipped, so "/" gives the root
    // alone and a doubled or trailing slash adds no node.
    for (const QString &part : AStorage.HostDirName().split(u'/', Qt::SkipEmptyParts)) {
        TCustomRemoteFileListItem *child = AStorage.CreateFileListItem(item->SubItems());
        child->SetFileName(part);
        child->SetItemType(ditDirectory);
        node->setExpanded(true);
        node = AddNode(node, part, child);
        item = child;
    }
    ATree.setCurrentItem(node);
    return node;
}

// The climb stops at the node without a parent, so the root's own "/" is not collected: "b" below
// "a" gives "/a/b", while the root and a null node both give "/".
QString NodePath(const QTreeWidgetItem *ANode)
{
    QStringList parts;
    for (; ANode && ANode->parent(); ANode = ANode->parent())
        parts.prepend(ANode->text(0));
    return u'/' + parts.join(u'/');
}

} // namespace

bool RequestDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage *AStorage)
{
    // Stays false unless the last step is reached, so an early return and a swallowed exception
    // both count as failure.
    bool result = false;
    SwallowExceptions([&] {
        AForm.AddSimpleLogEvent(Text("IDS_39", "Getting directory listing for %s...", AStorage->HostDirName()));
        if (!AStorage->GotoHostDirectory())
            return;
        QCoreApplication::processEvents();
        // Handling events lets the user close the program or lose the connection, so both are
        // checked again after each such call before the storage is used further.
        if (ApplicationClosing || !AStorage->Connected() || !AStorage->RequestDirectoryContent())
            return;
        QCoreApplication::processEvents();
        if (ApplicationClosing || !AStorage->Connected())
            return;
        AForm.AddSimpleLogEvent(Text("IDS_40", "Received directory data for %s", AStorage->HostDirName()));
        result = true;
    });
    return result;
}

void LoadDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage *AStorage)
{
    TRemoteExplorerPage *page = AForm.RemoteExplorer().ActivePage();
    TRemoteDirTree &tree = *page->Dirs();
    // Only an empty tree is built from the storage's folder; otherwise the selected node is
    // reloaded in place.
    QTreeWidgetItem *node = tree.topLevelItemCount() == 0 ? BuildPath(tree, *AStorage) : tree.currentItem();
    if (!node)
        return;
    // takeChildren hands the nodes over to the caller, who must delete them. They go before the
    // entries they point at are cleared below.
    qDeleteAll(node->takeChildren());
    TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(node);
    item->SubItems()->Clear();
    item->SetActive(false);
    try {
        // A failure is only logged and the routine goes on, so entries read before the error still
        // get their nodes and rows.
        AStorage->LoadRequestedDirectoryContent(item);
    } catch (const std::exception &error) {
        AForm.AddLogEvent(AStorage, u'!' + MainText(QStringLiteral("IDS_49"), QStringLiteral("Error:")) + u' '
                                        + QString::fromUtf8(error.what()) + u'\n'
                                        + MainText(QStringLiteral("IDS_50"),
                                                   QStringLiteral("Please check whether correct server class is "
                                                                  "specified. If you are no sure use the \"Auto-Detect\" "
                                                                  "option.")));
    }
    TCustomRemoteFileList *entries = item->SubItems();
    for (int i = 0; i < entries->Count(); ++i) {
        TCustomRemoteFileListItem *entry = entries->Items(i);
        if (entry->IsFolder())
            AddNode(node, entry->FileName(), entry);
    }
    node->setExpanded(true);
    // Sorts the tree nodes only; the entries keep the order in which they were loaded.
    node->sortChildren(0, Qt::AscendingOrder);
    // False, because the entries were loaded just now and need no second request.
    RefreshFiles(AForm, node, false);
    page->PathComboBox()->setEditText(NodePath(node));
}

void ShowRemoteFolder(TfrmFTPTrakonMain &AForm, const QString &AFolder)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    if (!storage || !storage->Connected())
        return;
    // Kept so that a failed request can put the storage back to its former folder.
    const QString previous = storage->HostDirName();
    storage->SetHostDirName(AFolder);
    // A wait inside the request may have ended the connection or switched the tab.
    if (!RequestDirectoryContent(AForm, storage) || pane.FileStorage() != storage) {
        storage->SetHostDirName(previous);
        return;
    }
    // Cleared only once the listing has arrived, so a failed request leaves the old tree in view.
    // The empty tree then makes LoadDirectoryContent build the path from the storage's folder,
    // which is now AFolder.
    pane.ClearRemoteTree();
    LoadDirectoryContent(AForm, storage);
}
