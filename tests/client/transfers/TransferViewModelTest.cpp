// The rows of the transfer views: nodes that name rows and find nothing once the row is gone,
// coalesced repaints, sorting and moving rows (the order of service), items by their paths, and
// the header menu.
#include "client/transfers/ovTransferView.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/transfers/ovTransferTexts.h"

#include "platform/messaging/WorkerThread.h"
#include "tests/support/TestText.h"

#include <QElapsedTimer>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Drives a transfer view and its model directly, without a running transfer. Add() puts an item
// into the container and gives it a row; the tests then change the rows through the model or
// through header clicks on the view. Names() reads the rows back in their present order, which is
// how sorting, moving and removal are compared. The container owns the items and the model refers
// to them, so a row can go while its item stays.
class TransferViewModelTest : public ::testing::Test
{
protected:
    TTaskInfo *Add(const char *AName, const char *AHost = "h")
    {
        TTaskInfo *item = Container.TaskInfoItems().Add();
        // LocalFile is filled in before the row is made, because the model finds items by it. A
        // path changed later has to be announced with NotePathsChanged().
        item->LocalFile = Q("/tmp/") + Q(AName);
        item->Hostname = Q(AHost);
        View.Model().AddNode(item);
        return item;
    }
    QStringList Names() const
    {
        // Column 0 shows the last part of LocalFile: "/tmp/a" reads back as "a".
        QStringList names;
        for (int row = 0; row < Model().NodeCount(); ++row)
            names << Model().CellText(row, 0);
        return names;
    }
    TTransferViewModel &Model() const { return View.Model(); }

    // Declared before View and so destroyed after it: the rows never outlive the items they refer
    // to.
    TTaskInfoContainer Container;
    TTransferView View{TTransferViewKind::Transfer};
};

TEST_F(TransferViewModelTest, NodesNameRowsAndFindNothingOnceGone)
{
    TTaskInfo *a = Add("a");
    TTaskInfo *b = Add("b");
    const PVirtualNode nodeA = Model().NodeOf(a);
    const PVirtualNode nodeB = Model().NodeOf(b);
    ASSERT_NE(nodeA, nullptr);
    EXPECT_NE(nodeA, nodeB);
    EXPECT_EQ(Model().Item(nodeB), b);
    EXPECT_EQ(Model().RowOf(nodeB), 1);
    EXPECT_EQ(Model().Nodes(), (QList<PVirtualNode>{nodeA, nodeB}));

    EXPECT_TRUE(Model().DeleteNode(nodeA));
    EXPECT_FALSE(Model().DeleteNode(nodeA)) << "a message for a gone row is dropped";
    EXPECT_EQ(Model().Item(nodeA), nullptr);
    EXPECT_EQ(Model().RowOf(nodeA), -1);
    // The row number shifts from 1 to 0 while the node stays the same, so code that keeps a
    // reference to a row must keep the node.
    EXPECT_EQ(Model().RowOf(nodeB), 0);
    EXPECT_EQ(Model().Item(nullptr), nullptr);
    EXPECT_EQ(Container.TaskInfoItems().Count(), 2) << "rows never free items";

    // A later row never reuses a node.
    const PVirtualNode again = Model().AddNode(a);
    // The same item gets a fresh node, so a late message that still carries nodeA cannot hit the
    // new row.
    EXPECT_NE(again, nodeA);
    EXPECT_NE(again, nodeB);
}

