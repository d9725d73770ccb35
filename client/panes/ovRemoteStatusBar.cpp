#include "client/panes/ovRemoteStatusBar.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSelectedRowRuns.h"
#include "client/panes/ovSortListView.h"
#include "client/panes/ovStatusPanelFit.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/ui/ovImageList.h"

#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>

namespace {

enum TPanel { SelectionPanel, StatePanel, FormatPanel, SecurityPanel, FilterPanel };
constexpr int SecureImage = 82;
constexpr int FilterImage = 85;
// The width below which panel 0 takes the place of the last panels.
constexpr int FirstPanelMinimum = 160;
// The panel property that tells which picture the panel shows.
constexpr char PictureKey[] = "PictureKey";

QString Counted(const char *AId, const char *AEnglish, qsizetype ACount)
{
    return MainText(QLatin1String(AId), QLatin1String(AEnglish)).replace(QLatin1String("%d"), QString::number(ACount));
}

QString SelectionText(const TRemoteExplorerPage &APage)
{
    if (APage.Splitter()->property("Tag").toInt() == 0) {
        const QList<QTreeWidgetItem *> folders = APage.Dirs()->selectedItems();
        if (folders.size() >= 2)
            return Counted("IDS_474", "%d directories selected", folders.size());
        const QTreeWidgetItem *node = folders.isEmpty() ? APage.Dirs()->currentItem() : folders.first();
        return node ? MainText(QStringLiteral("IDS_476"), QStringLiteral("Directory \"%s\" selected"))
                          .replace(QLatin1String("%s"), node->text(0))
                    : QString();
    }
    const qsizetype selected = SelectedRowCount(*APage.Files()->selectionModel());
    if (selected > 0)
        return Counted("IDS_477", "%d item(s) selected", selected);
    const int rows = APage.FileRows()->rowCount();
    return rows == 0 ? QString() : Counted("IDS_473", "%d item(s)", rows);
}

QString StateText(const TCustomRemoteFileStorage *AStorage)
{
    if (!AStorage)
        return QString();
    return AStorage->IsOffline ? MainText(QStringLiteral("IDS_Offline"), QStringLiteral("Offline"))
                               : MainText(QStringLiteral("IDS_Online"), QStringLiteral("Online"));
}

QString FormatText(const TRemoteServerInfo *ASite)
{
    if (!ASite || ASite->DirFormat.isEmpty())
        return QString();
    return ASite->DirFormat + u' ' + MainText(QStringLiteral("IDS_Server"), QStringLiteral("Server"));
}

bool SecureSite(const TRemoteServerInfo *ASite)
{
    if (!ASite)
        return false;
    const TRemoteConnectionProtocol protocol = ASite->Protocol();
    return protocol == TRemoteConnectionProtocol::rcpSFTP || protocol == TRemoteConnectionProtocol::rcpFTPS
           || protocol == TRemoteConnectionProtocol::rcpFTPES;
}

void SetPicture(QLabel *APanel, const QIcon &AImage, bool AShown, bool AEnabled)
{
    // The bar is updated per listed folder: a picture set again would lay out and paint the bar
    // each time although nothing changed.
    const bool shown = AShown && !AImage.isNull();
    const int extent = APanel->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, APanel);
    const QString key = shown ? QStringLiteral("%1/%2/%3/%4")
                                    .arg(AImage.cacheKey())
                                    .arg(extent)
                                    .arg(APanel->devicePixelRatioF())
                                    .arg(AEnabled)
                              : QStringLiteral("none");
    if (APanel->property(PictureKey).toString() == key)
        return;
    APanel->setProperty(PictureKey, key);
    if (!shown) {
        APanel->clear();
        return;
    }
    APanel->setPixmap(AImage.pixmap(QSize(extent, extent), APanel->devicePixelRatioF(),
                                    AEnabled ? QIcon::Normal : QIcon::Disabled));
    APanel->setEnabled(AEnabled);
}

} // namespace

void UpdateRemoteStatusBar(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteExplorerPage *page = pane.ActivePage();
    if (!page || !page->Splitter())
        return;
    const QList<QLabel *> &panels = page->StatusPanels();
    SetPanelText(panels[SelectionPanel], SelectionText(*page));
    SetPanelText(panels[FormatPanel], FormatText(pane.ServerInfo()));
    SetPanelText(panels[StatePanel], StateText(pane.FileStorage()));
    const TImageList *images = AForm.SmallImages();
    SetPicture(panels[SecurityPanel], images ? images->Icons.value(SecureImage) : QIcon(), SecureSite(pane.ServerInfo()), true);
    SetPicture(panels[FilterPanel], images ? images->Icons.value(FilterImage) : QIcon(), true, g_FilterRemote.Active);
}

TRemoteStatusBarEvents::TRemoteStatusBarEvents(TfrmFTPTrakonMain &AForm, TRemoteExplorerPage &APage)
    : QObject(APage.StatusBar()), FForm(AForm), FPage(APage)
{
    for (const int panel : {SecurityPanel, FilterPanel}) {
        // The pictures sit one pixel in from the panel's corner.
        FPage.StatusPanels()[panel]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        FPage.StatusPanels()[panel]->setContentsMargins(1, 1, 0, 0);
    }
    FPage.StatusBar()->installEventFilter(this);
    // The panels' row gets its width after the bar: panel 0 is fitted to the row.
    FPage.StatusPanels()[SelectionPanel]->parentWidget()->installEventFilter(this);
    // A page wired after its tab was shown has its width already.
    FitFirstPanel();
}

void TRemoteStatusBarEvents::FitFirstPanel()
{
    const QList<QLabel *> &panels = FPage.StatusPanels();
    const QWidget *row = panels[SelectionPanel]->parentWidget();
    // The gaps between the panels count too: without them the fixed panels would be laid over
    // each other ("Directory "/" selectedOnline").
    const int spacing = row->layout() ? std::max(row->layout()->spacing(), 0) : 0;
    QList<int> widths;
    for (int panel = StatePanel; panel < panels.size(); ++panel)
        widths << panels[panel]->maximumWidth();
    // A row narrower than the panels would be squeezed by its layout, which moves the fixed
    // panels over each other: the last ones give up their place instead.
    const TStatusPanelFit fit = FitStatusPanels(row->width(), spacing, widths, FirstPanelMinimum);
    panels[SelectionPanel]->setFixedWidth(fit.FirstWidth);
    for (int panel = StatePanel; panel < panels.size(); ++panel)
        panels[panel]->setHidden(panel > fit.Shown);
    for (QLabel *panel : panels)
        ElidePanelText(panel);
}

bool TRemoteStatusBarEvents::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::Resize) {
        if (AWatched != FPage.StatusBar())
            FitFirstPanel();
    } else if (AEvent->type() == QEvent::MouseButtonDblClick) {
        TSortListView *list = FPage.Files();
        if (list->isEnabled() && list->isVisible()) {
            list->setFocus();
            if (QAction *filter = FForm.findChild<QAction *>(FilterActionName))
                filter->trigger();
            UpdateRemoteStatusBar(FForm);
        }
        return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
