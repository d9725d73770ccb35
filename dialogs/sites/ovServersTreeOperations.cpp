/*
 * Carries out what the user does to entries in the site tree and keeps three things in step: the
 * owning lists, the tree nodes that mirror them, and the editor that shows one node. Actions, keys
 * and drag events come in through the connections and event filters set up in the constructor. A
 * new, copied, moved or deleted entry is changed in its list first and in the tree after, and the
 * lists are marked as changed. Between drag events the dragged node is the one piece of state kept
 * here.
 */
#include "dialogs/sites/ovServersTreeOperations.h"

#include "dialogs/common/ovBalloonForm.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/sites/ovServers.h"
#include "dialogs/sites/ovServersEditor.h"
#include "dialogs/sites/ovServersTreeRules.h"
#include "dialogs/sites/ovSiteConnections.h"
#include "engine/dropbox/ovRemoteDropBoxStorage.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "engine/translations/ovBuiltInTranslations.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <exception>
#include <memory>

namespace {

constexpr TTranslationRow ServersTreeOperationsRows[] = {
    {"frmFTPServers.aNewSite.Caption", "New Site"},
    {"frmFTPServers.aNewDirectory.Caption", "New Directory"},
    {"frmFTPServers.aNewSiteWizard.Caption", "New Site Wizard..."},
    {"frmFTPServers.aDelete.Caption", "Delete"},
    {"frmFTPServers.aDuplicate.Caption", "Duplicate"},
    {"frmFTPServers.aLog.Caption", "Log"},
    {"frmFTPServers.btnGetToken.Caption", "Get Token"},
    {"frmFTPServers.btnClearToken.Caption", "Clear Token"},
    {"frmFTPServers.IDS_NewSite", "New FTP Server"},
    {"frmFTPServers.IDS_NewDirectory", "New directory"},
    {"frmFTPServers.IDS_7", "guest@example.com"},
    {"frmFTPServers.IDS_DeleteQuestion", "Do you really want to delete the selected item?"},
    {"frmFTPServers.IDS_ConnectedServer", "Cannot delete currently connected server."},
    {"frmFTPServers.IDS_NoLog", "Server log does not exist."},
    {"frmFTPServers.IDS_NoLogText", "File was not yet created or was deleted."},
};
const TTranslationRowsRegistrar ServersTreeOperationsRegistrar(ServersTreeOperationsRows);

enum TNewEntryTag { NewSite = 0, NewDirectory = 1, NewSiteWizard = 2 };

} // namespace

// The window's tree, editor and its aSave and aHelp actions must exist before this runs, as they
// are used here directly. The new actions belong to the window, so it frees them.
TSiteTreeOperations::TSiteTreeOperations(TfrmFTPServers &AForm)
    : QObject(&AForm), FForm(AForm)
{
    const auto action = [this](const char *AName, QStyle::StandardPixmap AIcon) {
        auto *result = new QAction(FForm.style()->standardIcon(AIcon), QString(), &FForm);
        result->setObjectName(QLatin1String(AName));
        return result;
    };
    aNewSite = action("aNewSite", QStyle::SP_FileIcon);
    aNewDirectory = action("aNewDirectory", QStyle::SP_FileDialogNewFolder);
    aNewSiteWizard = action("aNewSiteWizard", QStyle::SP_FileDialogDetailedView);
    aDelete = action("aDelete", QStyle::SP_TrashIcon);
    aDuplicate = action("aDuplicate", QStyle::SP_FileLinkIcon);
    aLog = action("aLog", QStyle::SP_FileDialogContentsView);

    if (auto *tools = FForm.findChild<QToolBar *>(QStringLiteral("tbServers"))) {
        // New with its three kinds, Delete and Duplicate before Save; Log before Help.
        auto *menu = new QMenu(&FForm);
        menu->addActions({aNewSite, aNewDirectory, aNewSiteWizard});
        auto *newButton = new QToolButton(tools);
        newButton->setObjectName(QStringLiteral("btnNew"));
        newButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        newButton->setDefaultAction(aNewSite);
        newButton->setMenu(menu);
        newButton->setPopupMode(QToolButton::MenuButtonPopup);
        // Each insert lands directly before aSave, so the order of these calls is the order on the
        // bar: New, Delete, Duplicate, separator, Save.
        tools->insertWidget(FForm.aSave, newButton);
        tools->insertActions(FForm.aSave, {aDelete, aDuplicate});
        tools->insertSeparator(FForm.aSave);
        tools->insertAction(FForm.aHelp, aLog);
    }
    connect(aNewSite, &QAction::triggered, this, [this] { NewEntry(NewSite); });
    connect(aNewDirectory, &QAction::triggered, this, [this] { NewEntry(NewDirectory); });
    connect(aNewSiteWizard, &QAction::triggered, this, [this] { NewEntry(NewSiteWizard); });
    connect(aDelete, &QAction::triggered, this, &TSiteTreeOperations::Delete);
    connect(aDuplicate, &QAction::triggered, this, &TSiteTreeOperations::Duplicate);
    connect(aLog, &QAction::triggered, this, &TSiteTreeOperations::Log);
    connect(FForm.pcDetails->btnGetToken, &QPushButton::clicked, this, &TSiteTreeOperations::GetToken);
    connect(FForm.pcDetails->btnClearToken, &QPushButton::clicked, this, &TSiteTreeOperations::ClearToken);

    QTreeWidget *tree = FForm.tvServers;
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *ANode) { DoubleClick(ANode); });
    tree->setDragEnabled(true);
    tree->setAcceptDrops(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    // The drop is ours: the view never removes the dragged rows itself.
    tree->setDefaultDropAction(Qt::CopyAction);
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
}

