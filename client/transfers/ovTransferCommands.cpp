/*
 * Builds the context menus of the transfer list and the queue and carries out their commands.
 * Every action made here is a named child of the main window and runs its command through
 * SwallowExceptions; the menus and the enabling rules find the actions again by name. Commands
 * work on the rows selected at that moment, change item states, row order and the shared transfer
 * totals, and let the scheduler run when items were cancelled or resubmitted. Queue deletions end
 * in the OnQueueChanged hook instead.
 */
#include "client/transfers/ovTransferCommands.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovEarlierBytes.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/transfers/ovTransferItemKeeper.h"
#include "engine/transfers/ovTransferMenuRules.h"
#include "engine/transfers/ovTransferTexts.h"

#include <QAction>
#include <QMenu>

namespace {

// Repaints of a view wait until a command has changed all its rows.
class TViewLock
{
public:
    explicit TViewLock(QWidget *AView) : FView(AView) { FView->setUpdatesEnabled(false); }
    // Turns updates on whatever they were before, so a second lock on the same view inside the
    // first would end the first one's hold early.
    ~TViewLock() { FView->setUpdatesEnabled(true); }

private:
    QWidget *FView;
};

// Pending and running items are the ones that are not finished, and these are what a cancel still
// applies to.
bool IsFinished(quint8 AState)
{
    return AState == TTaskInfo::tsFailed || AState == TTaskInfo::tsCancelled || AState == TTaskInfo::tsCompleted;
}

// The commands whose enabled state the first selected item decides while the menu shows.
constexpr const char *MenuRuleActions[] = {"aDeleteTransfer", "aCancelTransfer", "aResubmitTransfer", "aMoveTop",
                                           "aMoveUp", "aMoveDown", "aMoveBottom"};

// The selected rows by node, so that they can be found again while rows move.
QList<PVirtualNode> SelectedNodes(const TTransferView &AView)
{
    // Row numbers go stale with the first move, whereas a node still leads to its row through
    // RowOf.
    QList<PVirtualNode> nodes;
    for (int row : AView.SelectedRows())
        nodes.append(AView.Model().NodeAt(row));
    return nodes;
}

} // namespace

TTransferCommands::TTransferCommands(TfrmFTPTrakonMain &AForm)
    : QObject(&AForm), FForm(AForm), FTransfers(AForm.Transfers()), FTransferMenu(new QMenu(&AForm)),
      FQueueMenu(new QMenu(&AForm))
{
    FTransferMenu->setObjectName(QStringLiteral("popTransfers"));
    FQueueMenu->setObjectName(QStringLiteral("popQueueItems"));
    TTransferView *transfers = FTransfers.TransferView();
    TTransferView *queue = FTransfers.QueueView();

    // AddAction has to run before the Action calls that fill the menus below, since those look the
    // actions up by object name.
    QAction *cancel = AddAction("aCancelTransfer", QStringLiteral("Cancel"), [this] { CancelTransfers(true); });
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    AddAction("aCancelAllTransfers", QStringLiteral("Cancel all"), [this] { CancelTransfers(false); });
    AddAction("aResubmitTransfer", QStringLiteral("Resubmit"), [this] { ResubmitTransfers(); });
    QAction *remove = AddAction("aDeleteTransfer", QStringLiteral("Delete"), [this] { DeleteTransfers(); });
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    AddAction("aMoveTop", QStringLiteral("Move on top"), [this] { MoveTop(); });
    AddAction("aMoveUp", QStringLiteral("Move up"), [this] { MoveUp(); });
    AddAction("aMoveDown", QStringLiteral("Move down"), [this] { MoveDown(); });
    AddAction("aMoveBottom", QStringLiteral("Move to bottom"), [this] { MoveBottom(); });
    AddAction("aSelectAll", QStringLiteral("Select all"), [transfers] { transfers->selectAll(); });
    // The shortcuts act on the transfer list only.
    for (QAction *action : {cancel, remove}) {
        // This context fires only while the widget holding the action, or a child of it, has the
        // focus, so the action must also be added to the list itself. Escape pressed elsewhere in
        // the window then cancels nothing.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        transfers->addAction(action);
    }
    FTransferMenu->addActions({Action("aCancelTransfer"), Action("aCancelAllTransfers"), Action("aResubmitTransfer"),
                               Action("aDeleteTransfer")});
    FTransferMenu->addSeparator();
    FTransferMenu->addActions({Action("aMoveTop"), Action("aMoveUp"), Action("aMoveDown"), Action("aMoveBottom")});
    FTransferMenu->addSeparator();
    FTransferMenu->addAction(Action("aSelectAll"));

    AddAction("aQueueDelete", QStringLiteral("Delete"), [this] { DeleteQueueItems(); });
    AddAction("aQueueClear", QStringLiteral("Clear"), [this] { ClearQueue(); });
    AddAction("aQueueSelectAll", QStringLiteral("Select all"), [queue] { queue->selectAll(); });
    FQueueMenu->addActions({Action("aQueueDelete"), Action("aQueueClear"), Action("aQueueSelectAll")});

    // The rules hold for the menu; the shortcuts act on any selection, as the commands skip the
    // items they do not apply to.
    connect(FTransferMenu, &QMenu::aboutToHide, this, [this] {
        // A disabled action ignores its shortcut as well. Without this step, Escape or Ctrl+Delete
        // could stay dead after a menu had been shown for an item that the rule excluded.
        for (const char *name : MenuRuleActions)
            Action(name)->setEnabled(true);
    });
    connect(transfers, &QWidget::customContextMenuRequested, this, [this, transfers](const QPoint &APos) {
        UpdateTransferMenu();
        // The position arrives in viewport coordinates, while popup expects global ones.
        FTransferMenu->popup(transfers->viewport()->mapToGlobal(APos));
    });
    connect(queue, &QWidget::customContextMenuRequested, this, [this, queue](const QPoint &APos) {
        FForm.ActionStates().Refresh();
        FQueueMenu->popup(queue->viewport()->mapToGlobal(APos));
    });

    // The mode actions are not made here, so they may be absent and are tested before use.
    if (QAction *ascii = Action("aASCII"))
        connect(ascii, &QAction::triggered, this, [this] { SetTransferMode(2); });
    if (QAction *binary = Action("aBinary"))
        connect(binary, &QAction::triggered, this, [this] { SetTransferMode(1); });
}

