/*
 * Runs the local pane around one master, the tree's current folder. The path box, the history
 * steps, Up and a double click on a folder all just move that index; its currentChanged signal
 * runs FolderChanged(), which refills the list, updates path box and history, moves the watch and
 * then calls OnFolderChanged. Changes on disk take a shorter way: the watcher starts a timer, and
 * its timeout refills the list only. Lock counters and the start-up flag make these steps return
 * early, and what they hold back is dropped, not queued. SelectStartFolder() ends the start-up
 * quiet and shows the first folder.
 */
#include "client/panes/ovLocalExplorer.h"

#include "client/mainform/ovMainUnit.h"
#include "client/mainform/ovWindowRoutines.h"
#include "client/panes/ovFileListCompare.h"
#include "client/panes/ovFolderTreeIcons.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovPaneStatusBar.h"
#include "client/panes/ovPathBoxCompletion.h"
#include "client/panes/ovSortListView.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/panes/ovLocalFilter.h"
#include "engine/panes/ovLocalFolderEntries.h"
#include "engine/window/ovActionStates.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds one of the pane's lock counters for a scope, so that no exit leaves it raised.
class TLockGuard
{
public:
    explicit TLockGuard(int &ACounter) : FCounter(ACounter) { ++FCounter; }
    ~TLockGuard()
    {
        if (FCounter > 0)
            --FCounter;
    }
    TLockGuard(const TLockGuard &) = delete;
    TLockGuard &operator=(const TLockGuard &) = delete;

private:
    // A reference to the pane's own counter, so nested guards add up: the lock ends when the
    // outermost guard goes.
    int &FCounter;
};

// Gives folder paths one form, so that they can be compared, prefix-tested and joined with a name:
// "/home" becomes "/home/", while "/" and an empty path stay as they are.
QString WithTrailingSlash(const QString &APath)
{
    return APath.isEmpty() || APath.endsWith(QLatin1Char('/')) ? APath : APath + QLatin1Char('/');
}