QTreeWidgetItem *TSiteTreeOperations::selectedNode() const
{
    QTreeWidgetItem *current = FForm.tvServers->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem *> nodes = FForm.tvServers->selectedItems();
    return nodes.isEmpty() ? nullptr : nodes.first();
}

void TSiteTreeOperations::selectNode(QTreeWidgetItem *ANode)
{
    FForm.tvServers->setCurrentItem(ANode, 0, QItemSelectionModel::ClearAndSelect);
}

// Null means nothing can be created or dropped here: no node, a node below a root without an
// entry, or a root whose list is not there.
TRemoteServers *TSiteTreeOperations::targetCollection(QTreeWidgetItem *ANode) const
{
    if (!ANode)
        return nullptr;
    if (TRemoteServerInfo *entry = FForm.entryOf(ANode))
        return entry->IsFolder ? &entry->Servers() : entry->Collection();
    if (ANode->parent())
        return nullptr;
    TServers *list = FForm.isCommon(ANode) ? SharedServers() : PersonalServers();
    return list ? &list->FTPServers() : nullptr;
}

// Adds the entry to the list first, fills in its defaults, lets the wizard edit it if asked, and
// only then gives it a node. With nothing selected the first root is used.
void TSiteTreeOperations::NewEntry(int ATag)
{
    QTreeWidget *tree = FForm.tvServers;
    if (!selectedNode() && tree->topLevelItemCount() > 0)
        selectNode(tree->topLevelItem(0));
    QTreeWidgetItem *node = selectedNode();
    TRemoteServers *collection = targetCollection(node);
    if (!collection)
        return;
    const TRemoteServerInfo *selected = FForm.entryOf(node);
    // A site takes no children here, so the new node goes beside it. This has to match the level
    // targetCollection picked, or tree and list would disagree.
    if (selected && !selected->IsFolder)
        node = node->parent();

    const bool wasChanged = FForm.FInfoChanged;
    FForm.FInfoChanged = true;
    TRemoteServerInfo *entry = collection->Add();
    // Collected from the tree while the new entry has no node yet, so its own name is not among
    // them. If "New FTP Server" is taken, the new site becomes "New FTP Server (1)".
    QStringList names;
    for (int i = 0; i < node->childCount(); ++i)
        names << node->child(i)->text(0);
    if (ATag == NewDirectory) {
        entry->ProfileName = UniqueNewEntryName(SiteManagerText("IDS_NewDirectory"), names);
        entry->IsFolder = true;
    } else {
        entry->ProfileName = UniqueNewEntryName(SiteManagerText("IDS_NewSite"), names);
        entry->Password = g_DefEmail.isEmpty() ? SiteManagerText("IDS_7") : g_DefEmail;
        entry->ListParam = QStringLiteral("-al");
    }
    entry->Port = g_DefaultPort;
    entry->Passive = g_PassiveDefault;
    FForm.pcDetails->setCurrentIndex(0);

    if (ATag == NewSiteWizard && !Dialogs().AddNewSiteWizard(*entry)) {
        // The entry has been in the list all through the wizard, so cancelling must take it out
        // again. It has no node yet, which leaves the tree alone.
        collection->Delete(collection->IndexOf(entry));
        FForm.FInfoChanged = wasChanged;
        return;
    }
    QTreeWidgetItem *child = FForm.addEntryNode(node, entry);
    node->setExpanded(true);
    selectNode(child);
    TSiteEditorPages &editor = *FForm.pcDetails;
    if (entry->IsFolder) {
        editor.edProfile->selectAll();
    } else {
        editor.ckbMaskPW->setEnabled(true);
        editor.ckbMaskToken->setEnabled(true);
    }
    if (editor.edProfile->isEnabled())
        editor.edProfile->setFocus();
    FForm.updateActions();
}

