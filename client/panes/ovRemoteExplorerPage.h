#pragma once
// A page of the remote pane: its tool bar (Back, Forward, Up, the path box, Disconnect), the
// folder tree above the file list, and the status bar. The first page is the template; every
// connection tab is a page built like it, with a navigator of its own.
#include "client/panes/ovFileListLayout.h"
#include "engine/panes/Navigator.h"

#include <QList>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class TRemoteDirTree;
class TRemoteFileListModel;
class TSortListView;

class TRemoteExplorerPage : public QWidget
{
public:
    /// The template page with the component names; AUp and ADisconnect are the window's actions.
    TRemoteExplorerPage(QAction *AUp, QAction *ADisconnect);
    ~TRemoteExplorerPage() override;

    /// A connection tab built like ATemplate: the same actions, tool bar sizes, column widths,
    /// view style, sort and splitter sizes, and a navigator of its own.
    static TRemoteExplorerPage *CreateLike(const TRemoteExplorerPage &ATemplate);

    QToolBar *ToolBar() const { return FToolBar; }
    QToolButton *BackButton() const { return FBackButton; }
    QToolButton *ForwardButton() const { return FForwardButton; }
    QToolButton *UpButton() const { return FUpButton; }
    QComboBox *PathComboBox() const { return FPathBox; }
    TRemoteDirTree *Dirs() const { return FDirs; }
    QSplitter *Splitter() const { return FSplitter; }
    TSortListView *Files() const { return FFiles; }
    TRemoteFileListModel *FileRows() const { return FFileRows; }
    QStatusBar *StatusBar() const { return FStatusBar; }
    /// The seven panels of the status bar.
    const QList<QLabel *> &StatusPanels() const { return FPanels; }
    ILayoutFileList &ListLayout() { return FListLayout; }
    /// The tab's history; null on the template page.
    TNavigator *Navigator() const { return FNavigator.get(); }

    /// Empties the tree, the list and the path box; disables Back, Forward and the path box.
    void ResetControls();

private:
    TRemoteExplorerPage(QAction *AUp, QAction *ADisconnect, bool ANamed);

    QAction *FUpAction;
    QAction *FDisconnectAction;
    QToolBar *FToolBar;
    QToolButton *FBackButton;
    QToolButton *FForwardButton;
    QToolButton *FUpButton;
    QComboBox *FPathBox;
    TRemoteDirTree *FDirs;
    QSplitter *FSplitter;
    TRemoteFileListModel *FFileRows;
    TSortListView *FFiles;
    QStatusBar *FStatusBar;
    QList<QLabel *> FPanels;
    TFileListLayout FListLayout;
    std::unique_ptr<TNavigator> FNavigator;
};
