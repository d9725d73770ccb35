// The commands of the transfer list and the queue on a window without servers: the context-menu
// rules, cancel, resubmit, delete (a running item stays, a cancelled one waits for its worker),
// the four moves, the queue's delete and clear, and the transfer type actions.
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferCommands.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/transfers/ovTransferItemKeeper.h"
#include "engine/transfers/ovTransferMenuRules.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/TestText.h"

#include <QAction>

namespace {

// Stands for a worker: the keeper only tells workers apart, it never touches one.
TCustomRemoteFileStorageThread *FakeWorker(quintptr AValue)
{
    // The number only has to differ between workers that exist at the same time. The pointer leads
    // to no object, so it must not reach code that dereferences it.
    return reinterpret_cast<TCustomRemoteFileStorageThread *>(AValue);
}

// The tests put items in chosen states straight into the container and the view, call a command
// and read back states, order and totals. No transfer runs, so each state change seen comes from
// the command itself.
class TransferCommandsTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // The pools are process-wide, so leftovers go first. The new FTP pool then has one token,
        // and taking it leaves 0 for the passes that the commands start.
        TransferTokenPools().Reset();
        // The passes the commands run start nothing: the FTP family has no free token.
        TransferTokenPools().Create(TTokenFamily::tfFTP, 1);
        TransferTokenPools().TryAcquire(TTokenFamily::tfFTP);
        TransferTotals() = {};
        MakeWindow();
    }
    void TearDown() override
    {
        // The window ends before the pools are reset, so nothing of it is left that could still
        // use a token.
        MainFormTest::TearDown();
        TransferTokenPools().Reset();
    }

    /// Rows named by their states, in that order, in the transfer list (or the queue).
    QList<TTaskInfo *> AddRows(const char *AStates, bool AQueue = false)
    {
        // "OQK" gives three rows in these states, with the files /tmp/a, /tmp/b and /tmp/c and the
        // sizes 100, 200 and 300. The files are not created. Letters and sizes start again with
        // each call, because both come from the length of this local list.
        QList<TTaskInfo *> items;
        for (const char *state = AStates; *state; ++state) {
            TTaskInfo *item = (AQueue ? Window->Transfers().QueueContainer() : Window->Transfers().TaskContainer())
                                  ->TaskInfoItems()
                                  .Add();
            item->SetTaskState(*state == '!' ? TTaskInfo::tsFailed : quint8(*state));
            item->LocalFile = QStringLiteral("/tmp/%1").arg(QChar(char16_t(u'a' + items.size())));
            item->SetFilesize(100 * (items.size() + 1));
            (AQueue ? Window->Transfers().QueueView() : Window->Transfers().TransferView())->Model().AddNode(item);
            // Appended last: the name and the size above are worked out from the number of items
            // made before this one.
            items.append(item);
        }
        return items;
    }
    void Select(std::initializer_list<int> ARows, bool AQueue = false)
    {
        TTransferView *view = AQueue ? Window->Transfers().QueueView() : Window->Transfers().TransferView();
        view->clearSelection();
        for (int row : ARows)
            view->SelectRow(row, true);
    }
    QString Names() const
    {
        // Column 0 shows the file name without its folder, so the rows made by AddRows read as one
        // letter each and their order as a word such as "abcd".
        QString names;
        for (int row = 0; row < Window->Transfers().TransferView()->Model().NodeCount(); ++row)
            names += Window->Transfers().TransferView()->Model().CellText(row, 0);
        return names;
    }
    QList<int> Selected() const { return Window->Transfers().TransferView()->SelectedRows(); }
    TTransferCommands &Commands() const { return Window->TransferCommands(); }
    bool Enabled(const char *AName) const { return Window->findChild<QAction *>(QLatin1String(AName))->isEnabled(); }
};

TEST(TransferMenuRulesTest, TheFirstSelectedItemDecides)
{
    // For a pending item the moves depend on the place: row 1 of 3 may go both ways, a selection
    // with row 0 not up, one with the last row not down. The states Q, L and M allow cancelling
    // and moving down, but neither deleting nor moving up, even from the middle.
    const struct
    {
        QList<int> Selected;
        quint8 First;
        int Rows;
        TTransferMenuStates Expected; // delete, cancel, resubmit, top/up, down/bottom
    } cases[] = {
        {{}, 'K', 3, {false, false, false, false, false}},
        {{1}, 'K', 3, {true, true, false, true, true}},
        {{0}, 'K', 3, {true, true, false, false, true}},
        {{1, 2}, 'K', 3, {true, true, false, true, false}},
        {{1}, 'Q', 3, {false, true, false, false, true}},
        {{1}, 'L', 3, {false, true, false, false, true}},
        {{1}, 'M', 3, {false, true, false, false, true}},
        {{1}, 'O', 3, {true, false, false, true, true}},
        {{1}, 12, 3, {true, false, true, true, true}},
        {{1}, 'J', 3, {true, false, true, true, true}},
        {{1}, 'P', 3, {true, false, false, true, true}},
    };
    for (const auto &c : cases) {
        // The state is cast to a number because a quint8 would be printed as a character, which is
        // unreadable for the value 12.
        SCOPED_TRACE(testing::Message() << int(c.First) << " rows " << c.Selected.size());
        EXPECT_EQ(TransferMenuStates(c.Selected, c.First, c.Rows), c.Expected);
    }
}

