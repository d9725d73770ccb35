/*
 * Shows the planned uploads and downloads in two lists and lets the user drop rows before
 * confirming. Load copies the preview into FModel, and fill rebuilds a tree from that model. The
 * commands change the model first and then refill the tree, so a row's position in the tree is
 * also its index in the model. After each refill or change of selection updateStates decides which
 * commands and whether OK are available. The caller's preview is replaced only when the dialog is
 * accepted.
 */
#include "dialogs/synchro/ovFldSynchro.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovFileTypeIcon.h"
#include "dialogs/common/ovNamedControl.h"
#include "engine/globals/ovServices.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr TTranslationRow kFldSynchroRows[] = {
    {"frmFldSynchro.Caption", "Directory Synchronization"},
    {"frmFldSynchro.lblLocal.Caption", "Local files to be transferred"},
    {"frmFldSynchro.lblRemote.Caption", "Files to be transferred from server"},
    {"frmFldSynchro.aRemoveLocal.Caption", "Remove"},
    {"frmFldSynchro.aClearLocal.Caption", "Clear"},
    {"frmFldSynchro.aRemoveRemote.Caption", "Remove"},
    {"frmFldSynchro.aClearRemote.Caption", "Clear"},
    {"frmFldSynchro.ckbResume.Caption", "Resume interrupted transfers"},
    {"frmFldSynchro.strFrom", "From"},
    {"frmFldSynchro.strTo", "To"},
    {"frmFldSynchro.strRemoteDirectory", "Remote directory"},
    {"frmFldSynchro.strLocalDirectory", "Local directory"},
    {"frmFldSynchro.strLocalSize", "Local size"},
    {"frmFldSynchro.strRemoteSize", "Remote size"},
    {"frmFldSynchro.strLocalTime", "Local date/time"},
    {"frmFldSynchro.strRemoteTime", "Remote date/time"},
    {"frmFldSynchro.strRemoveSelected", "Remove selected file(s) from queue?"},
    {"frmFldSynchro.strRemoveAll", "Remove all files from queue?"},
};
const TTranslationRowsRegistrar kFldSynchroRegistrar{kFldSynchroRows};

QString synchroText(const char *AId)
{
    return MainText(QStringLiteral("frmFldSynchro.") + QLatin1String(AId), QString());
}

// The order must match both the header labels in makeList and the strings that fill passes to each
// item, as columns are addressed by these numbers.
enum TColumn { colFrom, colTo, colSubPath, colLocalSize, colRemoteSize, colLocalTime, colRemoteTime };

// The Delete key removes the selected rows of the list it is pressed in.
class TDeleteKeyFilter : public QObject
{
public:
    TDeleteKeyFilter(QObject *AParent, std::function<void()> ARemove) : QObject(AParent), FRemove(std::move(ARemove)) {}

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // Only the plain key counts; with Shift or Ctrl held the event goes on to the list as
        // usual.
        if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete
            && static_cast<QKeyEvent *>(AEvent)->modifiers() == Qt::NoModifier) {
            FRemove();
            // Reports the key as handled, so the tree does not process it as well.
            return true;
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::function<void()> FRemove;
};

} // namespace