// The least width of the size column: it holds ten-digit sizes in the list's font.
int SizeColumnWidth(const QAbstractItemView *AList)
{
    // The margin counts once on each side of the text. With a style margin of 2 it is 3, and the
    // column gets the text's width plus 2 * 3 + 4 = 10 pixels. The number is written with the
    // locale's group separators, which widen it too.
    const int margin = AList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, AList) + 1;
    return AList->fontMetrics().horizontalAdvance(QLocale().toString(Q_INT64_C(9'999'999'999))) + 2 * margin + 4;
}

// A burst of changes in the shown folder gives one refresh after it calms down.
constexpr int MonitorBurstMs = 200;
const int ColumnWidths[] = {150, 80, 100, 110};

} // namespace

// Views, buttons and path box are made without a parent and pass to the pane through the layouts
// and the splitter. FListLayout takes FFiles, so FFiles has to stay declared before it in the
// class.
TLocalExplorer::TLocalExplorer(QWidget *AParent)
    : QWidget(AParent), FDirModel(new QFileSystemModel(this)), FDirs(new QTreeView), FFileRows(new TLocalFileListModel(this)),
      FFiles(new TSortListView), FPathBox(new QComboBox), FBackButton(new QToolButton), FForwardButton(new QToolButton),
      FUpButton(new QToolButton), FStatusBar(new TPaneStatusBar({22, 50, 50})), FTreePopup(new QMenu(this)),
      FFilesPopup(new QMenu(this)), FSplitter(new QSplitter(Qt::Vertical)), FListLayout(FFiles)
{
    ShowPopup = [](QMenu *AMenu, const QPoint &APosition) { AMenu->exec(APosition); };
    FDirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Shared by every tree, so that it outlives each model's reading thread.
    static TFolderTreeIcons icons;
    FDirModel->setIconProvider(&icons);
    // Nobody sees the tree of a hidden client until a script shows it: a watch on each folder it
    // opened is only cost, and adding one to a folder of many names (a busy /tmp) takes the
    // kernel tens of ms. The folders opened once it shows are watched.
    FDirModel->setOption(QFileSystemModel::DontWatchForChanges, IsHiddenMode());
    // The view is given no root index, so "/" itself shows as the top row. Its parent is invalid,
    // which is where NavigateGoUp() stops.
    FDirModel->setRootPath(QStringLiteral("/"));
    FDirs->setModel(FDirModel);
    for (int column = 1; column < FDirModel->columnCount(); ++column)
        FDirs->hideColumn(column);
    FDirs->setHeaderHidden(true);
    FDirs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDirs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FDirs->setContextMenuPolicy(Qt::CustomContextMenu);
    FDirs->setObjectName(QStringLiteral("trvwLocalExplorerDirs"));

    FFiles->setModel(FFileRows);
    FFiles->setObjectName(QStringLiteral("lstvwLocalExplorerFiles"));
    // The size column takes the larger of its fixed width and the measured one, so a large font
    // cannot cut off a ten-digit size; the other three keep their fixed widths.
    for (int column = 0; column < 4; ++column)
        FFiles->setColumnWidth(column, column == 1 ? std::max(ColumnWidths[1], SizeColumnWidth(FFiles)) : ColumnWidths[column]);
    FFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    FFiles->SetContentColumns({1, 2});
    FFiles->DrawSort();

    FPathBox->setEditable(true);
    // The box must not add typed text by itself on Enter: PathEntered() adds a path only after
    // checking that it is a folder.
    FPathBox->setInsertPolicy(QComboBox::NoInsert);
    FPathBox->setObjectName(QStringLiteral("cmbbxLocalExplorerPath"));
    CreateActions();
    for (QToolButton *button : {FBackButton, FForwardButton}) {
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setMenu(new QMenu(button));
    }
    FStatusBar->setObjectName(QStringLiteral("stsbrLocalExplorer"));
    // Focusing the list first makes it the half that the status bar describes. The bar is updated
    // after the callback because the filter may have been switched in it.
    FStatusBar->OnDoubleClick = [this] {
        if (!FFiles->isEnabled() || !FFiles->isVisible())
            return;
        FFiles->setFocus();
        if (OnFilterDialog)
            OnFilterDialog();
        UpdateStatusBar();
    };

    auto *pathRow = new QHBoxLayout;
    pathRow->setContentsMargins(0, 0, 0, 0);
    pathRow->addWidget(FBackButton);
    pathRow->addWidget(FForwardButton);
    pathRow->addWidget(FUpButton);
    pathRow->addWidget(FPathBox, 1);
    FSplitter->setObjectName(QStringLiteral("splLocalExplorerHorizontal"));
    FSplitter->addWidget(FDirs);
    FSplitter->addWidget(FFiles);
    FSplitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(pathRow);
    layout->addWidget(FSplitter, 1);
    layout->addWidget(FStatusBar);

    // setModel() gives a view a new selection model, so these connections have to come after the
    // setModel() calls above, and a model swapped in later would need them made again.
    connect(FDirs->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { FolderChanged(); });
    connect(FDirs->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateStatusBar(); });
    connect(FFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateStatusBar(); });
    connect(FFiles->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int AColumn) { ColumnClick(AColumn); });
    // FSelectedLocalFolder ends with a slash, so "/home/" and "docs" join to "/home/docs". The
    // joined path is a string of its own, which matters because the call refills the rows that row
    // refers to.
    connect(FFiles, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &AIndex) {
        const TLocalFileRow &row = FFileRows->Rows().at(size_t(AIndex.row()));
        // Files wait for the transfer and Quick View commands.
        if (row.IsFolder)
            SetSelectedFolder(FSelectedLocalFolder + row.Name);
    });
    connect(FDirs, &QWidget::customContextMenuRequested, this, [this](const QPoint &APosition) {
        TreePopupRequested(APosition);
    });
    connect(FFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint &APosition) {
        FilesPopupRequested(APosition);
    });
    SetPathBoxCompletion(*FPathBox, [this] { PathEntered(); });
    FDirs->installEventFilter(this);
    FFiles->installEventFilter(this);
    // The model lists folders in the background: every folder on the way to the selected one
    // that finishes loading moves it down, and the tree would show "/" instead of it. The model
    // sorts a loaded folder a moment later, so the tree scrolls after that.
    connect(FDirModel, &QFileSystemModel::directoryLoaded, this, [this](const QString &APath) {
        const QModelIndex current = FDirs->currentIndex();
        // The slashes on both sides keep the test to whole names: with "/home/user" selected,
        // loading "/home" matches, but loading "/home/us" does not.
        if (current.isValid() && WithTrailingSlash(FDirModel->filePath(current)).startsWith(WithTrailingSlash(APath)))
            QTimer::singleShot(0, this, [this] { ShowCurrentFolder(); });
    });
    // The sort can come later still, after a listing that came in parts or a change in a watched
    // folder: a selected folder that was in sight stays in sight.
    connect(FDirModel, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { FCurrentFolderInSight = CurrentFolderInSight(); });
    // Only a folder that the sort pushed out of sight is brought back. One the user had scrolled
    // away from before the sort leaves the flag false, and the tree stays where it is.
    connect(FDirModel, &QAbstractItemModel::layoutChanged, this, [this] {
        if (FCurrentFolderInSight && !CurrentFolderInSight())
            ShowCurrentFolder();
    });

    // Each start() begins the wait anew: changes at 0, 100 and 250 ms give one refresh at about
    // 450 ms. Changes that keep coming less than 200 ms apart put it off until they pause.
    FMonitorBurst.setSingleShot(true);
    FMonitorBurst.setInterval(MonitorBurstMs);
    connect(&FMonitor, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!FStartupLocked && FMonitorLockCount == 0)
            FMonitorBurst.start();
    });
    connect(&FMonitorBurst, &QTimer::timeout, this, [this] { MonitorChanged(); });
}

