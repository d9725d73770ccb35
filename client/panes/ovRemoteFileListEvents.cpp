/*
 * Connects the remote pane's pages to the main window's commands. The constructor builds the two
 * pop-up menus and sets the pane's hooks; WirePage then ties a page's tree and list to the
 * handlers. Focus events record in the "Tag" property of the page's splitter whether the tree (0)
 * or the list (1) was entered last, and FillActionStates reads it back for the action states.
 * Selection and focus signals from pages other than the active one are dropped.
 */
#include "client/panes/ovRemoteFileListEvents.h"

#include "client/events/ovKeepAlive.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovTransferButtons.h"
#include "client/panes/ovFileListCommands.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovRemoteStatusBar.h"
#include "client/panes/ovSelectedRowRuns.h"
#include "client/panes/ovSortListView.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>

namespace {

QAction *Action(const TfrmFTPTrakonMain &AForm, const char *AName)
{
    return AForm.findChild<QAction *>(QLatin1String(AName));
}

// A null in the list makes a separator, and a name with no action on the form is left out without
// notice. The lookup happens once, here, so the actions must exist before the menu is built.
QMenu *MenuOf(TfrmFTPTrakonMain &AForm, const char *AName, std::initializer_list<const char *> AActions)
{
    auto *menu = new QMenu(&AForm);
    menu->setObjectName(QLatin1String(AName));
    for (const char *name : AActions) {
        if (!name)
            menu->addSeparator();
        else if (QAction *action = Action(AForm, name))
            menu->addAction(action);
    }
    return menu;
}

} // namespace

TRemoteFileListEvents::TRemoteFileListEvents(TfrmFTPTrakonMain &AForm)
    // A child of the pane: it goes with the pane, before the window's widgets, whose signals
    // while they go would reach a window that is no more.
    : QObject(&AForm.RemoteExplorer()), FForm(AForm),
      FFilesPopup(MenuOf(AForm, "pmRemoteFiles",
                         {"actRemoteExplorerDownload", "actRemoteExplorerDownloadTo", nullptr,
                          "actRemoteExplorerDeleteFile", "actRemoteExplorerRenameFile", "actRemoteExplorerNewFolder",
                          nullptr, "actRemoteExplorerRefresh", "aProperties"})),
      FTreePopup(MenuOf(AForm, "pmRemoteDirs",
                        {"actRemoteExplorerDownloadFolder", "actRemoteExplorerDownloadFolderTo", nullptr,
                         "actRemoteExplorerDeleteFolder", "actRemoteExplorerRenameFolder",
                         "actRemoteExplorerNewFolder", nullptr, "actRemoteExplorerRefresh"}))
{
    // The submenus take the commands' own actions, not new ones, so a check mark or enabled state
    // set on them shows here too. Without the commands object both submenus are left out.
    if (TFileListCommands *commands = AForm.FileListCommands()) {
        FFilesPopup->addSeparator();
        QMenu *view = FFilesPopup->addMenu(MainText(QStringLiteral("miRemoteView"), QStringLiteral("&View")));
        view->setObjectName(QStringLiteral("miRemoteView"));
        view->addActions(commands->ViewActions());
        QMenu *sort = FFilesPopup->addMenu(MainText(QStringLiteral("miRemoteSortBy"), QStringLiteral("&Sort by")));
        sort->setObjectName(QStringLiteral("miRemoteSortBy"));
        sort->addActions(commands->SortActions());
    }
    auto *selectAll = new QAction(MainText(QStringLiteral("aSelAll"), QStringLiteral("Select &all")), &AForm);
    selectAll->setObjectName(QStringLiteral("aSelAll"));
    connect(selectAll, &QAction::triggered, this, [this] { SelectAll(); });
    FFilesPopup->addSeparator();
    FFilesPopup->addAction(selectAll);
    auto *selectTransfers = new QAction(MainText(QStringLiteral("aSelectAll"), QStringLiteral("Select all")), &AForm);
    selectTransfers->setObjectName(QStringLiteral("aSelectAll"));
    connect(selectTransfers, &QAction::triggered, this, [this] {
        SwallowExceptions([this] {
            QWidget *transfers = FForm.TransferPages()->widget(0);
            if (auto *view = qobject_cast<QAbstractItemView *>(transfers))
                view->selectAll();
        });
    });

    TRemoteExplorer &pane = AForm.RemoteExplorer();
    pane.OnUpdateStatusBar = [this] { UpdateRemoteStatusBar(FForm); };
    // The hook is called only for pages made from now on; the template page already exists and has
    // to be wired directly.
    pane.OnPageCreated.push_back([this](TRemoteExplorerPage *APage) { WirePage(APage); });
    WirePage(pane.TemplatePage());
    AForm.ActionStates().AddSource([&AForm](TActionStateSnapshot &ASnapshot) { FillActionStates(AForm, ASnapshot); });
}

