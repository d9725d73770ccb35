/*
 * Builds one page of the remote pane and copies the template's look onto further pages. Both ways
 * in meet in the private constructor, which makes the controls, nests them in the tool bar,
 * splitter and status bar, and lays them out; its flag decides between object names and a
 * navigator of the page's own. CreateLike runs that constructor first and then overwrites its
 * defaults with the template's present settings. Up and Disconnect are actions shared by the
 * pages, while Back and Forward are buttons of each page. ResetControls brings a used page back to
 * its empty state.
 */
#include "client/panes/ovRemoteExplorerPage.h"

#include "client/layout/ovStyleIcon.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "engine/globals/ovServices.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

// Indexed by model column, so it needs at least TRemoteFileListModel::ColumnCount entries.
const int ColumnWidths[] = {150, 75, 80, 110, 80};
const int PanelWidths[] = {200, 80, 150, 22, 22, 50, 50};

// The menu is made a child of the button because setMenu takes no ownership. The button itself has
// no parent until a tool bar takes it.
QToolButton *HistoryButton(const QString &AText, QStyle::StandardPixmap AIcon)
{
    auto *button = new QToolButton;
    button->setText(AText);
    button->setToolTip(AText);
    button->setIcon(StyleIcon(AIcon));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(new QMenu(button));
    button->setEnabled(false);
    return button;
}

void AddSeparator(QToolBar *ABar, int AWidth)
{
    auto *gap = new QWidget;
    gap->setFixedWidth(AWidth);
    ABar->addWidget(gap);
}

} // namespace

TRemoteExplorerPage::TRemoteExplorerPage(QAction *AUp, QAction *ADisconnect) : TRemoteExplorerPage(AUp, ADisconnect, true)
{
}

// The controls start without a parent; the tool bar, splitter, status bar and page layout adopt
// them, so they are freed with the page. FListLayout takes FFiles, which therefore has to stay
// declared before it in the class.
TRemoteExplorerPage::TRemoteExplorerPage(QAction *AUp, QAction *ADisconnect, bool ANamed)
    : FUpAction(AUp), FDisconnectAction(ADisconnect), FToolBar(new QToolBar),
      FBackButton(HistoryButton(MainText(QStringLiteral("actRemoteExplorerBack"), QStringLiteral("Back")),
                                QStyle::SP_ArrowBack)),
      FForwardButton(HistoryButton(MainText(QStringLiteral("actRemoteExplorerForward"), QStringLiteral("Forward")),
                                   QStyle::SP_ArrowForward)),
      FUpButton(new QToolButton), FPathBox(new QComboBox), FDirs(new TRemoteDirTree), FSplitter(new QSplitter(Qt::Vertical)),
      FFileRows(new TRemoteFileListModel(this)), FFiles(new TSortListView), FStatusBar(new QStatusBar), FListLayout(FFiles)
{
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FToolBar->setFloatable(false);
    FToolBar->setMovable(false);
    FToolBar->setContentsMargins(0, 0, 0, 2);
    FToolBar->addWidget(FBackButton);
    FToolBar->addWidget(FForwardButton);
    AddSeparator(FToolBar, 8);
    // The button mirrors the action's icon, text and enabled state, so the Up buttons of the pages
    // change together.
    FUpButton->setDefaultAction(FUpAction);
    FToolBar->addWidget(FUpButton);
    FToolBar->addSeparator();
    FPathBox->setEditable(true);
    FPathBox->setInsertPolicy(QComboBox::NoInsert);
    FPathBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FPathBox->setMinimumWidth(100);
    // Nothing to type a path into before a listing exists.
    FPathBox->setEnabled(false);
    FToolBar->addWidget(FPathBox);
    FToolBar->addSeparator();
    FToolBar->addAction(FDisconnectAction);

    // The model comes before the widths, since the header has no sections to size without one.
    FFiles->setModel(FFileRows);
    for (int column = 0; column < TRemoteFileListModel::ColumnCount; ++column)
        FFiles->setColumnWidth(column, ColumnWidths[column]);
    FFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Size, date and type: a long type name is never cut while the attributes, often empty,
    // take the rest of the width.
    FFiles->SetContentColumns({1, 2, 3});
    FFiles->DrawSort();
    FSplitter->addWidget(FDirs);
    FSplitter->addWidget(FFiles);
    FSplitter->setChildrenCollapsible(false);
    // Index 1 is the list, because the tree was added first.
    FSplitter->setStretchFactor(1, 2);

    FStatusBar->setSizeGripEnabled(false);
    // The panels keep their widths and are cut off at the pane's edge, so that they never hold
    // the pane wider than the window gives it. Of a fixed size, their texts, which change with
    // every listed folder, do not lay the window out again.
    auto *panels = new QWidget;
    auto *panelRow = new QHBoxLayout(panels);
    panelRow->setContentsMargins(0, 0, 0, 0);
    // A gap keeps one panel's text from running into the next one's.
    panelRow->setSpacing(6);
    panelRow->setSizeConstraint(QLayout::SetNoConstraint);
    const int panelHeight = std::max(FStatusBar->fontMetrics().height(),
                                     FStatusBar->style()->pixelMetric(QStyle::PM_SmallIconSize) + 2);
    for (int width : PanelWidths) {
        auto *panel = new QLabel;
        // Texts holding markup characters are shown literally.
        panel->setTextFormat(Qt::PlainText);
        panel->setFixedSize(width, panelHeight);
        panelRow->addWidget(panel);
        FPanels << panel;
    }
    panelRow->addStretch();
    panels->setMinimumWidth(0);
    // The panels and their six gaps need 574 + 36 = 610 pixels. With the width hint ignored, a 400
    // pixel row shows the first two whole and cuts the third, which starts at 292, after 108
    // pixels.
    panels->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FStatusBar->addWidget(panels, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FSplitter, 1);
    layout->addWidget(FStatusBar);

    if (ANamed) {
        setObjectName(QStringLiteral("tbshtRemoteExplorer"));
        FToolBar->setObjectName(QStringLiteral("tlbrRemoteExplorer"));
        FPathBox->setObjectName(QStringLiteral("cmbbxRemoteExplorerPath"));
        FDirs->setObjectName(QStringLiteral("trvwRemoteExplorerDirs"));
        FSplitter->setObjectName(QStringLiteral("splRemoteExplorerHorizontal"));
        FFiles->setObjectName(QStringLiteral("lstvwRemoteExplorerFiles"));
        FStatusBar->setObjectName(QStringLiteral("stsbrRemoteExplorer"));
    } else {
        FNavigator = std::make_unique<TNavigator>();
        FNavigator->BackObj = FBackButton;
        FNavigator->ForwardObj = FForwardButton;
    }
}