void TSiteTreeOperations::Duplicate()
{
    QTreeWidgetItem *node = selectedNode();
    TRemoteServerInfo *site = FForm.entryOf(node);
    if (!site || site->IsFolder)
        return;
    try {
        FForm.select(nullptr);
        TRemoteServers &collection = *site->Collection();
        // Worked out before Add, so the copy is not compared with itself. Copying "Work" beside an
        // existing "Work (2)" gives "Work (3)".
        const QString name = UniqueCopyName(site->ProfileName, collection);
        TRemoteServerInfo *copy = collection.Add();
        site->AssignTo(*copy);
        // Set after AssignTo, so that any name that call copied is replaced by the unique one.
        copy->ProfileName = name;
        QTreeWidgetItem *child = FForm.addEntryNode(node->parent(), copy);
        FForm.sortChildren(node->parent());
        selectNode(child);
        if (FForm.pcDetails->edProfile->isEnabled())
            FForm.pcDetails->edProfile->setFocus();
        FForm.FInfoChanged = true;
        FForm.updateActions();
    } catch (const std::exception &) {
        selectNode(node);
    }
}

// Compares addresses and never looks into ANode, so Delete may ask about a node that has already
// been freed.
bool TSiteTreeOperations::inTree(const QTreeWidgetItem *ANode) const
{
    for (QTreeWidgetItemIterator it(FForm.tvServers); *it; ++it) {
        if (*it == ANode)
            return true;
    }
    return false;
}

// Asks once, then deletes the selected nodes one by one. The personal root in focus stops the
// whole operation; the common root passes, because deleting it merely hides it.
void TSiteTreeOperations::Delete()
{
    CloseBalloon();
    QTreeWidgetItem *focused = selectedNode();
    if (!focused || (!focused->parent() && !FForm.isCommon(focused)))
        return;
    if (Dialogs().MessageDlg(SiteManagerText("IDS_DeleteQuestion"), TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mrYes)
        return;
    // Taken before the loop: the selection changes as nodes go, and this copy keeps the original
    // set. Its pointers can outlive their nodes, hence the inTree test.
    const QList<QTreeWidgetItem *> nodes = FForm.tvServers->selectedItems();
    {
        // The selection moves as nodes go; the window looks at it once at the end.
        const QSignalBlocker blocker(FForm.tvServers);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            // A node inside a folder deleted before it went with the folder.
            if (!inTree(*it))
                continue;
            try {
                deleteNode(*it);
            } catch (const std::exception &) {
                // That node stays; the others are still deleted.
            }
        }
    }
    FForm.selectionChanged();
    FForm.FInfoChanged = true;
    FForm.updateActions();
}