TEST_F(TransferViewModelTest, SeveralRowsGoAtOnce)
{
    for (const char *name : {"a", "b", "c", "d", "e", "f"})
        Add(name);
    const QList<PVirtualNode> nodes = Model().Nodes();
    // "f" goes before the signal is connected: its node is stale in the batch below and its
    // removal is not counted.
    Model().DeleteNode(nodes[5]);
    int removals = 0;
    QObject::connect(&Model(), &QAbstractItemModel::rowsRemoved, [&removals] { ++removals; });
    // Runs of adjacent rows, out of order, one named twice and one already gone.
    Model().DeleteNodes({nodes[3], nodes[0], nodes[1], nodes[5], nodes[0]});
    EXPECT_EQ(Names(), (QStringList{Q("c"), Q("e")}));
    // The live nodes are rows 0, 1 and 3. Rows 0 and 1 form one run and row 3 another, which
    // leaves "c" and "e", with "e" moving from row 4 to row 1.
    EXPECT_EQ(removals, 2) << "one removal per run";
    EXPECT_EQ(Model().RowOf(nodes[4]), 1);
    EXPECT_TRUE(Model().ItemsByLocalFile(Q("/tmp/a")).isEmpty());
    EXPECT_EQ(Model().ItemsByLocalFile(Q("/tmp/e")).size(), 1);
}