QAction *TTransferCommands::AddAction(const char *AName, const QString &ACaption, std::function<void()> ACommand)
{
    auto *action = new QAction(ACaption, &FForm);
    action->setObjectName(QLatin1String(AName));
    // The command is stored in the connection itself. Swallowing exceptions at this point keeps
    // them from passing out through Qt's signal delivery.
    connect(action, &QAction::triggered, this, [command = std::move(ACommand)] { SwallowExceptions(command); });
    return action;
}

QAction *TTransferCommands::Action(const char *AName) const
{
    // Searches all descendants of the window and gives null for an unknown name. The menu code
    // uses the result unchecked, so the names in MenuRuleActions must match those given to
    // AddAction.
    return FForm.findChild<QAction *>(QLatin1String(AName));
}

void TTransferCommands::UpdateTransferMenu()
{
    // Refreshed first, so that the rules applied below have the last word on the seven menu
    // actions.
    FForm.ActionStates().Refresh();
    const TTransferView *view = FTransfers.TransferView();
    const QList<int> rows = view->SelectedRows();
    const TTaskInfo *first = rows.isEmpty() ? nullptr : view->Model().ItemAt(rows.first());
    // With nothing selected, state 0 is passed together with the empty row list.
    const TTransferMenuStates states =
        TransferMenuStates(rows, first ? first->TaskState() : 0, view->Model().NodeCount());
    // The order must match MenuRuleActions entry by entry. MoveTop decides for both top and up,
    // and MoveDown for both down and bottom.
    const bool enabled[] = {states.Delete,  states.Cancel,   states.Resubmit, states.MoveTop,
                            states.MoveTop, states.MoveDown, states.MoveDown};
    for (size_t i = 0; i < std::size(MenuRuleActions); ++i)
        Action(MenuRuleActions[i])->setEnabled(enabled[i]);
}

