// The data of the drags between the views, and the views themselves (ovDragDrop.h).
#include "client/dragdrop/ovDragDrop.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovSortListView.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QTabWidget>

namespace {

// The window that made a drag, so that a drag of another window or instance is no drag of ours.
QByteArray DragOwnerOf(const TfrmFTPTrakonMain &AForm)
{
    // The process id in decimal, a colon, then the window's address in hex, such as 4242:7ffe10.
    // The address alone could repeat in another process, and the text holds no semicolon, which
    // lets SourceOf split the data on that character.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':'
           + QByteArray::number(quintptr(&AForm), 16);
}

} // namespace

QString TDragDrop::MimeType()
{
    return QStringLiteral("application/x-orvoftp-view-drag");
}

// Joins owner, view number and tab index with semicolons: a drag from the remote list of tab 2
// ends in ;2;2, one from the local list in ;0;-1. The caller owns the result; StartDrag hands it
// to its QDrag.
QMimeData *TDragDrop::MimeData(const TDragSource &ASource) const
{
    auto *data = new QMimeData;
    data->setData(MimeType(), DragOwnerOf(FForm) + ';' + QByteArray::number(int(ASource.View)) + ';'
                                  + QByteArray::number(ASource.Page));
    return data;
}

std::optional<TDragSource> TDragDrop::SourceOf(const QMimeData *AData) const
{
    if (!AData || !AData->hasFormat(MimeType()))
        return std::nullopt;
    const QList<QByteArray> parts = AData->data(MimeType()).split(';');
    bool viewValid = false;
    bool pageValid = false;
    // The count is tested first, so the indexing here and below stays within the list.
    if (parts.size() != 3 || parts[0] != DragOwnerOf(FForm))
        return std::nullopt;
    const int view = parts[1].toInt(&viewValid);
    const int page = parts[2].toInt(&pageValid);
    // The number is checked before the cast, with the enum's first and last members as bounds: a
    // view added outside them would be refused here. The tab index is not checked against the
    // tabs; View answers null for one that has no page.
    if (!viewValid || !pageValid || view < int(TDragView::LocalList) || view > int(TDragView::RemoteTree))
        return std::nullopt;
    return TDragSource{TDragView(view), page};
}

QAbstractItemView *TDragDrop::View(TDragView AView, int APage) const
{
    if (AView == TDragView::LocalList || AView == TDragView::LocalTree) {
        const TLocalExplorer *local = FForm.LocalExplorer();
        if (!local)
            return nullptr;
        // The cast gives both branches of the conditional one common pointer type.
        return AView == TDragView::LocalList ? static_cast<QAbstractItemView *>(local->Files()) : local->Dirs();
    }
    const TRemoteExplorer &pane = FForm.RemoteExplorer();
    // QTabWidget::widget returns null for an index out of range, and the cast returns null for a
    // tab that is no remote page, so both cases end at the null check.
    const auto *page = APage < 0 ? pane.ActivePage()
                                 : dynamic_cast<const TRemoteExplorerPage *>(pane.PageControl()->widget(APage));
    if (!page)
        return nullptr;
    return AView == TDragView::RemoteList ? static_cast<QAbstractItemView *>(page->Files()) : page->Dirs();
}

bool TDragDrop::Armed(const QWidget *AView)
{
    // A view without the property reads as 0, and a null view counts as unarmed, so callers can
    // pass the result of View unchecked.
    return AView && AView->property("Tag").toInt() == 1;
}

void TDragDrop::SetArmed(QWidget *AView, bool AArmed)
{
    if (AView)
        AView->setProperty("Tag", AArmed ? 1 : 0);
}

// The reverse of View. It compares viewports because the event filter is installed on them, not on
// the views. The tab index is looked up anew at each call, so it follows tabs that were closed or
// moved.
std::optional<TDragSource> TDragDrop::SourceOfViewport(const QObject *AViewport) const
{
    if (const TLocalExplorer *local = FForm.LocalExplorer()) {
        if (AViewport == local->Files()->viewport())
            return TDragSource{TDragView::LocalList, -1};
        if (AViewport == local->Dirs()->viewport())
            return TDragSource{TDragView::LocalTree, -1};
    }
    const QTabWidget *pages = FForm.RemoteExplorer().PageControl();
    for (int i = 0; i < pages->count(); ++i) {
        const auto *page = dynamic_cast<const TRemoteExplorerPage *>(pages->widget(i));
        if (page && AViewport == page->Files()->viewport())
            return TDragSource{TDragView::RemoteList, i};
        if (page && AViewport == page->Dirs()->viewport())
            return TDragSource{TDragView::RemoteTree, i};
    }
    return std::nullopt;
}
