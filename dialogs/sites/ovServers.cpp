// The site manager window: the tree, selection and change tracking, Save, Cancel, closing and
// the layout.
#include "dialogs/sites/ovServers.h"

#include "dialogs/common/ovBalloonForm.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovHelpTopic.h"
#include "dialogs/sites/ovServersDataActions.h"
#include "dialogs/sites/ovServersEditor.h"
#include "dialogs/sites/ovServersTreeOperations.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "engine/options/ovOptions.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"
#include "engine/ui/ovOptionsPlacement.h"
#include "platform/core/Exception.h"
#include "platform/registry/RegIniFile.h"

#include <QAction>
#include <QCollator>
#include <QHash>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr TTranslationRow ServersRows[] = {
    {"frmFTPServers.Caption", "Site Manager"},
    {"frmFTPServers.aSave.Caption", "Save"},
    {"frmFTPServers.aCancel.Caption", "Cancel"},
    {"frmFTPServers.aCancel.Hint", "Cancel current update"},
    {"frmFTPServers.aHelp.Caption", "Help"},
    {"frmFTPServers.IDS_Close", "Close"},
    {"frmFTPServers.IDS_PersonalRoot", "My FTP Servers"},
    {"frmFTPServers.IDS_CommonRoot", "Common FTP Servers"},
    {"frmFTPServers.IDS_FolderChanged", "Currently selected directory was changed."},
    {"frmFTPServers.IDS_ProfileChanged", "Currently selected profile was changed."},
    {"frmFTPServers.IDS_SaveChanges", "Save changes?"},
    {"frmFTPServers.IDS_ConnectionCanceled", "Connection canceled."},
    {"frmFTPServers.IDS_AddressNotValid", "FTP server address is not valid."},
};
const TTranslationRowsRegistrar ServersRegistrar(ServersRows);

const QString LayoutSection = QStringLiteral("Servers");
const QString WidthValue = QStringLiteral("ServersWidth");
constexpr int DefaultTreeWidth = 200;

// The node data: the entry, and the marker of the two roots.
constexpr int EntryRole = Qt::UserRole;
// Set on the two roots only. An entry's node has no such data and reads as 0, so the markers must
// not be 0. Roots in turn carry no EntryRole, which is how entryOf tells them apart.
constexpr int RootRole = Qt::UserRole + 1;
constexpr int PersonalRoot = 100;
constexpr int CommonRoot = 101;

QString formsSection()
{
    return QStringLiteral("Forms\\") + LayoutSection;
}

// Folders first, then by name in the user's locale, letter case counting.
void sortSiblings(QList<TRemoteServerInfo *> &AEntries)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // The sort is stable: two entries of the same kind whose names compare equal keep the order
    // they had in the list.
    std::stable_sort(AEntries.begin(), AEntries.end(), [&collator](const TRemoteServerInfo *a, const TRemoteServerInfo *b) {
        if (a->IsFolder != b->IsFolder)
            return a->IsFolder;
        return collator.compare(a->ProfileName, b->ProfileName) < 0;
    });
}

// The node keeps a bare pointer and does not own the entry, so it must be gone before the entry is
// freed; ChangeLists sees to that.
QTreeWidgetItem *entryNode(QTreeWidgetItem *AParent, TRemoteServerInfo *AEntry, const QStyle *AStyle)
{
    auto *node = new QTreeWidgetItem(AParent, {AEntry->ProfileName});
    node->setData(0, EntryRole, QVariant::fromValue(static_cast<void *>(AEntry)));
    node->setIcon(0, AStyle->standardIcon(AEntry->IsFolder ? QStyle::SP_DirIcon : QStyle::SP_ComputerIcon));
    return node;
}

// Sorts a list of pointers, not the level itself, so the order in the stored list stays as it was.
// Folders are filled by recursion.
void fillLevel(QTreeWidgetItem *AParent, TRemoteServers &ALevel, const QStyle *AStyle)
{
    QList<TRemoteServerInfo *> entries;
    for (int i = 0; i < ALevel.Count(); ++i)
        entries << ALevel.Items(i);
    sortSiblings(entries);
    for (TRemoteServerInfo *entry : entries) {
        QTreeWidgetItem *node = entryNode(AParent, entry, AStyle);
        if (entry->IsFolder)
            fillLevel(node, entry->Servers(), AStyle);
    }
}

} // namespace

