/*
 * Keeps the arrangement of the main window: reads it from the settings, applies it to splitters
 * and lists, holds it through resizes and drags, and writes it back. Load sets check states and
 * sizes first, then ApplyAreaVisibility shows or hides the areas; the size of a hidden one lives
 * in a property of its widget. The event filter watches resizes and queues the splitter fittings
 * until the new geometry is in place. FStoredAreaSizes holds sizes still waiting for room, and
 * FPaneSizes the pane widths the next drag is compared with.
 */
#include "client/layout/ovWindowLayout.h"

#include "dialogs/common/ovDialogs.h"
#include "engine/globals/ovServices.h"
#include "engine/options/ovOptions.h"
#include "engine/window/ovLayoutRules.h"
#include "engine/window/ovLayoutViews.h"
#include "platform/registry/RegIniFile.h"

#include <QAction>
#include <QEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("Forms\\Main");

// The size of an area while it is hidden, which the splitter does not keep.
const char *const HiddenSizeProperty = "ovAreaSize";

struct TViewToggle
{
    // Serves as the action's object name, its key in FViewActions and its entry in the settings.
    // Load, Save and ApplyAreaVisibility look the actions up by the same literals and use the
    // result at once, so a name changed here must change there too.
    const char *Name;
    const char *Caption;
    // The state until Load finds a stored one.
    bool Checked;
};

// The check toggles in the order the layout stores them.
constexpr TViewToggle ViewToggles[] = {
    {"aViewStatusBar", "Status &Bar", true},    {"aViewToolbar", "&Toolbar", true},
    {"aViewFavorites", "&Favorites", false},    {"aViewFTPLog", "FTP &Log", true},
    {"aViewTransfers", "T&ransfers Window", true}, {"aViewLocalSystem", "&Local System", true},
};

void ReadColumns(const TCustomIniFile &AIni, const QString &APrefix, ILayoutColumnView *AView)
{
    if (!AView)
        return;
    for (int i = 0; i < AView->ColumnCount(); ++i) {
        // The present value is the default of each read, so a missing entry leaves the column as
        // it is. With the prefix "T_" the entries of column 3 are "T_V_3", "T_W_3" and "T_P_3".
        AView->SetColumnVisible(i, AIni.ReadBool(Section, APrefix + QStringLiteral("V_%1").arg(i), AView->ColumnVisible(i)));
        AView->SetColumnWidth(i, AIni.ReadInteger(Section, APrefix + QStringLiteral("W_%1").arg(i), AView->ColumnWidth(i)));
        AView->SetColumnPosition(i,
                                 AIni.ReadInteger(Section, APrefix + QStringLiteral("P_%1").arg(i), AView->ColumnPosition(i)));
    }
}

void WriteColumns(TCustomIniFile &AIni, const QString &APrefix, const ILayoutColumnView *AView)
{
    if (!AView)
        return;
    for (int i = 0; i < AView->ColumnCount(); ++i) {
        AIni.WriteBool(Section, APrefix + QStringLiteral("V_%1").arg(i), AView->ColumnVisible(i));
        AIni.WriteInteger(Section, APrefix + QStringLiteral("W_%1").arg(i), AView->ColumnWidth(i));
        AIni.WriteInteger(Section, APrefix + QStringLiteral("P_%1").arg(i), AView->ColumnPosition(i));
    }
}

// AName is "Local" or "Remote", whose column widths are "L_W_%d" or "R_W_%d".
void ReadFileList(const TCustomIniFile &AIni, const QString &AName, ILayoutFileList *AList)
{
    if (!AList)
        return;
    const QString column = AName.left(1) + QStringLiteral("_W_%1");
    AList->SetViewStyle(AIni.ReadInteger(Section, AName + QStringLiteral("ViewStyle"), vsReport));
    for (int i = 0; i < AList->ColumnCount(); ++i)
        AList->SetColumnWidth(i, AIni.ReadInteger(Section, column.arg(i), AList->ColumnWidth(i)));
    const int order = AIni.ReadInteger(Section, AName + QStringLiteral("Order"), 1);
    // A missing entry reads as 1 and a stored 0 is turned into 1, so the list is never given a
    // sort order of 0 from the settings. Order and column are both set before the one call of
    // Sort.
    AList->SetSortOrder(order == 0 ? 1 : order);
    AList->SetSortColumn(AIni.ReadInteger(Section, AName + QStringLiteral("Sorted"), AList->SortColumn()));
    AList->Sort();
}