// Must run once for a page: a second run would double the connections, and one header click would
// then sort twice.
void TRemoteFileListEvents::WirePage(TRemoteExplorerPage *APage)
{
    new TRemoteStatusBarEvents(FForm, *APage);
    APage->Splitter()->setProperty("Tag", 0);
    TSortListView *list = APage->Files();
    TRemoteDirTree *tree = APage->Dirs();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    list->installEventFilter(this);
    tree->installEventFilter(this);
    connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this, [list](int AColumn) { list->SortBy(AColumn); });
    // This binds to the selection model the list has now. Qt gives a view a new one in setModel,
    // so the list's model must be set before wiring and not exchanged later. The page is tested
    // because SelectionChanged reads the active page, not the sender's.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, APage] {
        if (FForm.RemoteExplorer().ActivePage() == APage)
            SelectionChanged();
    });
    connect(tree, &QTreeWidget::itemSelectionChanged, this, [this, APage] {
        if (FForm.RemoteExplorer().ActivePage() == APage)
            UpdateRemoteStatusBar(FForm);
    });
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, APage](const QPoint &APosition) { FilesPopupRequested(APage, APosition); });
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, APage](const QPoint &APosition) { TreePopupRequested(APage, APosition); });
}

// The property is set before the action states are scheduled, since FillActionStates takes
// RemotePart from it. It stays when the focus moves on to another control, so the part used last
// is still known.
void TRemoteFileListEvents::Entered(bool AList)
{
    TRemoteExplorerPage *page = FForm.RemoteExplorer().ActivePage();
    page->Splitter()->setProperty("Tag", AList ? 1 : 0);
    UpdateRemoteStatusBar(FForm);
    SwitchTransferButton(FForm, DownloadButton, AList);
    FForm.ActionStates().Schedule();
}

// The refresh comes first because "download to" is derived from the plain download action: it is
// enabled only when that one is and no folder is selected.
void TRemoteFileListEvents::SelectionChanged()
{
    FForm.ActionStates().Refresh();
    const QAction *download = Action(FForm, "actRemoteExplorerDownload");
    if (QAction *downloadTo = Action(FForm, "actRemoteExplorerDownloadTo"); download && downloadTo) {
        const TRemoteExplorerPage *page = FForm.RemoteExplorer().ActivePage();
        bool folderSelected = false;
        for (const TRowRun &run : SelectedRowRuns(*page->Files()->selectionModel())) {
            // One folder settles the answer. With rows 2 to 4 selected and a folder in row 3, the
            // loop stops after row 3, and later runs end at their first test.
            for (int row = run.First; row <= run.Last && !folderSelected; ++row) {
                const TCustomRemoteFileListItem *entry = page->FileRows()->EntryAt(row);
                folderSelected = entry && entry->IsFolder();
            }
        }
        downloadTo->setEnabled(download->isEnabled() && !folderSelected);
    }
    UpdateRemoteStatusBar(FForm);
}

