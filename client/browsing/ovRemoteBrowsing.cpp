// The wiring of remote browsing into one main window (ovRemoteBrowsing.h).
#include "client/browsing/ovRemoteBrowsing.h"

#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/browsing/ovSyncBrowsing.h"
#include "client/events/ovKeepAlive.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovSortListView.h"
#include "engine/globals/ovServices.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/window/ovActionStates.h"

#include <QAction>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Ctrl+Shift+Tab arrives as Key_Backtab, hence the separate test.
bool IsTabKey(const QKeyEvent &AEvent)
{
    const int key = AEvent.key();
    return (AEvent.modifiers() & Qt::ControlModifier)
           && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageUp || key == Qt::Key_PageDown);
}

// Key_Return is the main key, Key_Enter the one on the keypad.
bool IsEnter(const QKeyEvent &AEvent)
{
    return AEvent.key() == Qt::Key_Return || AEvent.key() == Qt::Key_Enter;
}

} // namespace

// Hooks the pane's callbacks, the tab events and the commands to the free browsing functions,
// which take the window. Every hook lives on this object, a child of the window.
TRemoteBrowsing::TRemoteBrowsing(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    pane.OnNavigating = [this](TNavigator *ASender, const QString &ATarget, bool &Allow) {
        ASender->Lock();
        // The lambda writes Allow first and the right-hand Allow then reads that result, so the
        // move goes ahead only when both SwallowExceptions and GotoDirectory return true. The
        // navigator stays locked meanwhile.
        Allow = SwallowExceptions([&] { Allow = GotoDirectory(FForm, ATarget); }) && Allow;
        ASender->Unlock();
    };
    // The pane goes before the window's widgets, which still send events while they go.
    connect(&pane, &QObject::destroyed, this, [this] { FPaneGone = true; });
    pane.OnPageCreated.push_back([this](TRemoteExplorerPage *APage) { WirePage(APage); });
    pane.OnPageChange = [this] { PageControlChanged(FForm); };
    FForm.KeepAlive().RefreshFilesLocked = [&pane] { return pane.RefreshFilesLocked(); };
    if (TLocalExplorer *local = FForm.LocalExplorer())
        local->OnFolderChanged = [this] { FollowLocalFolder(FForm); };
    // OnPageCreated only reports pages made from here on, so those already in the pane are wired
    // by hand.
    for (int i = 0; i < pane.PageControl()->count(); ++i)
        WirePage(static_cast<TRemoteExplorerPage *>(pane.PageControl()->widget(i)));
    QTabBar *tabs = pane.PageControl()->tabBar();
    // Without this the tab bar gets no drag events, and TabBarEvent could not switch tabs during a
    // drag.
    tabs->setAcceptDrops(true);
    tabs->installEventFilter(this);
    pane.PageControl()->installEventFilter(this);
    CreateActions();
    // Once the pane is gone the source returns early and leaves the snapshot's remote fields as
    // they were.
    FForm.ActionStates().AddSource([this](TActionStateSnapshot &ASnapshot) {
        if (FPaneGone)
            return;
        const TRemoteExplorer &remote = FForm.RemoteExplorer();
        const QTreeWidgetItem *node = remote.Dirs()->currentItem();
        ASnapshot.RemoteTreeSelected = node != nullptr;
        ASnapshot.RemoteTreeSelectedHasParent = HasParentFolder(node);
        ASnapshot.RemoteTreeSelectedCount = node ? 1 : 0;
        ASnapshot.HasSiteProfile = remote.ServerInfo() != nullptr;
    });
}

// Each command reuses the window's action of that object name, or adds a new one owned by the
// window. The returned action lets a caller set the caption, which then applies to a reused action
// too.
void TRemoteBrowsing::CreateActions()
{
    const auto run = [this](const char *AName, void (*ARun)(TfrmFTPTrakonMain &)) {
        QAction *action = FForm.findChild<QAction *>(QLatin1String(AName));
        if (!action) {
            action = new QAction(MainText(QLatin1String(AName), QString()), &FForm);
            action->setObjectName(QLatin1String(AName));
        }
        connect(action, &QAction::triggered, this, [this, ARun] { SwallowExceptions([&] { ARun(FForm); }); });
        return action;
    };
    run("actRemoteExplorerRefresh", RefreshSelected);
    run("aGoToFolder", GoToFolder);
    run("actRemoteExplorerUp", NavigateGoUp);
    run("aReadFullContent", ReadAllDirectories)->setText(MainText(QStringLiteral("aReadFullContent"), QStringLiteral("Read all directories")));
    run("aSetDirDefault", SetDirDefault)->setText(MainText(QStringLiteral("aSetDirDefault"), QStringLiteral("Set as Home directory")));
}