void WriteFileList(TCustomIniFile &AIni, const QString &AName, const ILayoutFileList *AList)
{
    if (!AList)
        return;
    const QString column = AName.left(1) + QStringLiteral("_W_%1");
    AIni.WriteInteger(Section, AName + QStringLiteral("ViewStyle"), AList->ViewStyle());
    for (int i = 0; i < AList->ColumnCount(); ++i)
        AIni.WriteInteger(Section, column.arg(i), AList->ColumnWidth(i));
    AIni.WriteInteger(Section, AName + QStringLiteral("Order"), AList->SortOrder());
    AIni.WriteInteger(Section, AName + QStringLiteral("Sorted"), AList->SortColumn());
}

// Copies only the widths of columns both lists have, and does not sort: a caller whose target
// shows rows has to call Sort itself, as ResetLayoutToDefault does.
void CopyFileListLayout(const ILayoutFileList &AFrom, ILayoutFileList &ATo)
{
    ATo.SetViewStyle(AFrom.ViewStyle());
    for (int i = 0; i < std::min(AFrom.ColumnCount(), ATo.ColumnCount()); ++i)
        ATo.SetColumnWidth(i, AFrom.ColumnWidth(i));
    ATo.SetSortOrder(AFrom.SortOrder());
    ATo.SetSortColumn(AFrom.SortColumn());
}

} // namespace

TWindowLayout::TWindowLayout(QWidget *AForm, const TLayoutAreas &AAreas) : QObject(AForm), FForm(AForm), FAreas(AAreas)
{
    CreateViewActions();
    for (QObject *watched : {static_cast<QObject *>(FAreas.Areas), static_cast<QObject *>(FAreas.Panes),
                             static_cast<QObject *>(FAreas.LocalTree), static_cast<QObject *>(FAreas.RemoteTree),
                             static_cast<QObject *>(FAreas.StatusBar)}) {
        if (watched)
            watched->installEventFilter(this);
    }
    // A drag by the user drops the sizes still waiting to be restored; otherwise the next resize
    // would undo it. setSizes does not emit splitterMoved, so the restoring itself does not clear
    // the list.
    if (FAreas.Areas)
        connect(FAreas.Areas, &QSplitter::splitterMoved, this, [this] { FStoredAreaSizes.clear(); });
    if (FAreas.Panes) {
        // CentreSplitterMoved needs the widths from before this move, so FPaneSizes is refreshed
        // only after it. A handle has the index of the widget to its right, which is why the one
        // right of the centre panel is the panel's index + 1.
        connect(FAreas.Panes, &QSplitter::splitterMoved, this, [this](int, int AIndex) {
            // Only the splitter right of the centre panel has a rule of its own.
            if (AIndex == FAreas.Panes->indexOf(FAreas.CentrePanel) + 1)
                CentreSplitterMoved();
            FPaneSizes = FAreas.Panes->sizes();
        });
        FPaneSizes = FAreas.Panes->sizes();
    }
}

void TWindowLayout::CreateViewActions()
{
    for (const TViewToggle &toggle : ViewToggles) {
        auto *action = new QAction(QString::fromUtf8(toggle.Caption), FForm);
        action->setObjectName(QLatin1String(toggle.Name));
        action->setProperty("Category", QStringLiteral("View"));
        action->setCheckable(true);
        action->setChecked(toggle.Checked);
        // triggered comes from the user's action and not from setChecked, so Load can set all the
        // check states and apply them together at its end.
        connect(action, &QAction::triggered, this, [this, action] {
            ApplyAreaVisibility();
            if (action->objectName() == u"aViewToolbar" && OnToolbarToggled)
                OnToolbarToggled();
        });
        FViewActions.insert(action->objectName(), action);
    }
}

void TWindowLayout::SetRemoteLists(ILayoutFileList *ATemplate, std::function<ILayoutFileList *()> AActive)
{
    FRemoteTemplate = ATemplate;
    // The function is called anew at each use, so the list follows the active tab; an empty
    // function counts as no list.
    FActiveRemoteList = std::move(AActive);
}