TfrmFldSynchro::TfrmFldSynchro(QWidget *AParent)
    : TfrmResizableDlg(AParent)
{
    setObjectName(QStringLiteral("frmFldSynchro"));
    resize(860, 540);
    // Both lists have to be built before updateStates first runs, because it looks at the two
    // views together. The selection signals connected in makeList cannot fire earlier, as the
    // trees are still empty.
    Local = makeList(true, "lblLocal", "tbLocal", "lvLocal", "aRemoveLocal", "aClearLocal");
    Remote = makeList(false, "lblRemote", "tbRemote", "lvRemote", "aRemoveRemote", "aClearRemote");
    ckbResume = NamedControl<QCheckBox>(pnlMain, "ckbResume");

    auto *splitter = NamedControl<QSplitter>(pnlMain, "Splitter");
    splitter->setOrientation(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    // Local comes first and so forms the upper pane. The layouts move the controls from pnlMain to
    // their pane, which becomes their parent.
    for (const TFileList *list : {&Local, &Remote}) {
        auto *pane = new QWidget(splitter);
        auto *layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(list->Caption);
        layout->addWidget(list->Toolbar);
        layout->addWidget(list->View, 1);
        splitter->addWidget(pane);
    }
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(splitter, 1);
    layout->addWidget(ckbResume);

    FLang = std::make_unique<TFormLangBinding>(this);
    // With the model still empty this disables all four list commands and OK until Load brings in
    // rows.
    updateStates();
}

TfrmFldSynchro::~TfrmFldSynchro() = default;

// Creates the controls and commands of one list and returns them as a plain struct of pointers.
// The widgets belong to their Qt parents, so copying the struct copies no control. AUploads
// selects the model's list and the title of the hidden directory column.
TfrmFldSynchro::TFileList TfrmFldSynchro::makeList(bool AUploads, const char *ACaption, const char *AToolbar,
                                                   const char *AView, const char *ARemove, const char *AClear)
{
    TFileList list{AUploads,
                   PlainLabel(pnlMain, QLatin1String(ACaption)),
                   NamedControl<QToolBar>(pnlMain, AToolbar),
                   NamedControl<QTreeWidget>(pnlMain, AView),
                   NamedControl<QAction>(this, ARemove),
                   NamedControl<QAction>(this, AClear)};
    list.Remove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    list.Clear->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    list.Toolbar->setIconSize(QSize(16, 16));
    list.Toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    list.Toolbar->addAction(list.Remove);
    list.Toolbar->addAction(list.Clear);

    QTreeWidget *view = list.View;
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setIconSize(QSize(16, 16));
    view->setHeaderLabels({synchroText("strFrom"), synchroText("strTo"),
                           synchroText(AUploads ? "strRemoteDirectory" : "strLocalDirectory"), synchroText("strLocalSize"),
                           synchroText("strRemoteSize"), synchroText("strLocalTime"), synchroText("strRemoteTime")});
    // The column is hidden but still filled, so the numbers of the columns after it stay as in
    // TColumn.
    view->setColumnHidden(colSubPath, true);
    for (int column = colLocalSize; column <= colRemoteSize; ++column)
        view->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    view->header()->resizeSection(colFrom, 200);
    view->header()->resizeSection(colTo, 200);
    // With this policy the view builds its context menu from the actions added to it, here the
    // same two as on the toolbar.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->addAction(list.Remove);
    view->addAction(list.Clear);

    const bool uploads = AUploads;
    // The handlers outlive this method, so they must not refer to the local struct. They keep only
    // the direction flag and look up the member when they are triggered, by which time the
    // constructor has assigned it.
    const auto current = [this, uploads]() -> const TFileList & { return uploads ? Local : Remote; };
    connect(list.Remove, &QAction::triggered, this, [this, current] { removeSelected(current()); });
    connect(list.Clear, &QAction::triggered, this, [this, current] { clear(current()); });
    connect(view, &QTreeWidget::itemSelectionChanged, this, [this] { updateStates(); });
    // The view owns the filter. The key takes the same path as the Remove command, including the
    // question, and does nothing without a selection.
    view->installEventFilter(new TDeleteKeyFilter(view, [this, current] { removeSelected(current()); }));
    return list;
}

void TfrmFldSynchro::Load(const TSynchroPreview &APreview)
{
    FModel = TSynchroPreviewModel(APreview);
    ckbResume->setChecked(APreview.Resume);
    // Each fill ends in updateStates. The first one still sees the old remote tree next to the new
    // model, and the second one settles the final state.
    fill(Local);
    fill(Remote);
}

TSynchroPreview TfrmFldSynchro::Preview() const
{
    // Works on a copy of the model's data. The model keeps the resume value it was loaded with, so
    // the current state of the box has to be put over it.
    TSynchroPreview result = FModel.Preview();
    result.Resume = ckbResume->isChecked();
    return result;
}

void TfrmFldSynchro::fill(const TFileList &AList)
{
    // Deletes the old items and with them the selection, so item pointers obtained earlier are no
    // longer valid.
    AList.View->clear();
    QList<QTreeWidgetItem *> items;
    for (const TSynchroRow &row : FModel.Rows(AList.Uploads)) {
        auto *item = new QTreeWidgetItem({row.From, row.To, row.SubPath, row.LocalSize, row.RemoteSize,
                                          row.LocalTime, row.RemoteTime});
        item->setIcon(colFrom, FileTypeIconByName(row.From));
        for (int column = colLocalSize; column <= colRemoteSize; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    AList.View->addTopLevelItems(items);
    // Needed even when no selection changed, since Clear and OK depend on the number of rows.
    updateStates();
}

void TfrmFldSynchro::removeSelected(const TFileList &AList)
{
    const QList<QTreeWidgetItem *> selected = AList.View->selectedItems();
    if (selected.isEmpty())
        return;
    if (Dialogs().MessageDlg(synchroText("strRemoveSelected"), TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mrYes)
        return;
    QList<int> indexes;
    // The tree is filled in model order and not sorted, so the item's position is the model index.
    // Turning on sorting in the view would make this remove the wrong rows. With rows 1 and 3 of
    // five selected, the model keeps the former rows 0, 2 and 4.
    for (QTreeWidgetItem *item : selected)
        indexes << AList.View->indexOfTopLevelItem(item);
    FModel.Remove(AList.Uploads, indexes);
    fill(AList);
}

void TfrmFldSynchro::clear(const TFileList &AList)
{
    // An empty list returns before the question, so the user is not asked to confirm nothing.
    if (FModel.Rows(AList.Uploads).isEmpty())
        return;
    if (Dialogs().MessageDlg(synchroText("strRemoveAll"), TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mrYes)
        return;
    FModel.Clear(AList.Uploads);
    fill(AList);
}

// With three local rows, none selected, and no remote rows, only the local Clear and OK are
// enabled. Selecting a row adds the local Remove. Emptying both lists disables OK.
void TfrmFldSynchro::updateStates()
{
    for (const TFileList *list : {&Local, &Remote}) {
        const TSynchroListCommands commands = TSynchroListCommands::For(
            static_cast<int>(FModel.Rows(list->Uploads).size()), static_cast<int>(list->View->selectedItems().size()));
        list->Remove->setEnabled(commands.Remove);
        list->Clear->setEnabled(commands.Clear);
    }
    btnOK->setEnabled(FModel.Confirmable());
}

bool ExecuteSynchroPreview(TSynchroPreview &APreview)
{
    // The parent is the active window, or none if the application has no active window at that
    // moment.
    TfrmFldSynchro dialog(QApplication::activeWindow());
    dialog.Load(APreview);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    APreview = dialog.Preview();
    return true;
}