TLocalExplorer::~TLocalExplorer() = default;

QString TLocalExplorer::PathText() const
{
    return FPathBox->currentText();
}

// Made on first use, starting from the folder stored at that moment. FolderChanged() stores the
// folder before it gets here; a call before any folder is shown would start the history from an
// empty location.
TNavigator &TLocalExplorer::Navigator()
{
    if (!FNavigator) {
        FNavigator = std::make_unique<TNavigator>(FSelectedLocalFolder);
        FNavigator->OnNavigating = [this](TNavigator *, const QString &ATarget, bool &Allow) { Navigating(ATarget, Allow); };
    }
    return *FNavigator;
}

// Goes by the current index, not by the selection: the tree allows several selected folders, but
// only one is current, and that one fills the list.
QString TLocalExplorer::SelectedFolderPath() const
{
    const QModelIndex current = FDirs->currentIndex();
    return current.isValid() ? WithTrailingSlash(FDirModel->filePath(current)) : QString();
}

void TLocalExplorer::RefreshFiles()
{
    RefreshFiles(SelectedFolderPath());
}

// Reads and filters the folder, sorts the rows and, for the folder already shown, puts selection
// and scroll position back. A call made while the refresh lock is held does nothing.
void TLocalExplorer::RefreshFiles(const QString &AFolder)
{
    if (AFolder.isEmpty() || FRefreshFilesLockCount > 0)
        return;
    TLockGuard lock(FRefreshFilesLockCount);
    // The path box tells whether this is a refresh or a move to another folder, so callers must
    // refill the list before they put the new path there.
    const bool sameFolder = PathText() == WithTrailingSlash(AFolder);
    QString topName;
    QSet<QString> selectedNames;
    if (sameFolder) {
        // Top row and selection are remembered by name, and before SetRows(), because refilling
        // and sorting give the rows new numbers. A name that is gone or filtered out afterwards
        // simply drops out of the selection.
        const int top = FFiles->TopIndex();
        if (top >= 0)
            topName = FFileRows->Rows().at(size_t(top)).Name;
        for (const QString &name : GetSelectedFileNames())
            selectedNames.insert(name);
    }

    // Linux has no system attribute: every entry but "." and ".." is listed.
    std::vector<TLocalFileRow> rows = ListLocalFolder(AFolder);
    if (g_FilterLocal.Active)
        std::erase_if(rows, [](const TLocalFileRow &ARow) { return !MatchesFilter(g_FilterLocal, ARow); });
    FFileRows->SetRows(std::move(rows));
    FFiles->MakeSort();

    if (!sameFolder) {
        FFiles->scrollToTop();
        UpdateStatusBar();
        return;
    }
    QItemSelection selection;
    const std::vector<TLocalFileRow> &shown = FFileRows->Rows();
    for (size_t i = 0; i < shown.size(); ++i) {
        // The range runs over all columns because selectedRows() reports a row only when each of
        // its columns is selected.
        if (selectedNames.contains(shown[i].Name))
            selection.select(FFileRows->index(int(i), 0), FFileRows->index(int(i), FFileRows->columnCount() - 1));
        if (!topName.isEmpty() && shown[i].Name == topName)
            FFiles->ScrollItemToTop(int(i));
    }
    // One call replaces the whole selection, instead of one change for every row. If none of the
    // names is left, the empty selection clears the list's.
    FFiles->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    UpdateStatusBar();
}

