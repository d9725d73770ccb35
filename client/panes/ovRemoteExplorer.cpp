// The remote pane's pages: the template, the connection tabs, what resolves to the active one,
// and the ends of a connection.
#include "client/panes/ovRemoteExplorer.h"

#include "client/layout/ovStyleIcon.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovConnectionTabCaption.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovRemoteFileStorageFactory.h"
#include "platform/core/Exception.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

QAction *PaneAction(QObject *AOwner, const char *AName, const QString &ACaption)
{
    auto *action = new QAction(ACaption, AOwner);
    // The name lets findChild find the action under its owner, as the constructor does with
    // aDisconnect.
    action->setObjectName(QLatin1String(AName));
    return action;
}

} // namespace

// FMultiConnections chooses between two layouts. Without it, the template page at tab 0 serves the
// one storage in FFileStorage. With it, tab 0 is only the template and tab n belongs to
// FFileStorages[n - 1], so tabs and storages have to be added and removed in step.
TRemoteExplorer::TRemoteExplorer(TfrmFTPTrakonMain &AForm)
    : FForm(AForm), FMultiConnections(g_UseMultiConnections && !IsHiddenMode()), FPageControl(new QTabWidget),
      FServerMenu(new QMenu(&AForm))
{
    // One of the actions the action lock controls, made before the pane.
    FDisconnectAction = FForm.findChild<QAction *>(QStringLiteral("aDisconnect"));
    QAction *up = PaneAction(&FForm, "actRemoteExplorerUp", MainText(QStringLiteral("actRemoteExplorerUp"), QStringLiteral("Up")));
    up->setIcon(StyleIcon(QStyle::SP_ArrowUp));
    QAction *duplicate = PaneAction(&FForm, "aDuplicate", QStringLiteral("D&uplicate connection"));
    FCancelAction = PaneAction(&FForm, "aCancel", QStringLiteral("Cancel pending connections"));
    // Only a running connect has something to cancel; connecting enables it.
    FCancelAction->setEnabled(false);

    FPageControl->setObjectName(QStringLiteral("pgctrlRemoteExplorer"));
    FTemplate = new TRemoteExplorerPage(up, FDisconnectAction);
    FPageControl->addTab(FTemplate, ConnectionStateIcon(ciNoConnection),
                         MainText(QStringLiteral("IDS_NoConnection"), QStringLiteral("(No connection)")));
    FServerMenu->setObjectName(QStringLiteral("pmRemoteExplorerServerList"));

    // Connected after the template is in: adding the first tab makes it current, which would
    // otherwise run PageControlChange during construction.
    connect(FPageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
    // A click on a tab comes before the switch: the page it leaves keeps its focused control.
    connect(FPageControl->tabBar(), &QTabBar::tabBarClicked, this, [this] { RememberFocus(); });
    connect(FDisconnectAction, &QAction::triggered, this, [this] {
        SwallowExceptions([this] {
            const TCustomRemoteFileStorage *storage = FileStorage();
            if (!storage || !(storage->Connected() || storage->IsOffline))
                return;
            // The script line comes before Disconnect(), which takes a tab's storage out of the
            // list, where FileStorage() would no longer find it.
            if (const TRemoteServerInfo *site = storage->ServerInfo())
                TScriptWriter(&FForm).DisconnectFromSite(TSiteStore::FullPathToProfile(site), site->ProfileName);
            Disconnect();
        });
        // The early return above leaves only the inner lambda, so the status bar and the action
        // states are refreshed even when there was nothing to disconnect.
        if (OnUpdateStatusBar)
            SwallowExceptions(OnUpdateStatusBar);
        FForm.ActionStates().Schedule();
    });
    connect(FCancelAction, &QAction::triggered, this, [this] { SwallowExceptions([this] { CancelConnecting(); }); });
    connect(duplicate, &QAction::triggered, this, [this] { SwallowExceptions([this] { DuplicateConnection(); }); });
    AddSitesReloadedHook(this, [this] { SitesReloaded(); });
    AddSiteConnections(this);
}

TRemoteExplorer::~TRemoteExplorer()
{
    // Both registrations are keyed by this object, and the reload hook captures it; left in place,
    // the hook would call into a destroyed pane.
    RemoveSitesReloadedHook(this);
    RemoveSiteConnections(this);
}

TRemoteExplorerPage *TRemoteExplorer::PageAt(int AIndex) const
{
    // The cast holds because the tabs added here are TRemoteExplorerPage objects. An index without
    // a tab gives null.
    return static_cast<TRemoteExplorerPage *>(FPageControl->widget(AIndex));
}

TCustomRemoteFileStorage *TRemoteExplorer::FileStorage() const
{
    if (!FMultiConnections)
        return FFileStorage;
    const int index = FPageControl->currentIndex();
    // Tab 2 reads entry 1. Tab 0 gives null, and so does a tab whose storage is not in the list
    // yet, such as tab 2 while the list holds one entry.
    return index > 0 && FFileStorages.size() >= index ? FFileStorages.at(index - 1) : nullptr;
}

void TRemoteExplorer::SetFileStorage(TCustomRemoteFileStorage *AStorage)
{
    if (!FMultiConnections) {
        FFileStorage = AStorage;
        return;
    }
    // On tab 2 with one entry the storage is appended as entry 1; with two entries it replaces
    // entry 1. Appending hits the tab's own place only when the list is exactly one short, so
    // storages must be registered in tab order.
    const int index = FPageControl->currentIndex();
    if (FFileStorages.size() < index)
        FFileStorages.append(AStorage);
    else if (index > 0 && FFileStorages.size() == index)
        FFileStorages[index - 1] = AStorage;
}

TRemoteExplorerPage *TRemoteExplorer::ActivePage() const
{
    if (!FMultiConnections)
        return FTemplate;
    TRemoteExplorerPage *page = PageAt(FPageControl->currentIndex());
    // Falling back to the template means the accessors below can use the page without a null
    // check.
    return page ? page : FTemplate;
}

TRemoteDirTree *TRemoteExplorer::Dirs() const
{
    return ActivePage()->Dirs();
}

TSortListView *TRemoteExplorer::Files() const
{
    return ActivePage()->Files();
}

QSplitter *TRemoteExplorer::Splitter() const
{
    return ActivePage()->Splitter();
}

QStatusBar *TRemoteExplorer::StatusBar() const
{
    return ActivePage()->StatusBar();
}

QToolBar *TRemoteExplorer::ToolBar() const
{
    return ActivePage()->ToolBar();
}

QComboBox *TRemoteExplorer::PathComboBox() const
{
    return ActivePage()->PathComboBox();
}

QString TRemoteExplorer::PathText() const
{
    return PathComboBox()->currentText();
}

QToolButton *TRemoteExplorer::UpButton() const
{
    return ActivePage()->UpButton();
}

TRemoteExplorerPage *TRemoteExplorer::NavigatorPage() const
{
    const int index = FPageControl->currentIndex();
    // A tab whose storage is not listed yet has no navigator page either, so Navigator() and both
    // buttons fall back together: to the shared navigator and the template's buttons.
    if (!FMultiConnections || FFileStorages.isEmpty() || index <= 0 || FFileStorages.size() < index)
        return nullptr;
    return PageAt(index);
}

QToolButton *TRemoteExplorer::BackButton() const
{
    const TRemoteExplorerPage *page = NavigatorPage();
    return (page ? page : FTemplate)->BackButton();
}

QToolButton *TRemoteExplorer::ForwardButton() const
{
    const TRemoteExplorerPage *page = NavigatorPage();
    return (page ? page : FTemplate)->ForwardButton();
}

TNavigator &TRemoteExplorer::Navigator()
{
    if (const TRemoteExplorerPage *page = NavigatorPage())
        return *page->Navigator();
    if (!FNavigator) {
        FNavigator = std::make_unique<TNavigator>();
        // OnNavigating is read at each call, so a handler set after the navigator was made still
        // runs.
        FNavigator->OnNavigating = [this](TNavigator *ASender, const QString &ATarget, bool &Allow) {
            if (OnNavigating)
                OnNavigating(ASender, ATarget, Allow);
        };
    }
    return *FNavigator;
}

QWidget *TRemoteExplorer::TabSheet() const
{
    return FPageControl->currentWidget();
}

QString TRemoteExplorer::PageCaption(int AIndex) const
{
    // Undoes the doubling done by SetPageState: a tab text of "A&&B" gives "A&B".
    return FPageControl->tabText(AIndex).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

TCustomRemoteFileListItem *TRemoteExplorer::SelectedDirectory() const
{
    return TRemoteDirTree::ItemOf(Dirs()->currentItem());
}

TCustomRemoteFileListItem *TRemoteExplorer::SelectedFile() const
{
    const QModelIndex current = Files()->currentIndex();
    const TRemoteFileListModel::TRows rows = ActivePage()->FileRows()->Rows();
    // The current row can be unselected, and then no file is reported. The range check covers a
    // current index beyond the rows.
    if (!current.isValid() || !Files()->selectionModel()->isSelected(current) || size_t(current.row()) >= rows.size())
        return nullptr;
    return const_cast<TCustomRemoteFileListItem *>(rows[size_t(current.row())].Entry);
}

bool TRemoteExplorer::IsVMS() const
{
    const TRemoteDirTree *tree = Dirs();
    return tree && tree->IsVMS();
}

void TRemoteExplorer::SetServerInfo(TRemoteServerInfo *AValue)
{
    FServerInfo = AValue;
    if (!FMultiConnections && FFileStorage)
        FFileStorage->SetServerInfo(AValue);
}

TRemoteExplorerPage *TRemoteExplorer::CreateConnectionTab()
{
    // Must come before the tab switch, since it records the focus for the page that is current
    // now.
    RememberFocus();
    TRemoteExplorerPage *page = TRemoteExplorerPage::CreateLike(*FTemplate);
    page->Navigator()->OnNavigating = [this](TNavigator *ASender, const QString &ATarget, bool &Allow) {
        if (OnNavigating)
            OnNavigating(ASender, ATarget, Allow);
    };
    FPageControl->addTab(page, ConnectionStateIcon(ciConnecting),
                         MainText(QStringLiteral("IDS_Connecting"), QStringLiteral("Connecting...")));
    FPageControl->setTabVisible(0, false);
    // By the end of this switch PageControlChange has run, so OnPageChange meets the new page
    // before the OnPageCreated handlers do. For a first connection the storage list is still empty
    // then, and FileStorage() gives null.
    FPageControl->setCurrentIndex(FPageControl->count() - 1);
    FPageActiveControls.push_back({page, page->Dirs()});
    for (const auto &handler : OnPageCreated)
        handler(page);
    page->Dirs()->setFocus();
    return page;
}

TCustomRemoteFileStorage *TRemoteExplorer::CreateFileStorage(TRemoteServerInfo *ASite)
{
    const TRemoteFileStorageClass *storageClass = GetRemoteFileStorageClass(ASite->Protocol());
    if (!storageClass)
        throw Exception(QStringLiteral("No storage serves this protocol"));
    return storageClass->Create(&FForm, ASite);
}

bool TRemoteExplorer::CorrectConnected(bool AllowOffline) const
{
    const TCustomRemoteFileStorage *storage = FileStorage();
    // A connection alone is not enough: the folder tree must have at least its first node.
    return storage && (storage->Connected() || (AllowOffline && storage->IsOffline)) && Dirs()->topLevelItemCount() > 0;
}

void TRemoteExplorer::CheckConnection()
{
    const TCustomRemoteFileStorage *storage = FileStorage();
    if (storage && storage->IsOffline && !CorrectConnected() && OnReconnectStorage)
        OnReconnectStorage();
    // Tested afresh, as the reconnect may have changed the storage or the tree. Callers that get
    // past this line can rely on CorrectConnected().
    if (!CorrectConnected())
        throw EAbort(QString());
}

void TRemoteExplorer::SetPageState(int AIndex, const QString &ACaption, int AImageIndex)
{
    // A site or host name is shown as it is, not read as an accelerator mark.
    FPageControl->setTabText(AIndex, QString(ACaption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    FPageControl->setTabIcon(AIndex, ConnectionStateIcon(AImageIndex));
}

void TRemoteExplorer::ShowNoConnection()
{
    SetPageState(0, MainText(QStringLiteral("IDS_NoConnection"), QStringLiteral("(No connection)")), ciNoConnection);
}

void TRemoteExplorer::ShowConnecting()
{
    SetPageState(0, MainText(QStringLiteral("IDS_Connecting"), QStringLiteral("Connecting...")), ciConnecting);
}

void TRemoteExplorer::UpdateConnectionTabCaption(TCustomRemoteFileStorage *AStorage)
{
    FDisconnectAction->setEnabled(true);
    // The caption goes to the current tab whatever AStorage is, so with several connections its
    // tab must be the current one.
    const int index = FMultiConnections ? FPageControl->currentIndex() : 0;
    SetPageState(index, ConnectionTabCaption(*AStorage), ConnectedImageIndex(AStorage->Protocol()));
    AStorage->IsOffline = false;
    FForm.ActionStates().Schedule();
    if (QTimer *keepAlive = FForm.ReanimateTimer()) {
        // start() on a running timer begins its interval again, so the wait counts from this
        // connect.
        if (g_Reanimate)
            keepAlive->start();
        else
            keepAlive->stop();
    }
    if (OnUpdateStatusBar)
        OnUpdateStatusBar();
}

void TRemoteExplorer::ShowStorageOffline(TCustomRemoteFileStorage *AStorage)
{
    // indexOf gives -1 for an unknown storage, which becomes 0 here. That is the template's tab,
    // so the next test turns it away; entry 0 becomes tab 1.
    const int index = FMultiConnections ? int(FFileStorages.indexOf(AStorage)) + 1 : (AStorage == FFileStorage ? 0 : -1);
    if (index < 0 || (FMultiConnections && index == 0))
        return;
    FPageControl->setTabIcon(index, ConnectionStateIcon(ciNoConnection));
    if (AStorage == FileStorage() && OnUpdateStatusBar)
        OnUpdateStatusBar();
}

void TRemoteExplorer::RefreshConnectedTabCaption()
{
    TCustomRemoteFileStorage *storage = FileStorage();
    if (!storage || !storage->Connected())
        return;
    const int index = FMultiConnections ? FPageControl->currentIndex() : 0;
    SetPageState(index, ConnectionTabCaption(*storage), ConnectedImageIndex(storage->Protocol()));
}

void TRemoteExplorer::RemoveActiveStorageEntry()
{
    // Has to run while the tab is still current. Removing entry 1 of three moves entry 2 down to
    // 1, just as removing tab 2 moves tab 3 down to 2, so the pairing holds once both are gone.
    const int index = FPageControl->currentIndex();
    if (index > 0 && index <= FFileStorages.size())
        FFileStorages.removeAt(index - 1);
}

void TRemoteExplorer::ResetActivePage()
{
    ActivePage()->ResetControls();
    Navigator().Reset(QString());
}

void TRemoteExplorer::ClearRemoteTree()
{
    Dirs()->ClearDirectoryTree();
}

void TRemoteExplorer::TakeDownConnectionTabs()
{
    if (!FMultiConnections) {
        ClearRemoteTree();
        return;
    }
    // Goes from the last tab down, so a removal does not shift the tabs still to be visited. Tab
    // 0, the template, stays.
    for (int index = FPageControl->count() - 1; index > 0; --index) {
        TRemoteExplorerPage *page = PageAt(index);
        page->Dirs()->ClearDirectoryTree();
        FPageControl->removeTab(index);
        page->deleteLater();
    }
    // The storages stay children of the window; the list follows the tabs.
    FFileStorages.clear();
    // These entries refer to pages that are about to be deleted.
    FPageActiveControls.clear();
    FPageControl->setTabVisible(0, true);
    FPageControl->setCurrentIndex(0);
}

void TRemoteExplorer::RemoveActiveTab(int ANextIndex)
{
    const int index = FPageControl->currentIndex();
    // Taken before the removal, as removeTab neither deletes the page nor leaves it reachable by
    // its index.
    TRemoteExplorerPage *page = PageAt(index);
    if (index <= 0 || !page)
        return;
    std::erase_if(FPageActiveControls, [page](const TPageActiveControl &AEntry) { return AEntry.Page == page; });
    FPageControl->removeTab(index);
    // A connect or browse procedure may still hold the page on its stack.
    page->deleteLater();
    FPageControl->setTabVisible(0, FPageControl->count() == 1);
    // ANextIndex counts the tabs as they are after the removal. The clamp keeps it in range: with
    // only the template left, any value becomes 0.
    FPageControl->setCurrentIndex(std::clamp(ANextIndex, 0, FPageControl->count() - 1));
    // Called directly because removeTab may already have made that tab current, and
    // setCurrentIndex then signals no change.
    PageControlChange();
}

void TRemoteExplorer::Disconnect()
{
    // The storage is disconnected first, while FileStorage() can still find it; the list entry and
    // the page follow.
    if (TCustomRemoteFileStorage *storage = FileStorage())
        storage->Disconnect();
    RemoveActiveStorageEntry();
    ResetActivePage();
    // Passing the tab's own index selects the tab that slides into its place. With tabs 0 to 3,
    // closing 2 shows the former 3; closing 3 is clamped to 2.
    if (FMultiConnections && FPageControl->currentIndex() > 0)
        RemoveActiveTab(FPageControl->currentIndex());
    else
        ShowNoConnection();
}

void TRemoteExplorer::CancelConnecting()
{
    FForm.SetGlobalCancel(true);
    FCancelAction->setEnabled(false);
    if (TCustomRemoteFileStorage *storage = FileStorage())
        storage->CancelConnecting();
    FConnectStarted = false;
    // Kept from before the removals, since the choice of the next tab below needs the old
    // position.
    const int index = FPageControl->currentIndex();
    if (FMultiConnections)
        RemoveActiveStorageEntry();
    ClearRemoteTree();
    // Normally the left neighbour becomes current. For tab 1 that would be the template, so while
    // other connections remain the last one is taken: with tabs 0 to 3, 4 - 2 gives 2, which is
    // the former tab 3 after the removal.
    if (FMultiConnections && index > 0)
        RemoveActiveTab(index == 1 && FPageControl->count() > 2 ? FPageControl->count() - 2 : index - 1);
    else
        ShowNoConnection();
}

void TRemoteExplorer::PageControlChange()
{
    // The template's tab shows only while it is the sole one.
    FPageControl->setTabVisible(0, FPageControl->count() == 1);
    if (OnPageChange)
        SwallowExceptions(OnPageChange);
    // Comes after the handler, so the focus goes to whatever page is current once the handler has
    // finished.
    RestoreFocus();
}

void TRemoteExplorer::RememberFocus()
{
    QWidget *page = FPageControl->currentWidget();
    if (!page)
        return;
    const TRemoteExplorerPage *active = ActivePage();
    QWidget *focus = QApplication::focusWidget();
    // Stays null when the focus lies outside these three controls, and that null replaces an
    // earlier memory.
    QWidget *control = nullptr;
    // The focus often sits in an inner widget, such as the box's line edit, so descendants count
    // as well and the outer control is what gets stored.
    if (focus && (focus == active->PathComboBox() || active->PathComboBox()->isAncestorOf(focus)))
        control = active->PathComboBox();
    else if (focus && (focus == active->Dirs() || active->Dirs()->isAncestorOf(focus)))
        control = active->Dirs();
    else if (focus && (focus == active->Files() || active->Files()->isAncestorOf(focus)))
        control = active->Files();
    // A page has one entry: a known page is updated in place and a new one is appended.
    for (TPageActiveControl &entry : FPageActiveControls) {
        if (entry.Page == page) {
            entry.Control = control;
            return;
        }
    }
    FPageActiveControls.push_back({page, control});
}

QWidget *TRemoteExplorer::StoredFocus(const QWidget *APage) const
{
    for (const TPageActiveControl &entry : FPageActiveControls) {
        if (entry.Page == APage)
            return entry.Control;
    }
    // Null means either an unknown page or one left with no remembered control; RestoreFocus
    // treats both alike and focuses the folder tree.
    return nullptr;
}

void TRemoteExplorer::RestoreFocus()
{
    QWidget *control = StoredFocus(FPageControl->currentWidget());
    (control ? control : static_cast<QWidget *>(Dirs()))->setFocus();
}