int TWindowLayout::AreaSize(QSplitter *ASplitter, QWidget *AArea)
{
    if (!ASplitter || !AArea)
        return 0;
    const int index = ASplitter->indexOf(AArea);
    // A splitter reports 0 for a hidden widget, so the size comes from the property instead; it is
    // 0 if none was ever set.
    if (AArea->isHidden() || index < 0)
        return AArea->property(HiddenSizeProperty).toInt();
    return ASplitter->sizes().value(index);
}

void TWindowLayout::SetAreaSize(QSplitter *ASplitter, QWidget *AArea, int ASize, QWidget *AFiller)
{
    if (!ASplitter || !AArea)
        return;
    // Written even for a visible area, and before the early return, so that a hidden one finds
    // this size when it is shown again.
    AArea->setProperty(HiddenSizeProperty, ASize);
    const int index = ASplitter->indexOf(AArea);
    if (AArea->isHidden() || index < 0)
        return;
    QList<int> sizes = ASplitter->sizes();
    const int filler = AFiller && !AFiller->isHidden() ? ASplitter->indexOf(AFiller) : -1;
    // Keeps the sum of the sizes unchanged, so the splitter has no reason to rescale the other
    // areas. With a filler of 500 and an area of 100, asking for 150 leaves the filler 450; a
    // request for more than the 600 they share leaves it 0.
    if (filler >= 0 && filler != index)
        sizes[filler] = std::max(0, sizes[filler] + sizes[index] - ASize);
    sizes[index] = ASize;
    ASplitter->setSizes(sizes);
}

void TWindowLayout::RestoreAreaSize(QSplitter *ASplitter, QWidget *AArea, int ASize, QWidget *AFiller)
{
    // A size stored in a larger window (one closed maximised) must not squeeze the filler, a
    // file pane or list, to nothing.
    int together = 0;
    if (ASplitter && AArea && AFiller && !AArea->isHidden() && !AFiller->isHidden()) {
        const QList<int> sizes = ASplitter->sizes();
        together = sizes.value(ASplitter->indexOf(AArea)) + sizes.value(ASplitter->indexOf(AFiller));
    }
    // The room shared by area and filler is the basis of the limit. It stays 0 when either is
    // missing or hidden, as there is then nothing to squeeze.
    SetAreaSize(ASplitter, AArea, RestoredAreaSize(ASize, together), AFiller);
}

void TWindowLayout::RestoreStoredAreaSizes()
{
    // The list is emptied only if the splitter has a height and each area really got its stored
    // size. Otherwise it stays, and the next resize of the splitter tries again through
    // eventFilter.
    bool whole = FAreas.Areas->height() > 0;
    for (const TStoredAreaSize &stored : std::as_const(FStoredAreaSizes)) {
        RestoreAreaSize(FAreas.Areas, stored.Area, stored.Size, FAreas.Panes);
        // What the splitter took: one not laid out yet keeps its own sizes.
        whole = AreaSize(FAreas.Areas, stored.Area) == stored.Size && whole;
    }
    if (whole)
        FStoredAreaSizes.clear();
}

namespace {

QWidget *LastWidget(QSplitter *ASplitter)
{
    // The last widget serves as the filler: the remote pane in the row of panes, the file list
    // below a folder tree. An empty splitter gives null, as does a null one.
    return ASplitter ? ASplitter->widget(ASplitter->count() - 1) : nullptr;
}

QWidget *FirstWidget(QSplitter *ASplitter)
{
    return ASplitter ? ASplitter->widget(0) : nullptr;
}

} // namespace

void TWindowLayout::LoadWindowLayout()
{
    // mid(1) drops the first character of the key; SaveWindowLayout has to open the same key or
    // the layout would not be found again.
    const TRegIniFile ini(OptionsRegistryKey.mid(1));
    Load(ini);
}

void TWindowLayout::SaveWindowLayout() const
{
    TRegIniFile ini(OptionsRegistryKey.mid(1));
    Save(ini);
    ini.UpdateFile();
}