// A relative path is taken from the process's working directory. Choosing the folder that is
// already current emits no currentChanged, so it does not refill the list; RefreshFiles() is the
// way to do that.
void TLocalExplorer::SetSelectedFolder(const QString &AFolderName)
{
    const QFileInfo folder(AFolderName);
    if (!folder.isDir())
        return;
    // The model adds folders made after it listed their parent when asked for them by path.
    const QModelIndex index = FDirModel->index(folder.absoluteFilePath());
    if (!index.isValid())
        return;
    FDirs->setCurrentIndex(index);
    // Scrolling to the folder also opens its collapsed parents in the tree.
    FDirs->scrollTo(index);
}

// The inner block matters: its guards keep the selection from running FolderChanged() halfway, and
// they must be released before the call at the end, which would otherwise return at once. That
// direct call shows the folder even if the tree's current index did not change.
void TLocalExplorer::SelectStartFolder(const QString &AFolder)
{
    const QString folder = QFileInfo(AFolder).isDir() ? AFolder : QDir::homePath();
    {
        TLockGuard dirs(FRefreshDirsLockCount);
        TLockGuard files(FRefreshFilesLockCount);
        SetSelectedFolder(folder);
        WatchFolder(folder);
    }
    FStartupLocked = false;
    FolderChanged();
}

void TLocalExplorer::FillActionStates(TActionStateSnapshot &ASnapshot) const
{
    // LocalPart follows the half that was focused last, even when the focus has since left the
    // pane. ActiveControl is written only while tree or list has the focus now, so otherwise the
    // value already in the snapshot stays.
    ASnapshot.SelectedLocalFolder = FSelectedLocalFolder;
    ASnapshot.LocalPart = FFocusHalf == 0 ? TPanePart::Tree : TPanePart::List;
    const QModelIndex current = FDirs->currentIndex();
    ASnapshot.LocalTreeSelected = current.isValid();
    ASnapshot.LocalTreeSelectedHasParent = current.parent().isValid();
    for (int row : SelectedRows()) {
        const TLocalFileRow &entry = FFileRows->Rows().at(size_t(row));
        ASnapshot.LocalSelection << TLocalEntryState{entry.Name, !entry.IsFolder};
    }
    // No caption is edited in place until renaming comes: LocalEditing stays false.
    if (FDirs->hasFocus())
        ASnapshot.ActiveControl = TActiveControl::LocalTree;
    else if (FFiles->hasFocus())
        ASnapshot.ActiveControl = TActiveControl::LocalList;
}

// The order counts: the folder is stored first because Navigator() may be created from it, and the
// list is refilled while the path box still holds the previous path. OnFolderChanged comes last,
// so its handler finds the pane already on the new folder.
void TLocalExplorer::FolderChanged()
{
    if (FStartupLocked || FRefreshDirsLockCount > 0)
        return;
    FSelectedLocalFolder = SelectedFolderPath();
    if (FSelectedLocalFolder.isEmpty())
        return;
    RefreshFiles(FSelectedLocalFolder);
    UpdateNavigatorLocation(FSelectedLocalFolder);
    WatchFolder(FSelectedLocalFolder);
    UpdateStatusBar();
    if (OnFolderChanged)
        OnFolderChanged();
}

void TLocalExplorer::WatchFolder(const QString &AFolder)
{
    TLockGuard lock(FMonitorLockCount);
    // A refresh still waiting belongs to the folder being left, so it is cancelled before the
    // watch moves. If the new folder no longer exists, nothing is watched.
    FMonitorBurst.stop();
    const QStringList watched = FMonitor.directories();
    if (!watched.isEmpty())
        FMonitor.removePaths(watched);
    if (QFileInfo(AFolder).isDir())
        FMonitor.addPath(AFolder);
}

void TLocalExplorer::MonitorChanged()
{
    // Checked again here, since a lock can be set while the timer is running.
    if (FStartupLocked || FMonitorLockCount > 0)
        return;
    RefreshFiles();
}

void TLocalExplorer::UpdateNavigatorLocation(const QString &ALocation)
{
    FPathBox->setEditText(WithTrailingSlash(ALocation));
    Navigator().SetLocation(ALocation);
    UpdateNavigatorMenus();
}