TfrmFTPServers::TfrmFTPServers(QWidget *AOwner, TSiteManagerMode AMode)
    : TfrmResizableDlg(AOwner), FMode(AMode)
{
    setObjectName(QStringLiteral("frmFTPServers"));
    resize(880, 580);
    // Whether common entries can be changed.
    GetServersCommonFolder();

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(6, 0, 6, 0);
    auto *tools = new QToolBar(pnlMain);
    tools->setObjectName(QStringLiteral("tbServers"));
    // Texts under the pictures: every command fits a window of the usual width.
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto action = [this, tools](const char *AName, QStyle::StandardPixmap AIcon) {
        auto *result = new QAction(style()->standardIcon(AIcon), QString(), this);
        result->setObjectName(QLatin1String(AName));
        tools->addAction(result);
        return result;
    };
    aSave = action("aSave", QStyle::SP_DialogSaveButton);
    aSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    aCancel = action("aCancel", QStyle::SP_DialogCancelButton);
    tools->addSeparator();
    FDataActions = std::make_unique<TSiteDataActions>(*this, tools);
    tools->addSeparator();
    aHelp = action("aHelp", QStyle::SP_DialogHelpButton);
    layout->addWidget(tools);

    Splitter = new QSplitter(pnlMain);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    tvServers = new QTreeWidget(Splitter);
    tvServers->setObjectName(QStringLiteral("tvServers"));
    tvServers->setHeaderHidden(true);
    tvServers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvServers->setContextMenuPolicy(Qt::ActionsContextMenu);
    tvServers->addAction(FDataActions->aExportSelected);
    // The pages hide for a root; their place keeps its width.
    auto *details = new QWidget(Splitter);
    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    pcDetails = new TSiteEditorPages(details);
    detailsLayout->addWidget(pcDetails);
    Splitter->setStretchFactor(1, 1);
    layout->addWidget(Splitter, 1);
    // Made after the tree and the pages, since it gets the whole window by reference.
    // updateActions and selectionChanged check this pointer before they use it.
    FTreeOperations = std::make_unique<TSiteTreeOperations>(*this);
    FLang = std::make_unique<TFormLangBinding>(this);
    // With its texts in place, the tool bar holds the window as wide as all its commands: none
    // goes behind the bar's overflow button. The window's own minimum is set, so the layout's is
    // set by hand.
    tools->setMinimumWidth(tools->sizeHint().width());
    setMinimumWidth(std::max(minimumWidth(), minimumSizeHint().width()));
    resize(std::max(width(), minimumWidth()), height());

    connect(aSave, &QAction::triggered, this, &TfrmFTPServers::Save);
    connect(aCancel, &QAction::triggered, this, &TfrmFTPServers::CancelUpdate);
    connect(aHelp, &QAction::triggered, this, [] { ShowHelpTopic(329); });
    pcDetails->OnChanged = [this] { updateActions(); };
    // The signal comes when the selection has already moved. If the user cancels the question,
    // select puts the loaded node back with signals blocked, so this handler does not run again.
    connect(tvServers, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (leavingEntry())
            selectionChanged();
        else
            select(FLoadedNode);
    });

    buildTree();
    // Only remembered here; showEvent applies it to the splitter.
    FTreeWidth = TRegIniFile(OptionsRegistryKey.mid(1)).ReadInteger(formsSection(), WidthValue, DefaultTreeWidth);
    LoadFormPlacement(LayoutSection, this);
    // Selects the entry whose ServerID equals g_LastFTP, letter case ignored. Without a match the
    // first root picked by buildTree stays selected.
    if (!g_LastFTP.isEmpty()) {
        for (QTreeWidgetItemIterator it(tvServers); *it; ++it) {
            const TRemoteServerInfo *entry = entryOf(*it);
            if (entry && entry->ServerID.compare(g_LastFTP, Qt::CaseInsensitive) == 0) {
                select(*it);
                break;
            }
        }
    }
    // buildTree and select keep the tree's signals blocked, so the pages must be loaded by hand.
    selectionChanged();
    pcDetails->setCurrentIndex(0);
    btnOK->setVisible(FMode != TSiteManagerMode::smEdit);
    // Managing the sites alone has nothing to cancel: the one button closes the window.
    if (FMode == TSiteManagerMode::smEdit)
        btnCancel->setText(SiteManagerText("IDS_Close"));
    // Cleared after the pages are loaded, so the window opens with nothing to save; updateActions
    // then sets the buttons from these flags.
    FInfoChanged = false;
    pcDetails->Model().ItemChanged = false;
    updateActions();
}

