// The views' mouse and drag events: arming, starting and ending drags, and the drags over and
// drops on the views (ovDragDrop.h).
#include "client/dragdrop/ovDragDrop.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovSortListView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

TDragDrop::TDragDrop(TfrmFTPTrakonMain &AForm)
    // A child of the pane: it goes with the pane, before the views it watches.
    : QObject(&AForm.RemoteExplorer()), FForm(AForm)
{
    ShowMenu = [](QMenu *AMenu, const QPoint &AGlobal) { AMenu->popup(AGlobal); };
    ExecDrag = [](QDrag *ADrag) { ADrag->exec(Qt::CopyAction); };
    // Empty until a drop shows them: they then take the window's actions of that moment.
    for (const char *name : {"popUploadFileRight", "pmUploadFolderRight", "popDownloadFileRight", "pmDownloadFolderRight"})
        (new QMenu(&AForm))->setObjectName(QLatin1String(name));
    if (TLocalExplorer *local = AForm.LocalExplorer()) {
        WireView(local->Files());
        WireView(local->Dirs());
    }
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    pane.OnPageCreated.push_back([this](TRemoteExplorerPage *APage) { WirePage(APage); });
    WirePage(pane.TemplatePage());
}

void TDragDrop::WirePage(TRemoteExplorerPage *APage)
{
    WireView(APage->Files());
    WireView(APage->Dirs());
}

void TDragDrop::WireView(QAbstractItemView *AView)
{
    SetArmed(AView, false);
    AView->viewport()->setAcceptDrops(true);
    AView->viewport()->installEventFilter(this);
    connect(AView, &QAbstractItemView::pressed, this, [this, AView](const QModelIndex &AIndex) { Pressed(AView, AIndex); });
}

void TDragDrop::Pressed(QAbstractItemView *AView, const QModelIndex &AIndex)
{
    const std::optional<TDragSource> view = SourceOfViewport(AView->viewport());
    if (!view)
        return;
    AView->setFocus();
    if (view->View == TDragView::LocalList || view->View == TDragView::RemoteList) {
        // The view has handled the press: a press on a row has selected it, unless it extended
        // or toggled the selection.
        if (AView->selectionModel()->isRowSelected(AIndex.row(), QModelIndex())) {
            SetArmed(AView, true);
            SetArmed(View(view->View == TDragView::LocalList ? TDragView::LocalTree : TDragView::RemoteTree, view->Page),
                     false);
        }
    } else if (FPressedButton == Qt::RightButton && AView->currentIndex() == AIndex) {
        SetArmed(AView, true);
    }
}

bool TDragDrop::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    const std::optional<TDragSource> view = SourceOfViewport(AWatched);
    if (!view)
        return false;
    QAbstractItemView *itemView = View(view->View, view->Page);
    if (AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove || AEvent->type() == QEvent::Drop)
        return itemView && DragEvent(*view, AEvent);
    return itemView && MouseEvent(itemView, *view, AEvent);
}

bool TDragDrop::MouseEvent(QAbstractItemView *AView, const TDragSource &ASource, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
        FPressedButton = static_cast<QMouseEvent *>(AEvent)->button();
        FDeferredMenu = {};
        FDragViewport = nullptr;
        return false;
    case QEvent::MouseMove: {
        const Qt::MouseButtons buttons = static_cast<QMouseEvent *>(AEvent)->buttons();
        if (!Armed(AView))
            return false;
        const bool list = ASource.View == TDragView::LocalList || ASource.View == TDragView::RemoteList;
        const bool selection = list ? AView->selectionModel()->hasSelection() : AView->currentIndex().isValid();
        if (!(buttons & Qt::LeftButton) && !((buttons & Qt::RightButton) && selection))
            return false;
        StartDrag(AView, ASource);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (Armed(AView))
            SetArmed(AView, false);
        if (FDragViewport == AView->viewport()) {
            // Qt hands the release over after the drop: to the view it would be a click that
            // selects anew what the drop's menu is to work on.
            FDragViewport = nullptr;
            return true;
        }
        if (FDeferredMenu.Viewport == AView->viewport()) {
            QCoreApplication::postEvent(AView->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, FDeferredMenu.Position,
                                                                                 FDeferredMenu.Global));
            FDeferredMenu = {};
        }
        return false;
    case QEvent::ContextMenu: {
        // Here context menus open at the press of the right button, which would end every drag
        // with it before it began: an armed view's menu waits for the release.
        auto *menu = static_cast<QContextMenuEvent *>(AEvent);
        if (menu->reason() == QContextMenuEvent::Mouse && FPressedButton == Qt::RightButton && Armed(AView)) {
            FDeferredMenu = {AView->viewport(), menu->pos(), menu->globalPos()};
            return true;
        }
        if (ASource.View == TDragView::LocalList) {
            SetArmed(AView, false);
            SetArmed(View(TDragView::RemoteList), false);
        }
        return false;
    }
    default:
        return false;
    }
}

void TDragDrop::StartDrag(QAbstractItemView *AView, const TDragSource &ASource)
{
    FDeferredMenu = {};
    if (ASource.View == TDragView::RemoteList) {
        bool usable = false;
        SwallowExceptions([&] {
            FForm.RemoteExplorer().CheckConnection();
            usable = true;
        });
        if (!usable)
            return;
    }
    QPointer<QDrag> drag = new QDrag(AView);
    drag->setMimeData(MimeData(ASource));
    FDragViewport = AView->viewport();
    ExecDrag(drag);
    delete drag.data();
    if (ASource.View == TDragView::LocalList || ASource.View == TDragView::RemoteList)
        SetArmed(AView, false);
}

bool TDragDrop::DragEvent(const TDragSource &ATarget, QEvent *AEvent)
{
    auto *drag = static_cast<QDropEvent *>(AEvent);
    const std::optional<TDragSource> source = SourceOf(drag->mimeData());
    if (!source)
        return false;
    // Only the active tab's views take drops.
    if (ATarget.Page >= 0 && ATarget.Page != FForm.RemoteExplorer().PageControl()->currentIndex()) {
        drag->ignore();
        return true;
    }
    const QPoint position = drag->position().toPoint();
    if (AEvent->type() == QEvent::DragEnter) {
        // Accepted here so that the moves over the view follow; each of them decides.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    if (AEvent->type() == QEvent::DragMove && ATarget.View == TDragView::RemoteTree)
        ScrollRemoteTree(position);
    if (!Accepts(*source, ATarget.View, position)) {
        drag->ignore();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (AEvent->type() == QEvent::Drop)
        SwallowExceptions([&] { Drop(*source, ATarget.View, position); });
    return true;
}