TEST_F(TransferCommandsTest, TheContextMenuFollowsTheFirstSelectedItem)
{
    AddRows("OQK");
    // Row 0 is selected, which rules out moving up, and the last selected row is 1 of 0 to 2,
    // which leaves room to move down. Deleting is allowed because the first item is done, although
    // the second is running.
    Select({0, 1});
    Commands().UpdateTransferMenu();
    EXPECT_TRUE(Enabled("aDeleteTransfer"));
    EXPECT_FALSE(Enabled("aCancelTransfer")) << "a done item first";
    EXPECT_FALSE(Enabled("aMoveUp"));
    EXPECT_TRUE(Enabled("aMoveBottom"));
    Select({1});
    Commands().UpdateTransferMenu();
    EXPECT_FALSE(Enabled("aDeleteTransfer"));
    EXPECT_TRUE(Enabled("aCancelTransfer"));
    EXPECT_FALSE(Enabled("aMoveTop")) << "a running item does not move up";
}

TEST_F(TransferCommandsTest, CancelLeavesFinishedItemsAndCorrectsTheTotals)
{
    const QList<TTaskInfo *> items = AddRows("KQO!K");
    // The sizes are 100 to 500. Of the four selected items only the first two can still be
    // cancelled, so the count goes from 5 to 3.
    TransferTotals() = {5, 250, 0};
    Window->Transfers().SetTransferStarted(true);
    Select({0, 1, 2, 3});
    Window->TransferCommands().CancelTransfers(true);
    EXPECT_EQ(items[0]->TaskState(), TTaskInfo::tsCancelled);
    EXPECT_EQ(items[1]->TaskState(), TTaskInfo::tsCancelled);
    EXPECT_EQ(items[2]->TaskState(), TTaskInfo::tsCompleted);
    EXPECT_EQ(items[3]->TaskState(), TTaskInfo::tsFailed);
    EXPECT_EQ(items[4]->TaskState(), TTaskInfo::tsPending);
    EXPECT_EQ(TransferTotals().TransferTotalCount, 3);
    EXPECT_EQ(TransferTotals().TransferTotalBytes, 0) << "100 + 200 taken from 250: never below 0";
    // The flag goes down although the last item is still pending: cancelling a selection also ends
    // the started state.
    EXPECT_FALSE(Window->Transfers().TransferStarted());

    TransferTotals() = {5, 250, 0};
    // The selection still covers rows 0 to 3, yet the item in row 4 is cancelled, so false means
    // the whole list. Only that one item changes, but the count goes from 5 to 0: the totals are
    // cleared and not reduced item by item.
    Window->TransferCommands().CancelTransfers(false);
    EXPECT_EQ(items[4]->TaskState(), TTaskInfo::tsCancelled);
    EXPECT_EQ(TransferTotals().TransferTotalCount, 0);
    EXPECT_EQ(TransferTotals().TransferTotalBytes, 0);
}

TEST_F(TransferCommandsTest, ResubmitNeverGivesAnItemASecondWorker)
{
    const QList<TTaskInfo *> items = AddRows("!JJKQ");
    items[0]->SetRetry(4);
    // Items 1 and 2 have the same state, so the worker registered here is the only thing that can
    // make the command treat them differently.
    Window->Transfers().Items().WorkerTook(FakeWorker(0x100), items[2]); // cancelled, its worker not ended yet
    Select({0, 1, 2, 3, 4});
    Commands().ResubmitTransfers();
    EXPECT_EQ(items[0]->TaskState(), TTaskInfo::tsPending);
    EXPECT_EQ(items[0]->Retry(), 0);
    EXPECT_EQ(items[1]->TaskState(), TTaskInfo::tsPending);
    EXPECT_EQ(items[2]->TaskState(), TTaskInfo::tsCancelled);
    EXPECT_EQ(items[4]->TaskState(), TTaskInfo::tsDownloading);
    EXPECT_EQ(TransferTotals().TransferTotalCount, 2) << "the pending item is not counted again";
    // The failed item of 100 bytes and the free cancelled one of 200 are counted. The held,
    // pending and running items add nothing.
    EXPECT_EQ(TransferTotals().TransferTotalBytes, 100 + 200);
    Window->Transfers().Items().WorkerReleased(FakeWorker(0x100), nullptr);
}

