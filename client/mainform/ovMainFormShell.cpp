// The main window's layout, action states, clipboard monitor and toolbar images: made with the
// window and attached to its areas.
#include "client/mainform/ovMainForm.h"

#include "client/connect/ovConnect.h"
#include "client/layout/ovToolbarImages.h"
#include "client/layout/ovTransferIcons.h"
#include "client/layout/ovWindowLayout.h"
#include "client/log/ovLogArea.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovClipboardMonitor.h"
#include "client/mainform/ovMainFormImages.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/ui/OrvoGlobalsClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A vertical bar of the centre panel between the panes.
QToolBar *CentreBar(QWidget *AParent, const char *AName, const QList<QAction *> &AActions)
{
    auto *bar = new QToolBar(AParent);
    // The name is the key by which ApplyToolbarIconSize finds the bar again to set its picture
    // size.
    bar->setObjectName(QLatin1String(AName));
    bar->setOrientation(Qt::Vertical);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addActions(AActions);
    return bar;
}

} // namespace

// CreateWidgets must have run before: the actions, the two splitters, the panes, the transfer
// pages and the log area are looked up or read here without a test for null. FLayout and
// FActionStates are made here, so ConnectTransfers can come only after it.
void TfrmFTPTrakonMain::CreateShell()
{
    OpenUrl = [](const QUrl &AUrl) { return QDesktopServices::openUrl(AUrl); };
    FMediumImages = std::make_unique<TImageList>();
    const auto action = [this](const char *AName) { return findChild<QAction *>(QLatin1String(AName)); };

    // The folder commands get pictures, so that the centre panel holds pictures only: a folder
    // with the file command's arrow.
    action("actRemoteExplorerDownloadFolder")->setIcon(TransferIcon(QStyle::SP_ArrowDown, true));
    action("actRemoteExplorerUploadFolder")->setIcon(TransferIcon(QStyle::SP_ArrowUp, true));
    auto *panes = findChild<QSplitter *>(QStringLiteral("splPanes"));
    auto *centre = new QWidget;
    centre->setObjectName(QStringLiteral("pnlCentre"));
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    // This stretch and the one after the bars share the spare height, which keeps the two bars in
    // the middle of the panel.
    centreLayout->addStretch();
    centreLayout->addWidget(CentreBar(centre, "tlbDownload",
                                      {action("actRemoteExplorerDownload"), action("actRemoteExplorerDownloadFolder")}));
    centreLayout->addWidget(CentreBar(centre, "tlbUpload",
                                      {action("actRemoteExplorerUpload"), action("actRemoteExplorerUploadFolder")}));
    centreLayout->addStretch();
    // The splitter holds the local pane at 0 and the remote pane at 1. Inserting at 1 moves the
    // remote pane to 2, so the stretch factors below go to 0 and 2 and the centre panel gets none.
    // The splitter also becomes the parent of the panel.
    panes->insertWidget(1, centre);
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(2, 1);

    QToolBar *favorites = addToolBar(QStringLiteral("Favorites"));
    favorites->setObjectName(QStringLiteral("tlbFavorites"));

    TLayoutAreas areas;
    areas.Areas = findChild<QSplitter *>(QStringLiteral("splAreas"));
    areas.Panes = panes;
    areas.LocalPane = FLocalExplorer;
    areas.CentrePanel = centre;
    areas.LocalTree = FLocalExplorer->Splitter();
    areas.RemoteTree = FRemoteExplorer->TemplatePage()->Splitter();
    areas.TransferArea = FTransferPages;
    areas.LogArea = FLogArea;
    areas.StatusBar = statusBar();
    areas.MainToolbar = findChild<QToolBar *>(QStringLiteral("tlbMain"));
    areas.FavoritesToolbar = favorites;
    FLayout = new TWindowLayout(this, areas);
    FLayout->SetLocalList(&FLocalExplorer->ListLayout());
    // The template page is fixed, but the active page changes with the tabs, so it is passed as a
    // function that looks it up at each call.
    FLayout->SetRemoteLists(&FRemoteExplorer->TemplatePage()->ListLayout(),
                            [this] { return &FRemoteExplorer->ActivePage()->ListLayout(); });
    FLayout->OnApplyLogMode = [this] { Step(TMainFormStep::ApplyLogMode); };
    FLayout->OnToolbarToggled = [this] { ApplyToolbarIconSize(); };
    // The bar was made after the View action got its state, so it has to take that state over once
    // here.
    favorites->setVisible(FLayout->ViewAction(QStringLiteral("aViewFavorites"))->isChecked());

    FActionStates = new TActionStateRefresher(this);
    AddActionStateSource();
    // Qt has no idle-time update of actions: the states are worked out after the changes.
    connect(qApp, &QApplication::focusChanged, FActionStates, &TActionStateRefresher::Schedule);
    // ClipboardHasFiles and TransferPage in the snapshot depend on the clipboard and on the
    // current tab, so a change of either has to schedule a refresh as well.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, FActionStates, &TActionStateRefresher::Schedule);
    connect(FTransferPages, &QTabWidget::currentChanged, FActionStates, &TActionStateRefresher::Schedule);

    FClipboardMonitor = new TClipboardMonitor(
        this, [this](const QString &AURL, bool ADownload) { FHooks->MakeConnect(*this, AURL, ADownload); });

    FConnector = new TConnector(*this);
    CreateCommands();
    CreateLocalPaneCommands();
    CreateRecordingCommands();
}