// The handlers pass the window, not APage, to the browsing functions, so they work on whichever
// tab is active when the event comes.
void TRemoteBrowsing::WirePage(TRemoteExplorerPage *APage)
{
    TRemoteDirTree *tree = APage->Dirs();
    tree->OnChanging = [this](QTreeWidgetItem *ANode) {
        // Starts as false so that an exception in RemoteDirsChanging refuses the selection instead
        // of letting it through.
        bool allowed = false;
        SwallowExceptions([&] { allowed = RemoteDirsChanging(FForm, ANode); });
        return allowed;
    };
    tree->OnChange = [this](QTreeWidgetItem *ANode) { SwallowExceptions([&] { RemoteDirsChange(FForm, ANode); }); };
    connect(APage->Files(), &QAbstractItemView::doubleClicked, this,
            [this] { SwallowExceptions([this] { OpenFileListEntry(FForm, FForm.RemoteExplorer().SelectedFile()); }); });
    APage->Files()->installEventFilter(this);
    // A combo box has a line edit only while it is editable; otherwise this is null.
    if (QLineEdit *edit = APage->PathComboBox()->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, [this] { SwallowExceptions([this] { PathBoxEntered(FForm); }); });
    connect(APage->BackButton(), &QToolButton::clicked, this, [this] { SwallowExceptions([this] { NavigateGoBack(FForm); }); });
    connect(APage->ForwardButton(), &QToolButton::clicked, this,
            [this] { SwallowExceptions([this] { NavigateGoForward(FForm); }); });
}

// Returning true swallows the event before the watched widget sees it. Tab bar events go to
// TabBarEvent, tab-switching keys are swallowed when the active tab may not be left, and Enter on
// a plain folder opens it.
bool TRemoteBrowsing::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Must come before RemoteExplorer() is used: widgets still send events after the pane has been
    // destroyed.
    if (FPaneGone)
        return false;
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    if (AWatched == pane.PageControl()->tabBar())
        return TabBarEvent(AEvent);
    if (AWatched == pane.PageControl()) {
        // Ctrl+Tab and its kin switch tabs from the keyboard.
        return AEvent->type() == QEvent::KeyPress && IsTabKey(*static_cast<QKeyEvent *>(AEvent)) && !PageControlChanging(FForm);
    }
    // Only the active page's list matches. Enter on a file or a link is not handled here and goes
    // on to the list itself.
    if (AEvent->type() == QEvent::KeyPress && AWatched == pane.Files() && IsEnter(*static_cast<QKeyEvent *>(AEvent))) {
        TCustomRemoteFileListItem *item = pane.SelectedFile();
        if (item && item->IsFolder() && !item->IsLink()) {
            SwallowExceptions([&] { OpenFileListEntry(FForm, item); });
            // Files() is asked again and focus put back on the list, so the keyboard can carry on
            // in the opened folder.
            pane.Files()->setFocus();
            return true;
        }
    }
    return false;
}

bool TRemoteBrowsing::TabBarEvent(QEvent *AEvent)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    QTabWidget *pages = pane.PageControl();
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
        // tabAt gives -1 beside the tabs. Such a press, or one on the current tab, switches
        // nothing and passes without asking PageControlChanging.
        const int index = pages->tabBar()->tabAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint());
        return index >= 0 && index != pages->currentIndex() && !PageControlChanging(FForm);
    }
    case QEvent::Wheel:
        // The wheel over a tab bar can change the current tab, so it is held back under the same
        // condition as a click.
        return !PageControlChanging(FForm);
    case QEvent::DragEnter:
        // Qt sends the later move events only to a widget that accepted the enter event.
        static_cast<QDragEnterEvent *>(AEvent)->acceptProposedAction();
        return true;
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(AEvent);
        const int index = pages->tabBar()->tabAt(move->position().toPoint());
        if (index > 0 && index != pages->currentIndex() && !FForm.AreActionsDisabled())
            pages->setCurrentIndex(index);
        // Hovering only brings a tab to the front; ignoring the move means the bar itself takes no
        // drop, which has to land in the page shown.
        move->ignore();
        return true;
    }
    default:
        return false;
    }
}