// FNavigator is destroyed before the base class deletes the child widgets, so the buttons it
// points to outlive it.
TRemoteExplorerPage::~TRemoteExplorerPage() = default;

// Copies the settings once; later changes to the template do not reach the page. The page is
// returned without a parent, for the caller to place.
TRemoteExplorerPage *TRemoteExplorerPage::CreateLike(const TRemoteExplorerPage &ATemplate)
{
    auto *page = new TRemoteExplorerPage(ATemplate.FUpAction, ATemplate.FDisconnectAction, false);
    page->FToolBar->setIconSize(ATemplate.FToolBar->iconSize());
    page->FToolBar->setToolButtonStyle(ATemplate.FToolBar->toolButtonStyle());
    for (int column = 0; column < TRemoteFileListModel::ColumnCount; ++column)
        page->FFiles->setColumnWidth(column, ATemplate.FFiles->columnWidth(column));
    page->FFiles->SetViewStyle(ATemplate.FFiles->ViewStyle());
    page->FFiles->SortColumn = ATemplate.FFiles->SortColumn;
    page->FFiles->SortOrder = ATemplate.FFiles->SortOrder;
    // The constructor already drew the default sort, so it is drawn again once column and order
    // are set.
    page->FFiles->DrawSort();
    // A template that was never laid out has no sizes to give.
    const QList<int> sizes = ATemplate.FSplitter->sizes();
    // Sizes {0, 0} are skipped and the page keeps its own split; {100, 200} is copied.
    if (std::accumulate(sizes.begin(), sizes.end(), 0) > 0)
        page->FSplitter->setSizes(sizes);
    return page;
}

// Leaves the navigator's history alone, so a caller that wants it emptied must do so itself. Up
// and Disconnect are untouched too, as their state belongs to the shared actions.
void TRemoteExplorerPage::ResetControls()
{
    FDirs->ClearDirectoryTree();
    FFileRows->Clear();
    FPathBox->clear();
    FPathBox->clearEditText();
    FPathBox->setEnabled(false);
    FBackButton->setEnabled(false);
    FForwardButton->setEnabled(false);
}