void TWindowLayout::Load(const TCustomIniFile &AIni)
{
    if (OnApplyLogMode)
        OnApplyLogMode();
    const auto readChecked = [&](const char *AName) {
        QAction *action = FViewActions.value(QLatin1String(AName));
        // The present state is the default, so a missing entry changes nothing.
        action->setChecked(AIni.ReadBool(Section, action->objectName(), action->isChecked()));
    };
    const auto readSize = [&](const char *AName, QSplitter *ASplitter, QWidget *AArea, QWidget *AFiller) {
        RestoreAreaSize(ASplitter, AArea, AIni.ReadInteger(Section, QLatin1String(AName), AreaSize(ASplitter, AArea)), AFiller);
    };
    readChecked("aViewStatusBar");
    readChecked("aViewToolbar");
    readChecked("aViewFavorites");
    readChecked("aViewFTPLog");
    const auto readAreaSize = [&](const char *AName, QWidget *AArea) {
        if (FAreas.Areas && AArea)
            FStoredAreaSizes.append({AArea, AIni.ReadInteger(Section, QLatin1String(AName), AreaSize(FAreas.Areas, AArea))});
    };
    // Drops what an earlier Load left waiting, which would otherwise compete with the sizes read
    // now. The log and transfer sizes are collected first and applied together, since both take
    // their room from the panes.
    FStoredAreaSizes.clear();
    readAreaSize("pgctrlLog", FAreas.LogArea);
    readChecked("aViewTransfers");
    readAreaSize("pcTransfers", FAreas.TransferArea);
    if (FAreas.Areas)
        RestoreStoredAreaSizes();
    readChecked("aViewLocalSystem");
    readSize("PageControlLocal", FAreas.Panes, FAreas.LocalPane, LastWidget(FAreas.Panes));
    readSize("DirTree2", FAreas.LocalTree, FirstWidget(FAreas.LocalTree), LastWidget(FAreas.LocalTree));
    readSize("InttvFTPDirs", FAreas.RemoteTree, FirstWidget(FAreas.RemoteTree), LastWidget(FAreas.RemoteTree));
    ReadColumns(AIni, QStringLiteral("T_"), FTransferView);
    ReadColumns(AIni, QStringLiteral("Q_"), FQueueView);
    ReadFileList(AIni, QStringLiteral("Local"), FLocalList);
    ReadFileList(AIni, QStringLiteral("Remote"), FActiveRemoteList ? FActiveRemoteList() : nullptr);
    // Comes after the sizes: an area shown here takes the size that SetAreaSize has just put into
    // its property.
    ApplyAreaVisibility();
}

void TWindowLayout::Save(TCustomIniFile &AIni) const
{
    const auto writeChecked = [&](const char *AName) {
        AIni.WriteBool(Section, QLatin1String(AName), FViewActions.value(QLatin1String(AName))->isChecked());
    };
    const auto writeSize = [&](const char *AName, QSplitter *ASplitter, QWidget *AArea) {
        // AreaSize also answers for hidden areas, so closing the window with the log hidden still
        // stores the height it had.
        AIni.WriteInteger(Section, QLatin1String(AName), AreaSize(ASplitter, AArea));
    };
    writeChecked("aViewStatusBar");
    writeChecked("aViewToolbar");
    writeChecked("aViewFavorites");
    writeChecked("aViewFTPLog");
    writeSize("pgctrlLog", FAreas.Areas, FAreas.LogArea);
    writeChecked("aViewTransfers");
    writeSize("pcTransfers", FAreas.Areas, FAreas.TransferArea);
    writeChecked("aViewLocalSystem");
    writeSize("PageControlLocal", FAreas.Panes, FAreas.LocalPane);
    writeSize("DirTree2", FAreas.LocalTree, FirstWidget(FAreas.LocalTree));
    writeSize("InttvFTPDirs", FAreas.RemoteTree, FirstWidget(FAreas.RemoteTree));
    WriteColumns(AIni, QStringLiteral("T_"), FTransferView);
    WriteColumns(AIni, QStringLiteral("Q_"), FQueueView);
    WriteFileList(AIni, QStringLiteral("Local"), FLocalList);
    // Load reads these entries into the active list, but what is stored is the template: changes
    // in a connection tab are kept only once SaveLayoutAsDefault has copied them there.
    WriteFileList(AIni, QStringLiteral("Remote"), FRemoteTemplate);
}

