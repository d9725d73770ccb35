// The batch bracket of the remote pane: it needs a connection, keeps one "Generating list" window,
// suspends the window's commands, locks the history only of a shown window, and a Cancel in the
// middle of a walk stops it without the walk touching the freed window.
#include "client/mainform/ovActionStateRefresher.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "platform/core/Exception.h"
#include "tests/client/panes/RemoteExplorerTesting.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace {

class TransferBatchTest : public RemoteExplorerTest
{
protected:
    void SetUp() override
    {
        RemoteExplorerTest::SetUp();
        GeneratingListCancelled = false;
        PreparingTransfer = false;
        g_UseMultiConnections = false;
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RemoteExplorerTest::TearDown();
    }
    /// A window whose pane is correctly connected: a live storage and a tree with its root.
    TRemoteExplorer &ConnectedPane()
    {
        MakeWindow();
        TRemoteExplorer &pane = Window->RemoteExplorer();
        Connect(AddSite(Q("Batch")));
        new QTreeWidgetItem(pane.Dirs(), {Q("/")});
        return pane;
    }
    /// Frees what deleteLater left, as the event loop would.
    static void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

TEST_F(TransferBatchTest, WithoutAConnectionNothingHappens)
{
    MakeWindow();
    GeneratingListCancelled = true;
    EXPECT_THROW(Window->RemoteExplorer().PrepareToTransferStart(), EAbort);
    EXPECT_THROW(TTransferBatch batch(Window->RemoteExplorer()), EAbort);
    EXPECT_FALSE(PreparingTransfer);
    EXPECT_TRUE(GeneratingListCancelled);
    EXPECT_TRUE(GeneratingListWindow.isNull());
    EXPECT_FALSE(Window->ActionStates().Suspended());
}

TEST_F(TransferBatchTest, TwoStartsMakeOneWindowAndOneEndFreesIt)
{
    TRemoteExplorer &pane = ConnectedPane();
    GeneratingListCancelled = true;
    pane.PrepareToTransferStart();
    EXPECT_TRUE(PreparingTransfer);
    EXPECT_FALSE(GeneratingListCancelled);
    const QPointer<TfrmDirDownSplash> window = GeneratingListWindow;
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    pane.PrepareToTransferStart();
    EXPECT_EQ(GeneratingListWindow, window);
    pane.PrepareToTransferEnd();
    EXPECT_FALSE(PreparingTransfer);
    EXPECT_TRUE(GeneratingListWindow.isNull());
    RunDeferredDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(Window->ActionStates().Suspended());
}

TEST_F(TransferBatchTest, CommandsAreSuspendedAndHistoryLockedOnlyWhileShown)
{
    const struct
    {
        bool Shown;
    } cases[] = {{false}, {true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Shown);
        Window.reset();
        TRemoteExplorer &pane = ConnectedPane();
        if (c.Shown)
            ShowWindow();
        QAction *start = Window->findChild<QAction *>(Q("aStartRecord"));
        {
            TTransferBatch batch(pane);
            TTransferBatch second(pane);
            EXPECT_EQ(pane.Navigator().Locked(), c.Shown);
            // A suspended command neither runs nor has its state worked out again.
            start->trigger();
            EXPECT_FALSE(Window->RecordingStarted());
            start->setEnabled(false);
            Window->ActionStates().Refresh();
            EXPECT_FALSE(start->isEnabled());
        }
        EXPECT_FALSE(pane.Navigator().Locked());
        EXPECT_FALSE(PreparingTransfer);
        Window->ActionStates().Refresh();
        EXPECT_TRUE(start->isEnabled());
        start->trigger();
        EXPECT_TRUE(Window->RecordingStarted());
        Window->RecordingScript()->clear();
        Window->SetRecordingStarted(false);
    }
}

// The walk counts through the guarded reference only; the window's Cancel, pressed while the walk
// lets messages run, frees the window in the middle of it (at once here, as the event loop would
// later), and the walk stops at the flag. Under the address sanitizer a touch of the freed window
// would fail the test.
TEST_F(TransferBatchTest, CancelDuringAWalkStopsIt)
{
    TRemoteExplorer &pane = ConnectedPane();
    ShowWindow();
    int steps = 0;
    QPointer<TfrmDirDownSplash> window;
    {
        TTransferBatch batch(pane);
        window = GeneratingListWindow;
        ASSERT_FALSE(window.isNull());
        window->show();
        QElapsedTimer bound;
        bound.start();
        for (; !GeneratingListCancelled && bound.elapsed() < 10000; ++steps) {
            if (steps == 3)
                QMetaObject::invokeMethod(window->btnCancel, &QPushButton::click, Qt::QueuedConnection);
            // Counting lets pending messages run now and then: the Cancel arrives here.
            GeneratingListIncFolders();
            RunDeferredDeletes();
            GeneratingListIncFiles();
        }
        RunDeferredDeletes();
        EXPECT_TRUE(window.isNull());
        EXPECT_FALSE(PreparingTransfer);
        GeneratingListIncFiles();
    }
    EXPECT_GE(steps, 4);
    EXPECT_TRUE(GeneratingListCancelled);
    EXPECT_FALSE(pane.Navigator().Locked());
}