// With automatic resume off, a download resubmitted over the bytes of its earlier run (its part
// file) asks the overwrite/resume question first; an item without such bytes, or with automatic
// resume on, goes at once.
TEST_F(TransferCommandsTest, ResubmitAsksAboutTheBytesOfTheEarlierRun)
{
    const struct
    {
        const char *Name;
        bool AutoResume;
        TModalResult Answer; // mrNone: no question
        bool Pending;
        bool Resumes;
    } cases[] = {
        {"resume", false, crResume, true, true},
        {"overwrite", false, crOverwrite, true, false},
        {"skip", false, crSkip, false, false},
        {"cancel", false, mrCancel, false, false},
        {"automatic resume", true, mrNone, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new window for each case starts with an empty list, so rows 0 and 1 are the two items
        // added below.
        MakeWindow();
        g_AutoResume = c.AutoResume;
        const QList<TTaskInfo *> items = AddRows("!!");
        items[0]->LocalFile = Folder.filePath(Q("part.bin"));
        items[0]->ResumeTransfer = !c.Resumes; // the answer decides, whatever the item held
        items[1]->LocalFile = Folder.filePath(Q("none.bin"));
        ASSERT_TRUE(WriteLocal(items[0]->LocalFile + Q(".part"), "0123456789"));
        if (c.Answer != mrNone)
            Dialogs.Expect(Q("ConflictDialog"), c.Answer, items[0]->LocalFile);
        // The record of questions grows over the cases, so only the difference from this point is
        // compared: 1 where an answer is given, otherwise 0.
        const int askedBefore = Dialogs.Asked.size();
        Select({0, 1});
        Commands().ResubmitTransfers();
        EXPECT_EQ(Dialogs.Asked.size(), askedBefore + (c.Answer != mrNone ? 1 : 0));
        EXPECT_EQ(items[0]->TaskState(), c.Pending ? TTaskInfo::tsPending : TTaskInfo::tsFailed);
        if (c.Pending && !c.AutoResume) {
            EXPECT_EQ(items[0]->ResumeTransfer, c.Resumes);
        }
        // Skip and Cancel differ in the second item: after Skip the command goes on and resubmits
        // it, after Cancel it stops and the item stays failed.
        EXPECT_EQ(items[1]->TaskState(), c.Answer == mrCancel ? TTaskInfo::tsFailed : TTaskInfo::tsPending)
            << "no bytes there: no question; after Cancel nothing more";
    }
}

TEST_F(TransferCommandsTest, DeleteKeepsRunningItemsAndFreesOthersOnceNoWorkerHoldsThem)
{
    // The rows are a to d, and a, b and c get selected. The running a stays with a message, the
    // done b is freed, and the cancelled c loses its row but not its item, because a worker still
    // holds it.
    const QList<TTaskInfo *> items = AddRows("QOJK");
    Window->Transfers().Items().WorkerTook(FakeWorker(0x200), items[2]);
    Select({0, 1, 2});
    Dialogs.Expect(Q("TaskDialog"), mrCancel, Q("Delete selected transfer(s)?"));
    Commands().DeleteTransfers();
    EXPECT_EQ(Names(), Q("abcd")) << "not confirmed";

    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("Delete selected transfer(s)?"));
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Cancel active task first."));
    Commands().DeleteTransfers();
    EXPECT_EQ(Names(), Q("ad"));
    TTaskInfoItems &container = Window->Transfers().TaskContainer()->TaskInfoItems();
    // The view shows two rows while the container has three items: a, c and d.
    ASSERT_EQ(container.Count(), 3) << "the done item is freed";
    EXPECT_EQ(container.Items(1), items[2]) << "the cancelled one waits for its worker";
    EXPECT_TRUE(Window->Transfers().Items().FreeScheduled(items[2]));
    // The release is what frees the item that was waiting, so items[2] must not be used after this
    // line.
    Window->Transfers().Items().WorkerReleased(FakeWorker(0x200), nullptr);
    EXPECT_EQ(container.Count(), 2);
    EXPECT_EQ(container.Items(0), items[0]);
    EXPECT_EQ(container.Items(1), items[3]);
}