TEST_F(TransferViewModelTest, RepaintsAreCoalesced)
{
    Add("a");
    Add("b");
    Add("c");
    int changed = 0;
    QObject::connect(&Model(), &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
    const PVirtualNode first = Model().NodeAt(0);
    const PVirtualNode last = Model().NodeAt(2);
    for (int i = 0; i < 50; ++i) {
        Model().RepaintNode(first);
        Model().RepaintNode(last);
    }
    // The loop made 100 requests without handling messages, so a delayed repaint had no chance to
    // run yet.
    EXPECT_EQ(changed, 0) << "nothing redrawn before the interval";
    EXPECT_TRUE(Model().RepaintPending());
    QElapsedTimer bound;
    bound.start();
    // Pumping lets the delayed repaint run; the ten seconds keep a missing one from hanging the
    // test. The loop ends after the pump that brings the first signal, so both rows must redraw
    // within that pump.
    while (changed == 0 && bound.elapsed() < 10000)
        TWorkerThread::PumpMessages(20);
    EXPECT_EQ(changed, 2) << "the marked rows redraw by themselves, once each";
    EXPECT_FALSE(Model().RepaintPending());

    // A gone row is not marked.
    Model().DeleteNode(first);
    Model().RepaintNode(first);
    EXPECT_FALSE(Model().RepaintPending());
}

TEST_F(TransferViewModelTest, SortingByTheShownTextChangesTheOrderOfService)
{
    TTaskInfo *b = Add("B.txt", "y");
    TTaskInfo *a = Add("a.txt", "x");
    TTaskInfo *c = Add("c.txt", "x");
    View.SelectRow(0, true); // B
    // By character code "B" (66) would come before "a" (97); ignoring case puts "a.txt" first and
    // moves the selected row from 0 to 1.
    View.HeaderClick(0);
    EXPECT_EQ(Names(), (QStringList{Q("a.txt"), Q("B.txt"), Q("c.txt")})) << "ASCII case ignored";
    EXPECT_EQ(View.SelectedItems(), QList<TTaskInfo *>{b}) << "the selection follows its row";
    // A second click on the same column turns the direction round.
    View.HeaderClick(0);
    EXPECT_EQ(View.SortDirection(), Qt::DescendingOrder);
    EXPECT_EQ(Names(), (QStringList{Q("c.txt"), Q("B.txt"), Q("a.txt")}));
    // A new column sorts ascending; equal texts keep their order.
    View.HeaderClick(tcServerAddress);
    EXPECT_EQ(View.SortDirection(), Qt::AscendingOrder);
    // Before this click the order was c, B, a with the hosts x, y, x. The two x rows keep c before
    // a, and B with y goes last.
    EXPECT_EQ(Names(), (QStringList{Q("c.txt"), Q("a.txt"), Q("B.txt")}));
    EXPECT_EQ(Model().ItemAt(0), c);
    EXPECT_EQ(Model().ItemAt(1), a);
}

TEST_F(TransferViewModelTest, MovingRows)
{
    for (const char *name : {"a", "b", "c", "d"})
        Add(name);
    Model().MoveRow(3, 0);
    EXPECT_EQ(Names(), (QStringList{Q("d"), Q("a"), Q("b"), Q("c")}));
    // The second argument is the gap to insert at, counted while the row is still in place: 4 is
    // the gap behind the last of four rows, and moving row 1 to gap 3 below leaves it at row 2.
    Model().MoveRow(0, 4);
    EXPECT_EQ(Names(), (QStringList{Q("a"), Q("b"), Q("c"), Q("d")}));
    Model().MoveRow(1, 3);
    EXPECT_EQ(Names(), (QStringList{Q("a"), Q("c"), Q("b"), Q("d")}));
    Model().MoveRow(1, 2); // already there
    Model().MoveRow(5, 0); // out of range
    EXPECT_EQ(Names(), (QStringList{Q("a"), Q("c"), Q("b"), Q("d")}));
}

TEST_F(TransferViewModelTest, ItemsAreFoundByTheirPathsAsLongAsTheyHaveARow)
{
    TTaskInfo *a = Add("same");
    TTaskInfo *b = Add("same");
    TTaskInfo *c = Add("other");
    c->RemoteURL = Q("/first");
    Model().NotePathsChanged(Model().NodeOf(c));
    const auto local = [this] { return Model().ItemsByLocalFile(Q("/tmp/same")).size(); };
    EXPECT_EQ(local(), 2);
    Model().MoveRow(0, 3);
    View.HeaderClick(0);
    EXPECT_EQ(local(), 2) << "the order of rows does not matter";
    // Two items share this path, so removing one row must drop that item alone from the lookup.
    Model().DeleteNode(Model().NodeOf(a));
    EXPECT_EQ(Model().ItemsByLocalFile(Q("/tmp/same")), QList<TTaskInfo *>{b});

    // A second leg names another remote path: the item is found under the new one only.
    c->RemoteURL = Q("/second");
    Model().NotePathsChanged(Model().NodeOf(c));
    EXPECT_TRUE(Model().ItemsByRemoteURL(Q("/first")).isEmpty());
    EXPECT_EQ(Model().ItemsByRemoteURL(Q("/second")), QList<TTaskInfo *>{c});

    // The items stay in the container, yet their paths must stop matching because they have no
    // row.
    Model().Clear();
    EXPECT_TRUE(Model().ItemsByLocalFile(Q("/tmp/same")).isEmpty());
    EXPECT_TRUE(Model().ItemsByRemoteURL(Q("/second")).isEmpty());
}

TEST_F(TransferViewModelTest, TheFirstColumnCannotBeHidden)
{
    for (const TTransferViewKind kind : {TTransferViewKind::Transfer, TTransferViewKind::Queue}) {
        TTransferView view(kind);
        // The menu has no parent, so the test owns it and must free it.
        std::unique_ptr<QMenu> menu(view.CreateHeaderMenu(nullptr));
        // The actions stand in column order, and the indexes used below rely on there being one
        // for each column.
        ASSERT_EQ(menu->actions().size(), view.ColumnCount());
        EXPECT_EQ(menu->actions()[0]->text(), Q("File name"));
        EXPECT_FALSE(menu->actions()[0]->isEnabled());
        EXPECT_TRUE(menu->actions()[1]->isEnabled());
        EXPECT_TRUE(menu->actions()[1]->isChecked());
        // Triggering the checked entry unchecks it and hides column 1 at once.
        menu->actions()[1]->trigger();
        EXPECT_FALSE(view.ColumnVisible(1));
        std::unique_ptr<QMenu> again(view.CreateHeaderMenu(nullptr));
        EXPECT_FALSE(again->actions()[1]->isChecked()) << "built anew with the current state";
        view.SetColumnVisible(0, false);
        EXPECT_TRUE(view.ColumnVisible(0)) << "not from a stored layout either";
    }
    EXPECT_EQ(TTransferView(TTransferViewKind::Queue).objectName(), Q("vtQueue"));
    EXPECT_EQ(View.objectName(), Q("vtTransfer"));
}

} // namespace