// An entry is removed in a fixed order: refuse if in use, release the editor, delete the entry
// from its list, delete the node. A node without an entry is a root, and of those the common one
// alone is removed.
void TSiteTreeOperations::deleteNode(QTreeWidgetItem *ANode)
{
    TRemoteServerInfo *entry = FForm.entryOf(ANode);
    if (!entry) {
        if (FForm.isCommon(ANode)) {
            // Hidden for the rest of the run; the common list and its file stay as they are.
            HideSharedServers();
            if (FForm.FLoadedNode && FForm.isCommon(FForm.FLoadedNode)) {
                FForm.pcDetails->SetEditorDisabled();
                FForm.FLoadedNode = nullptr;
            }
            delete ANode;
        }
        return;
    }
    FForm.pcDetails->ckbMaskPW->setChecked(true);
    FForm.pcDetails->ckbMaskToken->setChecked(true);
    // A folder counts as connected when any site inside it is: its connection would be left
    // with a site that no longer exists.
    if (SiteInUse(entry)) {
        Dialogs().MessageDlg(SiteManagerText("IDS_ConnectedServer"), TMsgDlgType::mtWarning, mbOK, 0);
        return;
    }
    // The editor must not keep an entry that is freed with this one.
    for (QTreeWidgetItem *loaded = FForm.FLoadedNode; loaded; loaded = loaded->parent()) {
        // The walk goes from the loaded node up to its root, so it finds ANode both when it is the
        // loaded site and when it is a folder some levels above.
        if (loaded == ANode) {
            FForm.pcDetails->SetEditorDisabled();
            FForm.FLoadedNode = nullptr;
            break;
        }
    }
    // Read now, since the entry is gone once its collection deletes it. Deleting the node last
    // also frees the nodes below it.
    TRemoteServers *collection = entry->Collection();
    collection->Delete(collection->IndexOf(entry));
    delete ANode;
}

void TSiteTreeOperations::StartDrag()
{
    QTreeWidgetItem *node = selectedNode();
    // A root has no entry, so it cannot be dragged: the null left here makes DragOver refuse each
    // target.
    FDraggedNode = FForm.entryOf(node) ? node : nullptr;
}

bool TSiteTreeOperations::DragOver(QTreeWidgetItem *ATarget) const
{
    return FDraggedNode && ATarget
           && SiteDropAccepted(FForm.entryOf(FDraggedNode), targetCollection(ATarget), FForm.isCommon(ATarget),
                               CommonFolderWritable);
}

// Moves the entry between the lists and then its node, keeping both objects. The test is repeated
// here, so a refused target changes nothing.
void TSiteTreeOperations::DragDrop(QTreeWidgetItem *ATarget)
{
    if (!DragOver(ATarget))
        return;
    const TRemoteServerInfo *targetEntry = FForm.entryOf(ATarget);
    if (targetEntry && !targetEntry->IsFolder)
        ATarget = ATarget->parent();
    TRemoteServerInfo *entry = FForm.entryOf(FDraggedNode);
    TRemoteServers *from = entry->Collection();
    std::unique_ptr<TRemoteServerInfo> moving = from->Extract(entry);
    if (!targetCollection(ATarget)->Adopt(std::move(moving))) {
        // Refused: the entry returns to its old list, and the tree has not been touched yet. This
        // needs a refusing Adopt to leave the pointer in moving.
        from->Adopt(std::move(moving));
        return;
    }
    const QSignalBlocker blocker(FForm.tvServers);
    QTreeWidgetItem *oldParent = FDraggedNode->parent();
    // takeChild detaches the node without deleting it, with its children still attached. addChild
    // accepts a node only when it has no parent, so this must come first.
    oldParent->takeChild(oldParent->indexOfChild(FDraggedNode));
    ATarget->addChild(FDraggedNode);
    ATarget->setExpanded(true);
    FForm.select(FDraggedNode);
    FForm.FInfoChanged = true;
    FForm.updateActions();
}

void TSiteTreeOperations::DoubleClick(QTreeWidgetItem *ANode)
{
    const TRemoteServerInfo *selected = FForm.entryOf(selectedNode());
    // OK works from the selection, so the selected entry must be a site. While the button is
    // hidden, as SiteManagerActions asks for in smEdit, a double-click does nothing here.
    if (FForm.entryOf(ANode) && selected && !selected->IsFolder && !FForm.btnOK->isHidden())
        FForm.btnOK->click();
}

void TSiteTreeOperations::Log()
{
    TRemoteServerInfo *site = FForm.SelectedEntry();
    if (!site || site->IsFolder)
        return;
    // Saved before the existence test, so a log file written just now is found.
    site->SaveLogFile();
    const QString fileName = site->LogFileName();
    if (QFileInfo::exists(fileName)) {
        bool modifiedAndSaved = false;
        bool modified = false;
        Dialogs().FileEditor(fileName, false, false, modifiedAndSaved, modified, nullptr);
        return;
    }
    bool verified = false;
    Dialogs().TaskDialog(FForm.windowTitle(), SiteManagerText("IDS_NoLog"), SiteManagerText("IDS_NoLogText"),
                         TMsgDlgType::mtWarning, mbOK, QString(), verified);
}