TfrmFTPServers::~TfrmFTPServers()
{
    // The children go after this part of the window: they must not call back into it.
    tvServers->blockSignals(true);
    pcDetails->OnChanged = nullptr;
    CloseBalloon();
    try {
        SaveFormPlacement(LayoutSection, this);
        TRegIniFile ini(OptionsRegistryKey.mid(1));
        // A width of 0 or more means the window was never shown, so the value read at the start is
        // written back. After the first show it is -1 and the splitter's real width counts.
        ini.WriteInteger(formsSection(), WidthValue, FTreeWidth >= 0 ? FTreeWidth : Splitter->sizes().value(0));
        ini.UpdateFile();
    } catch (...) {
        // A layout that cannot be written is not worth a message.
    }
}

void TfrmFTPServers::showEvent(QShowEvent *AEvent)
{
    TfrmResizableDlg::showEvent(AEvent);
    if (FTreeWidth >= 0) {
        // The tree's width applies once the window has its size.
        layout()->activate();
        pnlMain->layout()->activate();
        // The details get what the tree and the handle leave: with a splitter of 860, a tree of
        // 200 and a handle of 5, that is 655. The maximum with 0 covers a tree wider than the
        // window.
        Splitter->setSizes({FTreeWidth, std::max(0, Splitter->width() - FTreeWidth - Splitter->handleWidth())});
        // Marks the width as applied, so showing the window again keeps what the user has set.
        FTreeWidth = -1;
    }
    raise();
    activateWindow();
}

// Builds both roots anew from the lists and selects the first one. Clearing deletes all nodes, so
// FLoadedNode is reset with them. No signal goes out: the caller must run selectionChanged
// afterwards to load the pages.
void TfrmFTPServers::buildTree()
{
    const QSignalBlocker blocker(tvServers);
    tvServers->clear();
    FLoadedNode = nullptr;
    // A hidden common list is passed as null and gets no root.
    const std::pair<TServers *, int> roots[] = {
        {PersonalServers(), PersonalRoot},
        {SharedServersHidden() ? nullptr : SharedServers(), CommonRoot},
    };
    for (const auto &[list, marker] : roots) {
        if (!list)
            continue;
        auto *root = new QTreeWidgetItem(tvServers, {SiteManagerText(marker == PersonalRoot ? "IDS_PersonalRoot" : "IDS_CommonRoot")});
        root->setData(0, RootRole, marker);
        root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        fillLevel(root, list->FTPServers(), style());
        root->setExpanded(true);
    }
    if (tvServers->selectedItems().isEmpty() && tvServers->topLevelItemCount() > 0)
        select(tvServers->topLevelItem(0));
}

// Makes ANode the only selected node, or clears the selection for null. Signals are blocked, so
// neither the save question nor the loading of the pages is set off; a caller that wants the pages
// to follow calls selectionChanged.
void TfrmFTPServers::select(QTreeWidgetItem *ANode)
{
    const QSignalBlocker blocker(tvServers);
    tvServers->clearSelection();
    if (!ANode)
        return;
    tvServers->setCurrentItem(ANode);
    ANode->setSelected(true);
}

QTreeWidgetItem *TfrmFTPServers::addEntryNode(QTreeWidgetItem *AParent, TRemoteServerInfo *AEntry)
{
    return entryNode(AParent, AEntry, style());
}

void TfrmFTPServers::sortChildren(QTreeWidgetItem *ANode)
{
    QList<TRemoteServerInfo *> entries;
    QHash<TRemoteServerInfo *, QTreeWidgetItem *> nodes;
    // takeChildren detaches the nodes without deleting them. They are put back in sorted order
    // with their own subtrees, found through the entry each one holds, so every child must have an
    // entry of its own.
    for (QTreeWidgetItem *child : ANode->takeChildren()) {
        entries << entryOf(child);
        nodes.insert(entries.last(), child);
    }
    sortSiblings(entries);
    for (TRemoteServerInfo *entry : entries)
        ANode->addChild(nodes.value(entry));
}

// Null for no node and for a root, whose missing EntryRole reads as a null pointer. Callers use
// this to tell entries from roots.
TRemoteServerInfo *TfrmFTPServers::entryOf(const QTreeWidgetItem *ANode) const
{
    return ANode ? static_cast<TRemoteServerInfo *>(ANode->data(0, EntryRole).value<void *>()) : nullptr;
}