void TLocalExplorer::Navigating(const QString &ATarget, bool &Allow)
{
    // SetSelectedFolder() leads through FolderChanged() back to SetLocation() on this same
    // navigator, in the middle of its step. The lock covers that span, and the small struct
    // releases it on every way out.
    FNavigator->Lock();
    struct TUnlock
    {
        TNavigator &Navigator;
        ~TUnlock() { Navigator.Unlock(); }
    } unlock{*FNavigator};
    // A folder removed since it was visited: the step is refused and the history stays.
    Allow = QFileInfo(ATarget).isDir();
    if (Allow)
        SetSelectedFolder(ATarget);
}

void TLocalExplorer::NavigateGoBack(int ASteps)
{
    Navigator().GoBack(ASteps);
    // The menus were already filled during the step, while the navigator was locked; they are
    // filled again now that it has ended.
    UpdateNavigatorMenus();
}

void TLocalExplorer::NavigateGoForward(int ASteps)
{
    Navigator().GoForward(ASteps);
    UpdateNavigatorMenus();
}

// Going up is an ordinary change of folder, not a step in the history: it passes through
// FolderChanged() and sets a new location.
void TLocalExplorer::NavigateGoUp()
{
    const QModelIndex parent = FDirs->currentIndex().parent();
    if (parent.isValid())
        FDirs->setCurrentIndex(parent);
    UpdateNavigatorMenus();
}

void TLocalExplorer::UpdateNavigatorMenus()
{
    FillHistoryMenu(FBackButton, Navigator(), true, [this](int ASteps) { NavigateGoBack(ASteps); });
    FillHistoryMenu(FForwardButton, Navigator(), false, [this](int ASteps) { NavigateGoForward(ASteps); });
}

void TLocalExplorer::PathEntered()
{
    // Copied before the move, because FolderChanged() rewrites the box. A path that is no folder
    // leaves the typed text in place to be corrected.
    const QString path = PathText();
    if (!QFileInfo(path).isDir())
        return;
    SetSelectedFolder(path);
    AddPathToHistory(FPathBox, WithTrailingSlash(QFileInfo(path).absoluteFilePath()));
}

std::vector<int> TLocalExplorer::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex &index : FFiles->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model gives rows in no promised order; sorting makes names and action states
    // follow the list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList TLocalExplorer::GetSelectedFileNames() const
{
    QStringList names;
    for (int row : SelectedRows())
        names << FFileRows->Rows().at(size_t(row)).Name;
    return names;
}

// The comparison is case-sensitive and covers only the rows shown: a file held back by the filter
// gives false and leaves the selection alone.
bool TLocalExplorer::SelectListEntry(const QString &AName)
{
    const auto &rows = FFileRows->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Name != AName)
            continue;
        const QModelIndex index = FFiles->model()->index(int(i), 0);
        FFiles->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        FFiles->setCurrentIndex(index);
        return true;
    }
    return false;
}

// With 3 of 12 rows selected the list's text reads "3 item(s) selected", with none "12 item(s)";
// the total counts the rows left by the filter. For the tree, no selection gives an empty text.
void TLocalExplorer::UpdateStatusBar()
{
    FStatusBar->SetImage(1, FFilterImage, g_FilterLocal.Active);
    if (FFocusHalf == 0) {
        const QModelIndexList folders = FDirs->selectionModel()->selectedRows();
        QString text;
        if (folders.size() > 1)
            text = MainText(QStringLiteral("IDS_460"), QStringLiteral("%d directories selected"))
                       .replace(QLatin1String("%d"), QString::number(folders.size()));
        else if (folders.size() == 1)
            text = MainText(QStringLiteral("IDS_461"), QStringLiteral("Directory \"%s\" selected"))
                       .replace(QLatin1String("%s"), FDirModel->fileName(folders.first()));
        FStatusBar->SetText(0, text);
        return;
    }
    const int selected = int(FFiles->selectionModel()->selectedRows().size());
    const QString text = selected == 0 ? MainText(QStringLiteral("IDS_473"), QStringLiteral("%d item(s)"))
                                       : MainText(QStringLiteral("IDS_462"), QStringLiteral("%d item(s) selected"));
    FStatusBar->SetText(0, QString(text).replace(QLatin1String("%d"), QString::number(selected == 0 ? FFileRows->rowCount() : selected)));
}

void TLocalExplorer::SetFilterImage(const QIcon &AImage)
{
    FFilterImage = AImage;
    FStatusBar->SetImage(1, FFilterImage, g_FilterLocal.Active);
}

void TLocalExplorer::ColumnClick(int AColumn)
{
    FFiles->SortBy(AColumn);
}