// Registers a function and reads nothing yet: the values are taken from the window each time a
// snapshot is filled. It captures the window, so the refresher must not ask it once the window is
// gone.
void TfrmFTPTrakonMain::AddActionStateSource()
{
    FActionStates->AddSource([this](TActionStateSnapshot &ASnapshot) {
        // If there is no such action, ConnectEnabled keeps the value the snapshot came with.
        if (const QAction *connect = findChild<QAction *>(QStringLiteral("aConnect")))
            ASnapshot.ConnectEnabled = connect->isEnabled();
        ASnapshot.CancelEnabled = !FGlobalCancel;
        ASnapshot.ActionsDisabled = AreActionsDisabled();
        // Both must hold: a hidden window reports no multiple connections even when the option is
        // on.
        ASnapshot.UseMultiConnections = g_UseMultiConnections && !IsHiddenMode();
        ASnapshot.RemoteConnected = FHooks->RemoteConnected(*this);
        FLocalExplorer->FillActionStates(ASnapshot);
        ASnapshot.SelectedLocalFolder = FHooks->SelectedLocalFolder(*this);
        ASnapshot.ClipboardHasFiles = ClipboardHasFiles();
        ASnapshot.TransferPage = FTransferPages->currentIndex();
        ASnapshot.Recording = FRecordingStarted;
    });
}

void TfrmFTPTrakonMain::SetToolbarImageColorDepth()
{
    // Without a primary screen a depth of 0 is passed on, and ToolbarColorDepth decides what that
    // means.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int depth = ToolbarColorDepth(screen ? screen->depth() : 0);
    // The three lists must exist by now; the medium one is made in CreateShell.
    for (TImageList *list : {FSmallImages.get(), FMediumImages.get(), FLargeImages.get()})
        list->ColorDepth = depth;
}

// The leading :: in the body picks the free function of the same name; the plain name would find
// this method, which takes no arguments.
void TfrmFTPTrakonMain::LoadToolbarImages()
{
    ::LoadToolbarImages(*FSmallImages, *FMediumImages, *FLargeImages);
    // The lists must be filled first. With no entry 85, value() gives an empty icon instead of
    // failing.
    FLocalExplorer->SetFilterImage(FSmallImages->Icons.value(85));
}

TImageList *TfrmFTPTrakonMain::GetImageList() const
{
    // The caller gets a pointer to a list that the window goes on owning.
    return ::GetImageList(g_IconSize, FSmallImages.get(), FMediumImages.get(), FLargeImages.get());
}

// Brings the bars, the check marks and the centre panel in line with g_IconSize, g_TransferMode
// and the View actions. It only reads these settings, so it can be repeated after each change;
// FLayout calls it whenever a toolbar is toggled.
void TfrmFTPTrakonMain::ApplyToolbarIconSize()
{
    // Painting stops until the end, so the many size and visibility changes show up as one.
    setUpdatesEnabled(false);
    const QSize size = GetImageList()->IconSize;
    const auto checked = [this](const char *AName) { return FLayout->ViewAction(QLatin1String(AName))->isChecked(); };
    const auto setChecked = [this](const char *AName, bool AChecked) {
        if (QAction *action = findChild<QAction *>(QLatin1String(AName))) {
            // CreateLockedActions makes actions such as aBinary without a check mark, and
            // isChecked() stays false on an action that is not checkable, so this comes first.
            action->setCheckable(true);
            action->setChecked(AChecked);
        }
    };
    for (const auto &[name, view] : {std::pair{"tlbMain", "aViewToolbar"}, {"tlbFavorites", "aViewFavorites"}}) {
        if (auto *toolbar = findChild<QToolBar *>(QLatin1String(name))) {
            toolbar->setIconSize(size);
            toolbar->setVisible(checked(view));
        }
    }
    setChecked("aLargeIcons", g_IconSize == 2);
    // Any size other than 0 and 2 counts as medium: 1 does, and so would 5. Exactly one of the
    // three sizes is therefore checked.
    setChecked("aMediumIcons", g_IconSize != 0 && g_IconSize != 2);
    setChecked("aSmallIcons", g_IconSize == 0);
    statusBar()->setVisible(checked("aViewStatusBar"));
    // Here there is no catch-all: a mode outside 0 to 2 leaves all three unchecked.
    setChecked("aAutoMode", g_TransferMode == 0);
    setChecked("aBinary", g_TransferMode == 1);
    setChecked("aASCII", g_TransferMode == 2);
    // The centre panel is as wide as its bars of large pictures.
    auto *centre = findChild<QWidget *>(QStringLiteral("pnlCentre"));
    // These two bars keep the large pictures whatever g_IconSize says. The size must be set before
    // the width is read below, because sizeHint() depends on it.
    for (const char *name : {"tlbDownload", "tlbUpload"})
        centre->findChild<QToolBar *>(QLatin1String(name))->setIconSize(FLargeImages->IconSize);
    // One bar is enough to measure: both have the same picture size and show pictures without
    // text.
    const int width = centre->findChild<QToolBar *>(QStringLiteral("tlbDownload"))->sizeHint().width();
    centre->setFixedWidth(width);
    setUpdatesEnabled(true);
}