void TTransferCommands::CancelTransfers(bool ASelectedOnly)
{
    TTransferView *view = FTransfers.TransferView();
    TTransferViewModel &list = view->Model();
    const QList<int> rows = view->SelectedRows();
    // Cancel needs a selection, while Cancel all needs only a list that is not empty.
    if (list.NodeCount() == 0 || (ASelectedOnly && rows.isEmpty()))
        return;
    TTransferTotals &totals = TransferTotals();
    {
        TViewLock lock(view);
        FTransfers.SetTransferStarted(false);
        QList<int> cancelled;
        if (ASelectedOnly) {
            cancelled = rows;
        } else {
            for (int row = 0; row < list.NodeCount(); ++row)
                cancelled.append(row);
        }
        for (int row : cancelled) {
            TTaskInfo *item = list.ItemAt(row);
            // Finished items keep their state and are not taken off the totals.
            if (IsFinished(item->TaskState()))
                continue;
            item->SetTaskState(TTaskInfo::tsCancelled);
            if (ASelectedOnly) {
                --totals.TransferTotalCount;
                // Clamped at zero: with 100 bytes left in the total and an item of 150, the result
                // is 0 and not -50.
                totals.TransferTotalBytes = qMax<qint64>(0, totals.TransferTotalBytes - item->Filesize());
            }
            list.RepaintNode(list.NodeAt(row));
        }
        // Cancel all leaves nothing to wait for, so the totals are reset in one go instead of item
        // by item.
        if (!ASelectedOnly) {
            totals.TransferTotalCount = 0;
            totals.TransferTotalBytes = 0;
        }
    }
    // Called after the block, when the lock has gone and the list paints again.
    FTransfers.Scheduler().StartQueuedTransfers();
}

void TTransferCommands::ResubmitTransfers()
{
    TTransferView *view = FTransfers.TransferView();
    TTransferTotals &totals = TransferTotals();
    // Rows move while a question is open: each item is found again by its node afterwards.
    QList<PVirtualNode> nodes;
    for (int row : view->SelectedRows())
        nodes << view->Model().NodeAt(row);
    TModalResult answer = mrNone;
    for (PVirtualNode node : nodes) {
        // Gives the item that the node holds now, or null when there is none any more, so no item
        // pointer is kept across a question.
        const auto find = [view, node] { return view->Model().Item(node); };
        TTaskInfo *item = find();
        // A running or pending item is left alone, and so is one whose worker has not ended yet:
        // it would get a second worker.
        if (!item || (item->TaskState() != TTaskInfo::tsFailed && item->TaskState() != TTaskInfo::tsCancelled)
            || FTransfers.Items().HasWorker(item))
            continue;
        // A refusal skips only this item. The second find is needed because the item may have gone
        // while a question was open.
        if (!AdmitResubmittedDownload(find, answer, nodes.size() > 1) || !(item = find()))
            continue;
        // The retry count starts again before the item becomes pending, so the new run does not
        // inherit the old attempts.
        item->SetRetry(0);
        item->SetTaskState(TTaskInfo::tsPending);
        // Puts back what cancelling a selected item took off: a total of 1000 bytes that fell to
        // 700 for a 300-byte item is 1000 again.
        ++totals.TransferTotalCount;
        totals.TransferTotalBytes += item->Filesize();
        view->Model().RepaintNode(node);
    }
    FTransfers.Scheduler().StartQueuedTransfers();
}

void TTransferCommands::DeleteTransfers()
{
    TTransferView *view = FTransfers.TransferView();
    if (view->SelectedRows().isEmpty())
        return;
    TSharedTaskDialog &dialog = FForm.TaskDialog();
    dialog.Reset();
    dialog.Title = MainText(QStringLiteral("IDS_91C"), QStringLiteral("Delete from the transfers."));
    dialog.Text = MainText(QStringLiteral("IDS_15"), QStringLiteral("Delete selected transfer(s)?"));
    dialog.DlgType = TMsgDlgType::mtWarning;
    dialog.Buttons = mbYes | mbCancel;
    if (dialog.Execute() != mrYes)
        return;
    bool kept = false;
    {
        TViewLock lock(view);
        // The selection may have changed while the question showed.
        for (TTaskInfo *item : view->SelectedItems()) {
            // A running item is left in the list, and one message after the loop covers all such
            // items.
            if (IsRunningTaskState(item->TaskState())) {
                kept = true;
                continue;
            }
            // The row goes before the item, because NodeOf needs the item and the view must not
            // show one that has been freed.
            view->Model().DeleteNode(view->Model().NodeOf(item));
            FTransfers.Items().FreeItem(item);
        }
    }
    // Shown after the lock's block, so the list is repainted behind the message.
    if (kept)
        Dialogs().MessageDlg(MainText(QStringLiteral("IDS_14"), QStringLiteral("Cancel active task first.")),
                             TMsgDlgType::mtWarning, mbOK, 845);
}

