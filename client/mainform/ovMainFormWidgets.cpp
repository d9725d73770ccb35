// The main window's menus, bars and areas: the local and the remote pane side by side, the
// transfer pages under them, the logs at the bottom and the status bar. The panes, views and logs
// fill their areas.
#include "client/mainform/ovMainForm.h"

#include "client/layout/ovStyleIcon.h"
#include "client/layout/ovTransferIcons.h"
#include "client/log/ovLogArea.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransfers.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// The tag of the actions that the action lock disables.
constexpr int LockedActionTag = 555;

struct TActionText
{
    // Becomes the object name, the key by which menus, toolbars and other code find the action, so
    // a change here must be made at every lookup too.
    const char *Name;
    // UTF-8 text, in which & marks the letter for keyboard access.
    const char *Caption;
};

// The menus' categories, under which the user's shortcuts of these actions are kept.
constexpr int FileActionCount = 4;
const char *const FileCategory = "File";
const char *const CommandsCategory = "Remote Explorer";

// The lock-controlled actions, in the menus' order: the first FileActionCount of the File menu.
constexpr TActionText LockedActionTexts[] = {
    {"aConnect", "&Connect..."},
    {"aConnectNew", "Connect in a &new tab..."},
    {"aQuickConnect", "&Quick connect..."},
    {"aDisconnect", "&Disconnect"},
    {"actRemoteExplorerUpload", "&Upload"},
    {"actRemoteExplorerUploadFolder", "Upload &folder"},
    {"actRemoteExplorerDownload", "&Download"},
    {"actRemoteExplorerDownloadTo", "Download &to..."},
    {"actRemoteExplorerDownloadFolder", "Download f&older"},
    {"actRemoteExplorerDownloadFolderTo", "Download folder t&o..."},
    {"actRemoteExplorerDeleteFile", "Delete"},
    {"actRemoteExplorerDeleteFolder", "Delete folder"},
    {"actRemoteExplorerRenameFile", "Rename"},
    {"actRemoteExplorerRenameFolder", "Rename folder"},
    {"actRemoteExplorerNewFolder", "New folder"},
    {"actRemoteExplorerRefresh", "&Refresh"},
    {"aProperties", "&Properties..."},
    {"aGoToFolder", "&Go to folder..."},
    {"aDirContent", "Folder &content..."},
    {"aFindFile", "&Find file..."},
    {"aQuickView", "Quick &View"},
    {"aBinary", "&Binary"},
    {"aASCII", "&ASCII"},
    {"aAutoMode", "A&utomatic"},
    {"aSynchronize", "&Synchronize directories..."},
    {"aCustomCommand", "&User command..."},
    {"aConfigureCC", "Configure custom commands..."},
};

} // namespace

// Makes the actions in the table's order and gives them to the window. The category depends on
// that order, so a new File action must go among the first entries and FileActionCount must grow
// with it.
void TfrmFTPTrakonMain::CreateLockedActions()
{
    for (const TActionText &text : LockedActionTexts) {
        auto *action = new QAction(QString::fromUtf8(text.Caption), this);
        action->setObjectName(QLatin1String(text.Name));
        action->setProperty("Tag", LockedActionTag);
        // The list's size is the index of the action being made, as it is appended only
        // afterwards. For aDisconnect it is 3, below 4, so File; for actRemoteExplorerUpload it is
        // 4, so Remote Explorer. This needs a list that starts empty.
        action->setProperty("Category", QLatin1String(FLockedActions.size() < FileActionCount ? FileCategory
                                                                                                : CommandsCategory));
        FLockedActions.append(action);
    }
}