TEST_F(TransferCommandsTest, TheFourMoves)
{
    // Moving b and d to the top takes them one after the other: "bacde", then "dbace", so their
    // order is reversed; at the bottom it is kept. Moving up from the first row still lets row 1
    // pass it, whereas moving down with the last row selected moves nothing, not even row 1.
    const struct
    {
        const char *Name;
        void (TTransferCommands::*Move)();
        std::initializer_list<int> Select;
        const char *After;
        QList<int> Selected;
    } cases[] = {
        {"top", &TTransferCommands::MoveTop, {1, 3}, "dbace", {}},
        {"up", &TTransferCommands::MoveUp, {1, 3}, "badce", {0, 2}},
        {"up from the first", &TTransferCommands::MoveUp, {0, 1}, "bacde", {0, 1}},
        {"down", &TTransferCommands::MoveDown, {1, 3}, "acbed", {2, 4}},
        {"down at the last", &TTransferCommands::MoveDown, {1, 4}, "abcde", {1, 4}},
        {"bottom", &TTransferCommands::MoveBottom, {1, 3}, "acebd", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the rows are cleared; the items of earlier cases stay in the container. That does
        // no harm here, since Names and the moves are judged by the rows.
        Window->Transfers().TransferView()->Model().Clear();
        AddRows("KKKKK");
        Select(c.Select);
        (Commands().*c.Move)();
        EXPECT_EQ(Names(), Q(c.After));
        EXPECT_EQ(Selected(), c.Selected);
    }
}

TEST_F(TransferCommandsTest, QueueDeleteAndClear)
{
    const QList<TTaskInfo *> items = AddRows("KKK", true);
    int saved = 0;
    Commands().OnQueueChanged = [&saved] { ++saved; };
    Select({1}, true);
    Dialogs.Expect(Q("MessageDlg"), mrNo, Q("delete all selected items in queue"));
    Commands().DeleteQueueItems();
    EXPECT_EQ(Window->Transfers().QueueView()->Model().NodeCount(), 3);
    Dialogs.Expect(Q("MessageDlg"), mrYes, Q("delete all selected items in queue"));
    Commands().DeleteQueueItems();
    EXPECT_EQ(Window->Transfers().QueueView()->Model().NodeCount(), 2);
    EXPECT_EQ(Window->Transfers().QueueContainer()->TaskInfoItems().Count(), 2);
    // The refused deletion before this one must not have reported a change, or the count would be
    // 2.
    EXPECT_EQ(saved, 1);

    // Clearing has to work without a selection, unlike the deletion above.
    Window->Transfers().QueueView()->clearSelection();
    Dialogs.Expect(Q("MessageDlg"), mrYes, Q("delete all items in queue"));
    Commands().ClearQueue();
    EXPECT_EQ(Window->Transfers().QueueView()->Model().NodeCount(), 0);
    EXPECT_EQ(Window->Transfers().QueueContainer()->TaskInfoItems().Count(), 0);
    EXPECT_EQ(saved, 2);
}

TEST_F(TransferCommandsTest, TransferTypeActions)
{
    const auto action = [this](const char *AName) { return Window->findChild<QAction *>(QLatin1String(AName)); };
    // Each trigger has to set the mode and move the check mark, so the actions that were not
    // chosen are looked at too.
    action("aASCII")->trigger();
    EXPECT_EQ(g_TransferMode, 2);
    EXPECT_TRUE(action("aASCII")->isChecked());
    EXPECT_FALSE(action("aBinary")->isChecked());
    EXPECT_FALSE(action("aAutoMode")->isChecked());
    action("aBinary")->trigger();
    EXPECT_EQ(g_TransferMode, 1);
    EXPECT_TRUE(action("aBinary")->isChecked());
    EXPECT_FALSE(action("aASCII")->isChecked());
}

TEST_F(TransferCommandsTest, NewLimitsAfterThePreferencesWhileNothingRuns)
{
    g_MaxThreadsCount = 4;
    // SetUp left an FTP pool behind with its only token taken. Applying the limits drops it, and
    // with no items in the list none takes its place.
    TMainFormHooks().Run(TMainFormStep::ApplyTransferLimits, *Window);
    EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfFTP), nullptr) << "an empty list makes no pools";
    // One cancelled item is enough for pools to be made: the list must not be empty, but nothing
    // in it has to be waiting.
    AddRows("J");
    TMainFormHooks().Run(TMainFormStep::ApplyTransferLimits, *Window);
    ASSERT_NE(TransferTokenPools().Pool(TTokenFamily::tfFTP), nullptr);
    // All 4 tokens are free, so the one taken in SetUp is not carried over into the new pool. The
    // SFTP pool gets 3 under the same setting, so the families do not simply share one number.
    EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfFTP)->Available(), 4);
    EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfSFTP)->Maximum(), 3);
    TMainFormHooks().Run(TMainFormStep::ResetTransferSemaphores, *Window);
    EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfFTP), nullptr);
}

} // namespace