TServers *TfrmFTPServers::ListOf(const QTreeWidgetItem *ANode) const
{
    if (!ANode)
        return nullptr;
    return isCommon(ANode) ? SharedServers() : PersonalServers();
}

// The frame for changes that may add, move or free entries: the pages and the tree let go of their
// pointers, AChange runs, and the tree is built again from the lists. AChange must not use nodes
// of the tree, as they are already deleted; its result tells whether there is something to save.
void TfrmFTPServers::ChangeLists(const std::function<bool()> &AChange)
{
    CloseBalloon();
    // The loaded entry is remembered by path, because its pointer may be dead after the change.
    const QString path = TSiteStore::FullPathToProfile(entryOf(FLoadedNode));
    // The editor and the tree point at entries the change may free.
    pcDetails->SetEditorDisabled();
    {
        const QSignalBlocker blocker(tvServers);
        tvServers->clear();
        FLoadedNode = nullptr;
    }
    bool changed = false;
    try {
        changed = AChange();
    } catch (...) {
        // Whatever the failed change left in the lists is shown before the exception goes on, so
        // the window does not stay with an empty tree.
        buildTree();
        selectionChanged();
        throw;
    }
    buildTree();
    // If the path no longer leads to an entry, the first root selected by buildTree stays.
    if (QTreeWidgetItem *node = path.isEmpty() ? nullptr : NodeOf(TSiteStore::FindProfile(path)))
        select(node);
    // A change that reports False must not wipe out earlier changes still waiting to be saved.
    FInfoChanged = FInfoChanged || changed;
    selectionChanged();
}

bool TfrmFTPServers::isCommon(const QTreeWidgetItem *ANode) const
{
    // Only top level nodes carry the marker, so the search climbs to the root first. A null node
    // gives False.
    while (ANode && ANode->parent())
        ANode = ANode->parent();
    return ANode && ANode->data(0, RootRole).toInt() == CommonRoot;
}

TRemoteServerInfo *TfrmFTPServers::SelectedEntry() const
{
    const QList<QTreeWidgetItem *> nodes = tvServers->selectedItems();
    // Null when nothing, several nodes or a root is selected.
    return nodes.size() == 1 ? entryOf(nodes.first()) : nullptr;
}

QTreeWidgetItem *TfrmFTPServers::NodeOf(const TRemoteServerInfo *AEntry) const
{
    // Walks the whole tree and compares pointers; a null entry ends the loop before the first
    // step.
    for (QTreeWidgetItemIterator it(tvServers); AEntry && *it; ++it) {
        if (entryOf(*it) == AEntry)
            return *it;
    }
    return nullptr;
}

bool TfrmFTPServers::ItemChanged() const
{
    return pcDetails->Model().ItemChanged;
}

// A snapshot for the rules outside this window: SiteManagerActions sets the buttons from it,
// SiteManagerClose decides how closing goes. Count includes roots, while Entry is True only for
// exactly one selected entry.
TSiteManagerSelection TfrmFTPServers::selection() const
{
    TSiteManagerSelection s;
    s.Count = static_cast<int>(tvServers->selectedItems().size());
    const TRemoteServerInfo *entry = SelectedEntry();
    s.Entry = entry != nullptr;
    s.Folder = entry && entry->IsFolder;
    s.ItemChanged = ItemChanged();
    s.InfoChanged = FInfoChanged;
    return s;
}

void TfrmFTPServers::updateActions()
{
    const TSiteManagerActions actions = SiteManagerActions(FMode, selection());
    btnOK->setText(actions.OkCaption);
    btnOK->setEnabled(actions.OkEnabled);
    aSave->setEnabled(actions.Save);
    aCancel->setEnabled(actions.Save);
    if (FTreeOperations)
        FTreeOperations->UpdateActions();
    FDataActions->UpdateStates();
}

// True when the loaded entry may be left. FLoadedNode still names the old node here, as
// selectionChanged moves it only afterwards, so the new selection can be compared with it.
bool TfrmFTPServers::leavingEntry()
{
    const TRemoteServerInfo *loaded = entryOf(FLoadedNode);
    const QList<QTreeWidgetItem *> nodes = tvServers->selectedItems();
    // Adding a second node to the selection also counts as leaving, since the pages show one entry
    // at a time.
    if (!loaded || !ItemChanged() || (nodes.size() == 1 && nodes.first() == FLoadedNode))
        return true;
    bool verified = false;
    const TModalResult answer = Dialogs().TaskDialog(
        windowTitle(), SiteManagerText(loaded->IsFolder ? "IDS_FolderChanged" : "IDS_ProfileChanged"), SiteManagerText("IDS_SaveChanges"),
        TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel, QString(), verified);
    if (answer == mrCancel)
        return false;
    // Has to run before selectionChanged, while the pages still hold the old entry.
    if (answer == mrYes)
        Save();
    return true;
}