// AName serves twice: as the key passed to MainText() and as the action's object name. The pane
// owns the action.
QAction *TLocalExplorer::AddAction(const char *AName, const QString &ACaption, std::function<void()> ARun)
{
    auto *action = new QAction(MainText(QLatin1String(AName), ACaption), this);
    action->setObjectName(QLatin1String(AName));
    connect(action, &QAction::triggered, this, std::move(ARun));
    return action;
}

void TLocalExplorer::CreateActions()
{
    const QString refresh = QStringLiteral("Refresh");
    QAction *up = AddAction("actLocalExplorerUp", QStringLiteral("Up"), [this] { NavigateGoUp(); });
    QAction *back = AddAction("actLocalExplorerBack", QStringLiteral("Back"), [this] { NavigateGoBack(1); });
    QAction *forward = AddAction("actLocalExplorerForward", QStringLiteral("Forward"), [this] { NavigateGoForward(1); });
    // The folder model follows the file system by itself: every refresh reads the files again.
    QAction *refreshDirectories = AddAction("actLocalExplorerRefreshDirectories", refresh, [this] { RefreshFiles(); });
    // The pane's own refresh, which no menu of the pane holds.
    addAction(AddAction("actLocalExplorerRefresh", refresh, [this] { RefreshFiles(); }));
    QAction *refreshFiles = AddAction("actLocalExplorerRefreshFiles", refresh, [this] { RefreshFiles(); });
    for (QAction *step : {back, forward}) {
        step->setProperty("Tag", 1);
        step->setEnabled(false);
    }
    // A button takes text and enabled state from its default action, so Back and Forward start
    // greyed like their actions.
    FBackButton->setDefaultAction(back);
    FForwardButton->setDefaultAction(forward);
    FUpButton->setDefaultAction(up);
    FTreePopup->addActions({up, refreshDirectories});
    FFilesPopup->addAction(refreshFiles);
}

QString TLocalExplorer::RightClickFolder() const
{
    // The persistent index follows its folder when the model inserts or sorts rows, and turns
    // invalid if the folder disappears, which gives an empty path.
    return FRightClickFolder.isValid() ? WithTrailingSlash(FDirModel->filePath(FRightClickFolder)) : QString();
}

void TLocalExplorer::TreePopupRequested(const QPoint &APosition)
{
    FRightClickFolder = FDirs->currentIndex();
    const QModelIndex clicked = FDirs->indexAt(APosition);
    if (clicked.isValid()) {
        // Selecting the clicked folder before OnPopup runs lets the action states describe that
        // folder and not the previous one.
        FDirs->setCurrentIndex(clicked);
        FRightClickFolder = QPersistentModelIndex();
    }
    if (OnPopup)
        OnPopup(FTreePopup);
    ShowPopup(FTreePopup, FDirs->viewport()->mapToGlobal(APosition));
}

void TLocalExplorer::FilesPopupRequested(const QPoint &APosition)
{
    if (OnPopup)
        OnPopup(FFilesPopup);
    // An item view reports the point in viewport coordinates; mapped from the list itself, the
    // menu would be off by the header's height.
    ShowPopup(FFilesPopup, FFiles->viewport()->mapToGlobal(APosition));
}

// In the middle of the tree: the window laid out again afterwards (a larger window, a moved
// splitter) still shows it.
void TLocalExplorer::ShowCurrentFolder()
{
    if (FDirs->currentIndex().isValid())
        FDirs->scrollTo(FDirs->currentIndex(), QAbstractItemView::PositionAtCenter);
}

bool TLocalExplorer::CurrentFolderInSight() const
{
    const QModelIndex current = FDirs->currentIndex();
    // A partly visible row counts as in sight. A folder inside a collapsed parent has an empty
    // rectangle and does not.
    return current.isValid() && FDirs->viewport()->rect().intersects(FDirs->visualRect(current));
}

void TLocalExplorer::Entered(bool AList)
{
    FFocusHalf = AList ? 1 : 0;
    UpdateStatusBar();
    if (OnEntered)
        OnEntered(AList);
}

bool TLocalExplorer::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The filter sits on the tree and the list only, so a focus event not from the list is from
    // the tree. Events are only observed and still reach the views.
    if (AEvent->type() == QEvent::FocusIn)
        Entered(AWatched == FFiles);
    // A folder selected before the tree was shown was scrolled to in a viewport of no size.
    if (AEvent->type() == QEvent::Show && AWatched == FDirs) {
        FDirModel->setOption(QFileSystemModel::DontWatchForChanges, false);
        ShowCurrentFolder();
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