void TSiteTreeOperations::GetToken()
{
    // The list index is taken as the protocol's number, so the order of the list must follow that
    // numbering.
    const TRemoteConnectionProtocol protocol(quint8(FForm.pcDetails->cbConnectionProtocol->currentIndex()));
    const TRemoteFileStorageClass *storageClass = GetRemoteFileStorageClass(protocol);
    if (!storageClass)
        return;
    // The window owns the storage, as it may still be waiting for the browser.
    TCustomRemoteFileStorage *storage = storageClass->Create(&FForm, protocol);
    try {
        const auto *dropbox = dynamic_cast<TDropBoxFileStorage *>(storage);
        // Connect runs for other storages too, but the field is filled only from a Dropbox one.
        if (storage->Connect() && dropbox)
            FForm.pcDetails->edtToken->setText(dropbox->Token_Access);
    } catch (const std::exception &) {
        // The token field stays as it was.
    }
}

void TSiteTreeOperations::ClearToken()
{
    FForm.pcDetails->edtToken->clear();
}

// Collects the state and leaves the decision to SiteTreeActions. PersonalRoot looks at the focused
// node, the same one Delete checks, so the button and the operation agree.
void TSiteTreeOperations::UpdateActions()
{
    QTreeWidgetItem *node = selectedNode();
    const TRemoteServerInfo *entry = FForm.SelectedEntry();
    TSiteTreeSelection s;
    s.Count = static_cast<int>(FForm.tvServers->selectedItems().size());
    s.PersonalRoot = node && !node->parent() && !FForm.isCommon(node);
    s.Entry = entry != nullptr;
    s.Folder = entry && entry->IsFolder;
    s.LogActive = entry && entry->LogActive;
    s.Token = FForm.pcDetails->edtToken->text();
    const TSiteTreeActions actions = SiteTreeActions(s);
    aDelete->setEnabled(actions.Delete);
    aDuplicate->setEnabled(actions.Duplicate);
    aLog->setEnabled(actions.Log);
    FForm.pcDetails->btnClearToken->setEnabled(actions.ClearToken);
}

void TSiteTreeOperations::SelectionChanged()
{
    const QList<QTreeWidgetItem *> nodes = FForm.tvServers->selectedItems();
    // With several nodes selected the New actions stay as they were. With none, value(0) yields
    // null, and they depend on the common folder being writable alone.
    if (nodes.size() > 1)
        return;
    const QTreeWidgetItem *node = nodes.value(0);
    const bool enabled = NewEntryEnabled(node && !FForm.isCommon(node), CommonFolderWritable);
    for (QAction *action : {aNewSite, aNewDirectory, aNewSiteWizard})
        action->setEnabled(enabled);
}

// Returning true keeps an event from the tree's own handling; false lets it through. The Delete
// key is taken from the tree itself, the drag events from its viewport.
bool TSiteTreeOperations::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    QTreeWidget *tree = FForm.tvServers;
    if (AWatched == tree) {
        if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete) {
            Delete();
            return true;
        }
        return false;
    }
    if (AWatched != tree->viewport())
        return false;
    switch (AEvent->type()) {
    case QEvent::DragEnter: {
        auto *event = static_cast<QDragEnterEvent *>(AEvent);
        if (event->source() != tree)
            return false;
        StartDrag();
        // Qt sends move and drop events only after the enter event was accepted.
        event->acceptProposedAction();
        return true;
    }
    case QEvent::DragMove: {
        auto *event = static_cast<QDragMoveEvent *>(AEvent);
        if (DragOver(tree->itemAt(event->position().toPoint())))
            event->acceptProposedAction();
        else
            event->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *event = static_cast<QDropEvent *>(AEvent);
        QTreeWidgetItem *target = tree->itemAt(event->position().toPoint());
        if (DragOver(target)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
            DragDrop(target);
        } else {
            event->ignore();
        }
        // Comes after DragDrop, which still needs the dragged node.
        EndDrag();
        return true;
    }
    case QEvent::DragLeave:
        // Forgotten on leaving; coming back raises a new DragEnter, which picks the node up again.
        EndDrag();
        return false;
    default:
        return false;
    }
}