void TfrmFTPServers::selectionChanged()
{
    CloseBalloon();
    const QList<QTreeWidgetItem *> nodes = tvServers->selectedItems();
    // With several nodes selected, one entry among them is enough to keep the pages visible,
    // though they are then disabled as no single entry is loaded.
    const bool anyEntry = std::any_of(nodes.begin(), nodes.end(), [this](const QTreeWidgetItem *n) { return entryOf(n); });
    pcDetails->setVisible(anyEntry);
    // Takes back the lock a read-only common entry may have left.
    pcDetails->setEnabled(true);
    // Set before anything is loaded: Save, ChangeLists and leavingEntry take this node as the one
    // in the editor.
    FLoadedNode = nodes.size() == 1 ? nodes.first() : nullptr;
    TRemoteServerInfo *entry = entryOf(FLoadedNode);
    if (!entry) {
        pcDetails->SetEditorDisabled();
    } else {
        // A common entry is only looked at while the common folder cannot be written.
        const bool readOnly = isCommon(FLoadedNode) && !CommonFolderWritable;
        if (entry->IsFolder)
            pcDetails->LoadFolderIntoEditor(*entry);
        else
            pcDetails->LoadSiteIntoEditor(*entry, readOnly);
        pcDetails->setEnabled(!readOnly);
    }
    if (FTreeOperations)
        FTreeOperations->SelectionChanged();
    updateActions();
}

// An empty text from the store means success. Otherwise the text is shown and False tells the
// caller that the changes are still unsaved.
bool TfrmFTPServers::SaveServers()
{
    const QString failure = TSiteStore::SaveServers();
    if (!failure.isEmpty())
        Dialogs().MessageDlg(failure, TMsgDlgType::mtWarning, mbOK, 0);
    return failure.isEmpty();
}

bool TfrmFTPServers::Save()
{
    if (pcDetails->StoreEditorIntoEntry()) {
        // The entry now differs from the file. Set before writing, so a failed write leaves the
        // change marked as unsaved.
        FInfoChanged = true;
        // The name may have been edited, so the tree's text follows it.
        if (FLoadedNode)
            FLoadedNode->setText(0, pcDetails->Entry()->ProfileName);
    }
    const bool saved = SaveServers();
    // Both flags fall only after a successful write; otherwise closing would no longer know of the
    // changes.
    if (saved) {
        FInfoChanged = false;
        pcDetails->Model().ItemChanged = false;
    }
    updateActions();
    return saved;
}

void TfrmFTPServers::CancelUpdate()
{
    // Loading replaces the entries, so it runs inside ChangeLists, which also selects the same
    // path again. The exception is handled within the change, so the tree is rebuilt the normal
    // way and the flags below are still cleared.
    ChangeLists([] {
        try {
            TSiteStore::LoadServers();
        } catch (const Exception &e) {
            // A damaged file: the lists hold what could be read.
            Dialogs().MessageDlg(e.Message(), TMsgDlgType::mtWarning, mbOK, 0);
        }
        return false;
    });
    FInfoChanged = false;
    pcDetails->Model().ItemChanged = false;
    updateActions();
}

void TfrmFTPServers::done(int AResult)
{
    CloseBalloon();
    // The base class closes the window only when this switch is left by break; each return keeps
    // it open.
    switch (SiteManagerClose(selection())) {
    case TSiteManagerClose::SaveAndStay:
        Save();
        return;
    case TSiteManagerClose::Ask: {
        bool verified = false;
        const TModalResult answer =
            Dialogs().TaskDialog(windowTitle(), SiteManagerText("IDS_ProfileChanged"), SiteManagerText("IDS_SaveChanges"),
                                 TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel, QString(), verified);
        // Yes goes on only if the write worked. No loads the lists again, so the dropped changes
        // do not stay in them. Cancel, or any other answer, returns to the window.
        if (answer == mrYes) {
            if (!Save())
                return; // the changes would be lost: the manager stays open
        } else if (answer == mrNo)
            CancelUpdate();
        else
            return;
        break;
    }
    case TSiteManagerClose::Close:
        break;
    }
    TfrmResizableDlg::done(AResult);
}