// The focused widget decides. Focus in a pane's tree counts for the file list beside it; otherwise
// only an item view inside the transfer pages is taken, and focus anywhere else selects nothing.
void TRemoteFileListEvents::SelectAll()
{
    SwallowExceptions([this] {
        const QWidget *focused = QApplication::focusWidget();
        const TRemoteExplorerPage *page = FForm.RemoteExplorer().ActivePage();
        const TLocalExplorer *local = FForm.LocalExplorer();
        if (focused && (focused == page->Dirs() || focused == page->Files()))
            page->Files()->selectAll();
        else if (focused && local && (focused == local->Dirs() || focused == local->Files()))
            local->Files()->selectAll();
        else if (auto *view = qobject_cast<QAbstractItemView *>(QApplication::focusWidget()); view && FForm.TransferPages()->isAncestorOf(view))
            view->selectAll();
    });
}

// RemotePart is the part entered last, while ActiveControl is set only if the tree or the list has
// the focus at this moment; otherwise it keeps the value it came with.
void TRemoteFileListEvents::FillActionStates(TfrmFTPTrakonMain &AForm, TActionStateSnapshot &ASnapshot)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const TRemoteExplorerPage *page = pane.ActivePage();
    ASnapshot.RemotePart = page->Splitter()->property("Tag").toInt() == 1 ? TPanePart::List : TPanePart::Tree;
    const QTreeWidgetItem *node = page->Dirs()->currentItem();
    ASnapshot.RemoteTreeSelected = node != nullptr;
    ASnapshot.RemoteTreeSelectedHasParent = HasParentFolder(node);
    ASnapshot.RemoteTreeSelectedCount = int(page->Dirs()->selectedItems().size());
    for (const TRowRun &run : SelectedRowRuns(*page->Files()->selectionModel())) {
        for (int row = run.First; row <= run.Last; ++row) {
            if (const TCustomRemoteFileListItem *entry = page->FileRows()->EntryAt(row))
                ASnapshot.RemoteSelection << TRemoteEntryState{entry->IsFolder(), entry->IsDeviceFile()};
        }
    }
    if (page->Dirs()->hasFocus())
        ASnapshot.ActiveControl = TActiveControl::RemoteTree;
    else if (page->Files()->hasFocus())
        ASnapshot.ActiveControl = TActiveControl::RemoteList;
}

void TRemoteFileListEvents::FilesPopupRequested(TRemoteExplorerPage *APage, const QPoint &APosition)
{
    for (TSortListView *list : {APage->Files(), FForm.LocalExplorer()->Files()})
        list->setProperty("Tag", 0);
    if (TFileListCommands *commands = FForm.FileListCommands())
        commands->Tick(APage->Files());
    // The enabled states must be current before the menu is reduced to its enabled items, or it
    // would be cut down by those of an earlier selection.
    SelectionChanged();
    FForm.ActionStates().ShowOnlyEnabledItems(FFilesPopup);
    // Qt reports this position in viewport coordinates for scroll areas; mapping from the list
    // itself would misplace the menu by the height of the header.
    FFilesPopup->popup(APage->Files()->viewport()->mapToGlobal(APosition));
}

void TRemoteFileListEvents::TreePopupRequested(TRemoteExplorerPage *APage, const QPoint &APosition)
{
    // A right click on a node makes it current first, so the action states describe the node under
    // the pointer; a click on empty space keeps the current node.
    if (QTreeWidgetItem *clicked = APage->Dirs()->itemAt(APosition))
        APage->Dirs()->setCurrentItem(clicked);
    // This "Tag" is the tree's own, not the splitter's. RefreshFiles reads it: with 0 it returns
    // without a rebuild while the list-generating window is visible.
    APage->Dirs()->setProperty("Tag", 0);
    FForm.ActionStates().ShowOnlyEnabledItems(FTreePopup);
    FTreePopup->popup(APage->Dirs()->viewport()->mapToGlobal(APosition));
}

// Only takes note of the focus and passes the event on, so the widget still handles it. The filter
// sits on every wired page, hence the comparison with the active page's widgets.
bool TRemoteFileListEvents::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::FocusIn) {
        const TRemoteExplorerPage *page = FForm.RemoteExplorer().ActivePage();
        if (AWatched == page->Files())
            Entered(true);
        else if (AWatched == page->Dirs())
            Entered(false);
    }
    return QObject::eventFilter(AWatched, AEvent);
}