void TWindowLayout::ApplyAreaVisibility()
{
    const auto checked = [this](const char *AName) { return FViewActions.value(QLatin1String(AName))->isChecked(); };
    const auto show = [](QSplitter *ASplitter, QWidget *AArea, bool AShown, QWidget *AFiller) {
        // isHidden() is true only for a widget hidden explicitly, not for one whose window is not
        // shown yet, so this test also works before the first show. An area already in the wanted
        // state keeps its size untouched.
        if (!AArea || AArea->isHidden() == !AShown)
            return;
        if (AShown) {
            AArea->show();
            RestoreAreaSize(ASplitter, AArea, AArea->property(HiddenSizeProperty).toInt(), AFiller);
        } else {
            // Before the window is shown the splitter's sizes are not the user's; taking them here
            // would overwrite the stored size Load has put into the property.
            if (ASplitter->isVisible())
                AArea->setProperty(HiddenSizeProperty, AreaSize(ASplitter, AArea));
            AArea->hide();
        }
    };
    show(FAreas.Areas, FAreas.LogArea, checked("aViewFTPLog"), FAreas.Panes);
    if (FAreas.FavoritesToolbar)
        FAreas.FavoritesToolbar->setVisible(checked("aViewFavorites"));
    if (FAreas.MainToolbar)
        FAreas.MainToolbar->setVisible(checked("aViewToolbar"));
    show(FAreas.Areas, FAreas.TransferArea, checked("aViewTransfers"), FAreas.Panes);
    show(FAreas.Panes, FAreas.LocalPane, checked("aViewLocalSystem"), LastWidget(FAreas.Panes));
    if (FAreas.StatusBar)
        FAreas.StatusBar->setVisible(checked("aViewStatusBar"));
    if (FAreas.TransferArea)
        FAreas.TransferArea->update();
}

ILayoutFileList *TWindowLayout::ConfirmedActiveRemoteList(const QString &AId, const QString &AEnglish) const
{
    ILayoutFileList *active = FActiveRemoteList ? FActiveRemoteList() : nullptr;
    // Without both lists there is nothing to copy, so the question is not even asked.
    if (!active || !FRemoteTemplate)
        return nullptr;
    return Dialogs().MessageDlg(MainText(AId, AEnglish), TMsgDlgType::mtConfirmation, mbYes | mbCancel, 0) == mrYes
               ? active
               : nullptr;
}

void TWindowLayout::SaveLayoutAsDefault()
{
    if (ILayoutFileList *active = ConfirmedActiveRemoteList(
            QStringLiteral("IDS_ConfirmSaveDefaultLayout"), QStringLiteral("Are you sure you want to save layout as default?")))
        CopyFileListLayout(*active, *FRemoteTemplate);
}

void TWindowLayout::ResetLayoutToDefault()
{
    if (ILayoutFileList *active = ConfirmedActiveRemoteList(QStringLiteral("IDS_ConfirmResetLayoutToDefault"),
                                                            QStringLiteral("Are you sure you want to reset layout to default?"))) {
        CopyFileListLayout(*FRemoteTemplate, *active);
        // The copy sets only order and column; the rows of the active list move with this call.
        // SaveLayoutAsDefault needs none, as the template just holds the values.
        active->Sort();
    }
}

bool TWindowLayout::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The filter runs before the watched widget handles the event, so a splitter's sizes are still
    // the old ones here and its fitting is queued. The status bar's own width is already the new
    // one, which is all FitStatusPanels needs from the resize.
    if (AEvent->type() == QEvent::Resize) {
        // The panes are fitted once the splitter has taken its new width.
        if (AWatched == FAreas.Areas && !FStoredAreaSizes.isEmpty())
            QMetaObject::invokeMethod(this, &TWindowLayout::RestoreStoredAreaSizes, Qt::QueuedConnection);
        else if (AWatched == FAreas.Panes)
            QMetaObject::invokeMethod(this, &TWindowLayout::FitLocalPane, Qt::QueuedConnection);
        else if (AWatched == FAreas.LocalTree || AWatched == FAreas.RemoteTree)
            QMetaObject::invokeMethod(
                this, [this, tree = static_cast<QSplitter *>(AWatched)] { FitTree(tree); }, Qt::QueuedConnection);
        else if (AWatched == FAreas.StatusBar)
            FitStatusPanels();
    }
    // The base returns false, so the widget still receives its resize.
    return QObject::eventFilter(AWatched, AEvent);
}