// Builds the window from the actions outwards: actions, menus, toolbar, panes, transfer pages, log
// and status bar. FReceiver must exist already, as TTransfers takes a reference to it. CreateShell
// and CreateMainMenuItems later find much of this by object name.
void TfrmFTPTrakonMain::CreateWidgets()
{
    setObjectName(QStringLiteral("frmFTPTrakonMain"));
    setWindowTitle(QStringLiteral("ORVO-FTP 10"));
    resize(1000, 700);
    CreateLockedActions();
    // Comes before the menus, since the Connect button takes its menu from it. Names in the menus
    // that are not in LockedActionTexts, such as aDuplicate and aCancel, must also belong to the
    // window by the time the menus are filled.
    FRemoteExplorer = std::make_unique<TRemoteExplorer>(*this);
    const auto action = [this](const char *AName) { return findChild<QAction *>(QLatin1String(AName)); };
    // A null name stands for a separator. Any other name must match an existing action, as the
    // result of the lookup is used untested.
    const auto addActions = [&](QMenu *AMenu, std::initializer_list<const char *> ANames) {
        for (const char *name : ANames) {
            if (name)
                AMenu->addAction(action(name));
            else
                AMenu->addSeparator();
        }
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    // The null at the end puts a separator before Exit, which is added next.
    addActions(file, {"aConnect", "aConnectNew", "aQuickConnect", "aDisconnect", "aDuplicate", "aCancel", nullptr});
    QAction *exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("aExit"));
    QMenu *commands = menuBar()->addMenu(QStringLiteral("&Commands"));
    addActions(commands, {"actRemoteExplorerUpload", "actRemoteExplorerUploadFolder", "actRemoteExplorerDownload",
                          "actRemoteExplorerDownloadTo", "actRemoteExplorerDownloadFolder",
                          "actRemoteExplorerDownloadFolderTo", nullptr, "actRemoteExplorerDeleteFile",
                          "actRemoteExplorerDeleteFolder", "actRemoteExplorerRenameFile",
                          "actRemoteExplorerRenameFolder", "actRemoteExplorerNewFolder", nullptr,
                          "actRemoteExplorerRefresh", "aProperties", "aGoToFolder", "aDirContent", "aFindFile",
                          "aQuickView"});
    QMenu *transfer = menuBar()->addMenu(QStringLiteral("&Transfer"));
    transfer->setObjectName(QStringLiteral("mnuTransfer"));
    addActions(transfer, {"aBinary", "aASCII", "aAutoMode", nullptr, "aSynchronize", nullptr, "aCustomCommand",
                          "aConfigureCC"});
    // Only the frame of this menu is made here; the object name lets other code find and fill it.
    menuBar()->addMenu(QStringLiteral("&View"))->setObjectName(QStringLiteral("mnuView"));
    menuBar()->addMenu(QStringLiteral("F&avorites"))->setObjectName(QStringLiteral("FTPFavorites2"));
    // Kept in a member because FormShow hides the menu when the task service is not installed.
    FTaskPlannerMenu = menuBar()->addMenu(QStringLiteral("Task &Planner"));
    menuBar()->addMenu(QStringLiteral("&Help"))->setObjectName(QStringLiteral("mnuHelp"));

    const struct
    {
        const char *Name;
        QIcon Icon;
    } buttons[] = {{"aConnect", StyleIcon(QStyle::SP_DriveNetIcon)},
                   {"aQuickConnect", StyleIcon(QStyle::SP_ComputerIcon)},
                   {"aDisconnect", StyleIcon(QStyle::SP_DialogCloseButton)},
                   {"actRemoteExplorerRefresh", StyleIcon(QStyle::SP_BrowserReload)},
                   {"actRemoteExplorerUpload", TransferIcon(QStyle::SP_ArrowUp, false)},
                   {"actRemoteExplorerDownload", TransferIcon(QStyle::SP_ArrowDown, false)},
                   {"actRemoteExplorerNewFolder", StyleIcon(QStyle::SP_FileDialogNewFolder)},
                   {"actRemoteExplorerDeleteFile", StyleIcon(QStyle::SP_TrashIcon)},
                   {"aFindFile", StyleIcon(QStyle::SP_FileDialogContentsView)}};
    QToolBar *toolbar = addToolBar(QStringLiteral("Main"));
    toolbar->setObjectName(QStringLiteral("tlbMain"));
    for (const auto &button : buttons) {
        QAction *item = action(button.Name);
        // The icon goes on the action, not on the button, so every menu and bar that shows the
        // action gets it too.
        item->setIcon(button.Icon);
        toolbar->addAction(item);
    }
    // The sites to connect to drop down from the Connect button.
    if (auto *connectButton = qobject_cast<QToolButton *>(toolbar->widgetForAction(action("aConnect")))) {
        connectButton->setMenu(FRemoteExplorer->ServerListMenuItem());
        // Only the arrow opens the list; a click on the button itself still triggers aConnect.
        connectButton->setPopupMode(QToolButton::MenuButtonPopup);
    }

    auto *panes = new QSplitter(Qt::Horizontal);
    panes->setObjectName(QStringLiteral("splPanes"));
    FLocalExplorer = new TLocalExplorer;
    // Quiet until the start-up step has selected the start folder.
    FLocalExplorer->SetStartupLocked(true);
    // The order matters: CreateShell inserts the centre panel at index 1, between the local pane
    // added here and the remote one after it.
    panes->addWidget(FLocalExplorer);
    panes->addWidget(FRemoteExplorer->PageControl());

    FTransferPages = new QTabWidget;
    FTransferPages->setObjectName(QStringLiteral("pcTransfers"));
    // Takes the tab widget by reference, so the pages' widget must be made first.
    FTransfers = std::make_unique<TTransfers>(*this, *FTransferPages, *FReceiver);

    FLogArea = new TLogArea;

    auto *areas = new QSplitter(Qt::Vertical);
    areas->setObjectName(QStringLiteral("splAreas"));
    areas->addWidget(panes);
    areas->addWidget(FTransferPages);
    areas->addWidget(FLogArea);
    // The panes take most of a change in height, the log least. Qt weighs these factors with the
    // initial sizes, so the shares need not be exactly 4 to 2 to 1.
    areas->setStretchFactor(0, 4);
    areas->setStretchFactor(1, 2);
    areas->setStretchFactor(2, 1);
    // The window takes over the splitter and with it all the areas, which were made without a
    // parent.
    setCentralWidget(areas);

    QStatusBar *status = statusBar();
    status->setObjectName(QStringLiteral("stsbrMain"));
    // The stretch of 1 gives this label the spare width. Temporary status messages cover it, but
    // not the permanent panels added below.
    status->addWidget(new QLabel(QStringLiteral("Ready")), 1);
    // Panels 1 to 6 after the hint panel; the transfer counters fill 4 to 6. Panels 1 and 2 change
    // with every listed folder: of a fixed size, their texts do not lay the window out again.
    const QFontMetrics metrics(status->font());
    // The first width is for 30 average characters, the second for the text 100.0 % and two more.
    // With an average of 7 pixels the first panel is 210 wide.
    const int fixedWidths[] = {metrics.averageCharWidth() * 30,
                               metrics.horizontalAdvance(QStringLiteral("100.0 %")) + metrics.averageCharWidth() * 2};
    // The panels count from 1 and the widths from 0: panel 1 takes fixedWidths[0], panel 2 takes
    // fixedWidths[1]. Panels 3 to 6 stay as wide as their texts need. The number ends the object
    // name, as in stsbrMainPanel4.
    for (int i = 1; i <= 6; ++i) {
        auto *panel = new QLabel;
        panel->setObjectName(QStringLiteral("stsbrMainPanel%1").arg(i));
        if (i <= 2)
            panel->setFixedSize(fixedWidths[i - 1], metrics.height());
        status->addPermanentWidget(panel);
    }
}
