#pragma once
// Drag and drop between the four views of the two panes: the local folder tree and file list,
// and the remote folder tree and file list of each connection tab. A drag from the local pane to
// the remote pane uploads, the other way downloads, inside the remote pane it moves on the
// server, and from one tab's file list to another tab it copies from server to server.
//
// Each view's "Tag" property is its drag marker: 1 while a drag is armed from it. A press arms
// it, a release outside a drag and the end of a drag from a file list clear it; a drop whose
// source is still armed opens a menu of choices at the drop point instead of acting at once.
// The drags carry a MIME type of their own naming the window, the source view and its tab.
//
// Files: this header, ovDragDropData.cpp (the drag's data and the views), ovDragAcceptance.cpp
// (which drops are accepted), ovDragDrops.cpp (the drops and their menus),
// ovDragDropServer.cpp (the moves and copies inside the remote pane) and ovDragDropEvents.cpp
// (the views' mouse and drag events).
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractItemView;
class QDrag;
class QMenu;
class QMimeData;
class QModelIndex;
class QWidget;
class TRemoteExplorerPage;
class TfrmFTPTrakonMain;

enum class TDragView { LocalList, LocalTree, RemoteList, RemoteTree };

/// Where a drag comes from: the view and, for the remote views, the index of its tab in the
/// remote pane's page control (-1 for the local views).
struct TDragSource
{
    TDragView View = TDragView::LocalList;
    int Page = -1;
};

class TDragDrop : public QObject
{
public:
    /// Wires the local views and every remote page made now or later.
    explicit TDragDrop(TfrmFTPTrakonMain &AForm);

    /// The MIME type of the drags between the views.
    static QString MimeType();
    /// The data of a drag from ASource of this window.
    QMimeData *MimeData(const TDragSource &ASource) const;
    /// The source named by a drag's data; none when the drag is not one of this window's.
    std::optional<TDragSource> SourceOf(const QMimeData *AData) const;

    /// The view of a kind: the local ones, or the remote ones of the tab at APage (-1: the
    /// active tab); null when there is none.
    QAbstractItemView *View(TDragView AView, int APage = -1) const;
    static bool Armed(const QWidget *AView);
    static void SetArmed(QWidget *AView, bool AArmed);

    /// Whether a drag from ASource may drop on ATarget (of the active tab) at APosition, a point
    /// of the target's viewport; reads g_EnabledDragDirs and g_UseMultiConnections.
    bool Accepts(const TDragSource &ASource, TDragView ATarget, const QPoint &APosition) const;
    /// Scrolls the remote tree one line when APosition lies in its band at the top or bottom edge.
    void ScrollRemoteTree(const QPoint &APosition) const;

    /// The drops on each view at APosition, a point of its viewport.
    void DropOnRemoteList(const TDragSource &ASource, const QPoint &APosition);
    void DropOnRemoteTree(const TDragSource &ASource, const QPoint &APosition);
    void DropOnLocalList(const TDragSource &ASource, const QPoint &APosition);
    void DropOnLocalTree(const TDragSource &ASource, const QPoint &APosition);
    void Drop(const TDragSource &ASource, TDragView ATarget, const QPoint &APosition);

    /// A menu of choices ("popUploadFileRight", "pmUploadFolderRight", "popDownloadFileRight",
    /// "pmDownloadFolderRight", children of the window), filled with the window's actions.
    QMenu *DropMenu(const char *AName);

    /// Shows a menu of choices at a point of the screen (tests answer it instead).
    std::function<void(QMenu *AMenu, const QPoint &AGlobal)> ShowMenu;
    /// Runs a drag until its drop or its end (tests perform the drop themselves).
    std::function<void(QDrag *ADrag)> ExecDrag;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    /// A held-back context menu of a view's viewport, shown at the release when no drag began.
    struct TDeferredMenu
    {
        QPointer<QWidget> Viewport;
        QPoint Position;
        QPoint Global;
    };

    void WireView(QAbstractItemView *AView);
    void WirePage(TRemoteExplorerPage *APage);
    /// The view and tab of a view's viewport; none for other objects.
    std::optional<TDragSource> SourceOfViewport(const QObject *AViewport) const;
    void Pressed(QAbstractItemView *AView, const QModelIndex &AIndex);
    bool MouseEvent(QAbstractItemView *AView, const TDragSource &ASource, QEvent *AEvent);
    bool DragEvent(const TDragSource &ATarget, QEvent *AEvent);
    void StartDrag(QAbstractItemView *AView, const TDragSource &ASource);
    /// Shows a menu of choices at APosition of the view's viewport.
    void ShowDropMenu(const char *AName, QAbstractItemView *AView, const QPoint &APosition);
    /// A move inside the active tab's server onto the folder at APosition of ATarget; False when
    /// the drop ends early (no target, the question answered No, or nothing moved).
    bool MoveOnServer(const TDragSource &ASource, TDragView ATarget, const QPoint &APosition);
    /// The server-to-server copy of the selected files of another tab's list into the active
    /// tab's selected folder.
    void CopyBetweenTabs(const TDragSource &ASource);

    TfrmFTPTrakonMain &FForm;
    Qt::MouseButton FPressedButton = Qt::NoButton;
    TDeferredMenu FDeferredMenu;
    /// The viewport a drag began in, until its release: that release is no click of the view's.
    QPointer<QWidget> FDragViewport;
};