void TTransferCommands::MoveTop()
{
    MoveSelectedToEnd(true);
}

void TTransferCommands::MoveUp()
{
    TTransferView *view = FTransfers.TransferView();
    TViewLock lock(view);
    SwallowExceptions([&] {
        // Taking the rows from the top down keeps a block together: for rows 2 and 3, the first
        // moves to 1 and the second then to 2. Row 0 has nowhere to go.
        for (int row : view->SelectedRows()) {
            if (row > 0)
                view->Model().MoveRow(row, row - 1);
        }
    });
}

void TTransferCommands::MoveDown()
{
    TTransferView *view = FTransfers.TransferView();
    TTransferViewModel &list = view->Model();
    TViewLock lock(view);
    SwallowExceptions([&] {
        const QList<int> rows = view->SelectedRows();
        // Goes from the bottom up, so that a moved row does not shift the selected rows still to
        // come. When the last row is selected, the loop ends at once and the rows above it stay
        // too.
        for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
            if (*row == list.NodeCount() - 1)
                break;
            // The target is the row to insert in front of, counted before the move: row 3 goes in
            // front of row 5 and so ends up as row 4.
            list.MoveRow(*row, *row + 2);
        }
    });
}

void TTransferCommands::MoveBottom()
{
    MoveSelectedToEnd(false);
}

void TTransferCommands::MoveSelectedToEnd(bool ATop)
{
    TTransferView *view = FTransfers.TransferView();
    TTransferViewModel &list = view->Model();
    TViewLock lock(view);
    SwallowExceptions([&] {
        // The nodes are collected before the first move, and each node's row is looked up again on
        // its turn. Moving A and B of A B C D to the bottom gives B C D A and then C D A B.
        for (const PVirtualNode node : SelectedNodes(*view)) {
            const int row = list.RowOf(node);
            const int end = ATop ? 0 : list.NodeCount() - 1;
            // A negative row means that the node is no longer in the list.
            if (row < 0 || row == end)
                continue;
            // To reach the bottom, the insert position is one past the last row: with four rows
            // the target is 4, and the item lands on row 3, which is the value of end that gets
            // selected.
            list.MoveRow(row, ATop ? 0 : list.NodeCount());
            view->SelectRow(end, false);
        }
    });
}

void TTransferCommands::DeleteQueueItems()
{
    if (Dialogs().MessageDlg(MainText(QStringLiteral("IDS_363"),
                                      QStringLiteral("This will delete all selected items in queue. Continue?")),
                             TMsgDlgType::mtWarning, mbYes | mbNo, 0)
        == mrYes)
        DeleteSelectedQueueItems();
}

void TTransferCommands::ClearQueue()
{
    if (Dialogs().MessageDlg(MainText(QStringLiteral("IDS_362"), QStringLiteral("This will delete all items in queue. Continue?")),
                             TMsgDlgType::mtWarning, mbYes | mbNo, 0)
        != mrYes)
        return;
    // Clearing is a deletion with everything selected, so both commands share one path and one
    // save.
    FTransfers.QueueView()->selectAll();
    DeleteSelectedQueueItems();
}

void TTransferCommands::DeleteSelectedQueueItems()
{
    TTransferView *view = FTransfers.QueueView();
    {
        TViewLock lock(view);
        // SelectedItems is evaluated once before the loop, so deleting rows does not disturb the
        // iteration.
        for (TTaskInfo *item : view->SelectedItems()) {
            view->Model().DeleteNode(view->Model().NodeOf(item));
            FTransfers.Items().FreeItem(item);
        }
    }
    // Called once after all deletions, and not at all while no hook is set. AddQueueFileCommands
    // sets it to write the queue file.
    if (OnQueueChanged)
        OnQueueChanged();
}

void TTransferCommands::SetTransferMode(int AMode)
{
    g_TransferMode = AMode;
    // All marks are set anew from AMode, because a click toggles a checkable action: clicking the
    // active mode again would otherwise clear its mark. setChecked does not emit triggered, so
    // this method is not entered again.
    for (const auto &[name, mode] : {std::pair{"aAutoMode", 0}, {"aBinary", 1}, {"aASCII", 2}}) {
        if (QAction *action = Action(name)) {
            action->setCheckable(true);
            action->setChecked(mode == AMode);
        }
    }
}
