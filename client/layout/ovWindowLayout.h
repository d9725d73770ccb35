#pragma once
// How the user arranged the main window: which bars and areas show, the sizes of the areas, the
// columns of the transfer and queue views and the view, columns and sort of both file lists.
// Kept in the section "Forms\Main" of the settings key; the views register themselves here.
#include <QHash>
#include <QObject>

#include <functional>

class ILayoutColumnView;
class ILayoutFileList;
class QAction;
class QSplitter;
class QStatusBar;
class QToolBar;
class QWidget;
class TCustomIniFile;

/// The window's areas the layout sizes and shows.
struct TLayoutAreas
{
    QSplitter *Areas = nullptr;        // vertical: the panes, the transfer area, the log area
    QSplitter *Panes = nullptr;        // horizontal: local pane, centre panel, remote pane
    QWidget *LocalPane = nullptr;
    QWidget *CentrePanel = nullptr;
    QSplitter *LocalTree = nullptr;    // the local pane: folder tree above file list
    QSplitter *RemoteTree = nullptr;   // the remote pane's template tab, likewise
    QWidget *TransferArea = nullptr;
    QWidget *LogArea = nullptr;
    QStatusBar *StatusBar = nullptr;
    QToolBar *MainToolbar = nullptr;
    QToolBar *FavoritesToolbar = nullptr;
};

class TWindowLayout : public QObject
{
public:
    /// Makes the view actions of AForm and attaches the resize rules to the areas.
    TWindowLayout(QWidget *AForm, const TLayoutAreas &AAreas);

    // The views, registered by their panes; a view not registered keeps its arrangement.
    void SetTransferView(ILayoutColumnView *AView) { FTransferView = AView; }
    void SetQueueView(ILayoutColumnView *AView) { FQueueView = AView; }
    void SetLocalList(ILayoutFileList *AList) { FLocalList = AList; }
    /// The template list holds the default layout of the remote lists; AActive gives the active
    /// connection tab's list (the template while there is no connection tab).
    void SetRemoteLists(ILayoutFileList *ATemplate, std::function<ILayoutFileList *()> AActive);

    /// Applies the log mode before the layout is read.
    std::function<void()> OnApplyLogMode;
    /// Run after "Toolbar" was toggled: the toolbar icon size is applied again.
    std::function<void()> OnToolbarToggled;

    void LoadWindowLayout();
    void SaveWindowLayout() const;
    void Load(const TCustomIniFile &AIni);
    void Save(TCustomIniFile &AIni) const;

    /// Shows or hides the areas by the check states of the view actions.
    void ApplyAreaVisibility();
    /// Asks, then copies the active tab's list layout into the template list.
    void SaveLayoutAsDefault();
    /// Asks, then copies the template list's layout into the active tab's list.
    void ResetLayoutToDefault();

    /// A view action by name ("aViewStatusBar", ...).
    QAction *ViewAction(const QString &AName) const { return FViewActions.value(AName); }
    /// The height or width of an area, kept while the area is hidden.
    static int AreaSize(QSplitter *ASplitter, QWidget *AArea);
    /// AFiller, another area of the splitter, gives or takes the difference.
    static void SetAreaSize(QSplitter *ASplitter, QWidget *AArea, int ASize, QWidget *AFiller);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    /// SetAreaSize for a stored size, which never leaves the filler less than a usable pane.
    static void RestoreAreaSize(QSplitter *ASplitter, QWidget *AArea, int ASize, QWidget *AFiller);
    /// Gives the log and transfer areas their stored sizes again, until the window has room for
    /// both: one shown maximised takes its size only after its first show.
    void RestoreStoredAreaSizes();
    void CreateViewActions();
    void FitLocalPane();
    void FitTree(QSplitter *ATree);
    void FitStatusPanels();
    void CentreSplitterMoved();
    /// The active tab's remote list once the user confirmed the question; null otherwise.
    ILayoutFileList *ConfirmedActiveRemoteList(const QString &AId, const QString &AEnglish) const;

    QWidget *FForm;
    TLayoutAreas FAreas;
    QHash<QString, QAction *> FViewActions;
    ILayoutColumnView *FTransferView = nullptr;
    ILayoutColumnView *FQueueView = nullptr;
    ILayoutFileList *FLocalList = nullptr;
    ILayoutFileList *FRemoteTemplate = nullptr;
    std::function<ILayoutFileList *()> FActiveRemoteList;
    QList<int> FPaneSizes; // the panes' sizes before a drag
    struct TStoredAreaSize
    {
        QWidget *Area;
        int Size;
    };
    // The stored sizes not given whole yet; none once they were or the user moved a splitter.
    QList<TStoredAreaSize> FStoredAreaSizes;
};