void TWindowLayout::FitLocalPane()
{
    QSplitter *panes = FAreas.Panes;
    const int local = panes->indexOf(FAreas.LocalPane);
    const int centre = panes->indexOf(FAreas.CentrePanel);
    const int remote = panes->count() - 1;
    // With the local pane hidden, or the row without a width yet, the splitter's own division
    // stands.
    if (FAreas.LocalPane->isHidden() || panes->width() <= 0 || local < 0 || centre < 0)
        return;
    // The whole row is given out, so that the splitter has nothing left to share on its own.
    QList<int> sizes = panes->sizes();
    const int centreWidth = FAreas.CentrePanel->isHidden() ? 0 : FAreas.CentrePanel->width();
    // A hidden centre panel takes its handle with it, leaving one between the two panes. For a row
    // of 1000 with a centre of 40, handles of 5 and a local width of 400, the remote pane gets
    // 1000 - 10 - 400 - 40 = 550.
    const int handles = panes->handleWidth() * (FAreas.CentrePanel->isHidden() ? 1 : 2);
    sizes[local] = LocalPaneWidth(panes->width(), centreWidth);
    sizes[centre] = centreWidth;
    sizes[remote] = std::max(0, panes->width() - handles - sizes[local] - centreWidth);
    panes->setSizes(sizes);
    // setSizes emits no splitterMoved, so the widths are noted here; the next drag would otherwise
    // be compared with those from before the resize.
    FPaneSizes = panes->sizes();
}

void TWindowLayout::FitTree(QSplitter *ATree)
{
    if (ATree->height() <= 0)
        return;
    const int tree = AreaSize(ATree, FirstWidget(ATree));
    const int height = TreeHeightAfterResize(ATree->height(), tree);
    // For a hidden tree AreaSize gives the kept height and SetAreaSize changes only that, so the
    // tree comes back already fitted.
    if (height != tree)
        SetAreaSize(ATree, FirstWidget(ATree), height, LastWidget(ATree));
}

void TWindowLayout::FitStatusPanels()
{
    // The panels are the bar's widgets in the order they were added.
    QList<QWidget *> panels;
    for (QWidget *child : FAreas.StatusBar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only labels count as panels; other direct children, such as a size grip, would shift the
        // indexes used below.
        if (!child->isWindow() && child->inherits("QLabel"))
            panels << child;
    }
    QList<int> widths;
    for (const QWidget *panel : panels)
        widths << panel->width();
    // The result is indexed like the panels, so it must have an entry for each of the first two;
    // the others get no limit.
    const QList<int> fitted = StatusPanelWidths(FAreas.StatusBar->width(), widths);
    // A most, not a fixed width: the window can still be made narrower.
    for (int i = 0; i < std::min<qsizetype>(2, panels.size()); ++i)
        panels[i]->setMaximumWidth(fitted[i]);
}

void TWindowLayout::CentreSplitterMoved()
{
    const QList<int> sizes = FAreas.Panes->sizes();
    const int centre = FAreas.Panes->indexOf(FAreas.CentrePanel);
    // Goes on only if the centre panel's width changed against the sizes from before the move, and
    // only if both lists describe the same widgets.
    if (centre < 0 || FPaneSizes.size() != sizes.size() || sizes.value(centre) == FPaneSizes.value(centre))
        return;
    const int local = FAreas.Panes->indexOf(FAreas.LocalPane);
    const int handle = FAreas.Panes->handleWidth();
    const TCentreSplitterDrag drag = CentreSplitterDrag(!FAreas.LocalPane->isHidden(), FPaneSizes.value(local),
                                                        sizes[centre] + handle, FPaneSizes[centre], handle);
    // A refused drag is undone by putting back the sizes from before it.
    QList<int> fitted = drag.Accepted ? sizes : FPaneSizes;
    if (drag.Accepted) {
        fitted[local] = drag.LocalPaneWidth;
        // The size passed in included one handle, so one is taken off again: with a handle of 5, a
        // centre of 60 goes in as 65, and a NewSize of 65 gives 60.
        fitted[centre] = drag.NewSize - handle;
    }
    FAreas.Panes->setSizes(fitted);
}
