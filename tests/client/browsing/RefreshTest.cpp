// The merge refresh, full reloads, folders that transfers changed, tab switches and the home folder.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/browsing/ovChangedDirectories.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferMessages.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "platform/messaging/Message.h"
#include "tests/fixtures/AnyFtpServer.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

class RefreshTest : public BrowsingTest
{
protected:
    void SetUp() override
    {
        BrowsingTest::SetUp();
        ASSERT_TRUE(Server.Start()) << Server.Diagnostics();
        Root = QFileInfo(Server.FilePath(Q("x"))).path();
        ASSERT_TRUE(PrepareTree(Root));
        MakeConnectWindow();
        Site = AddSite(Q("pyftpdlib"), Server.Port(), Server.User(), Server.Password());
        ASSERT_TRUE(Connect(Site)) << Log().toStdString();
    }
    void TearDown() override
    {
        QWriteLocker lock(&ChangedDirectoriesLock());
        ChangedDirectories().clear();
        lock.unlock();
        BrowsingTest::TearDown();
    }

    static bool Marked(const QString &AKey)
    {
        QReadLocker lock(&ChangedDirectoriesLock());
        return ChangedDirectories().contains(AKey);
    }

    /// A press and release of the mouse on tab AIndex.
    void ClickTab(int AIndex)
    {
        QTabBar *bar = Pane().PageControl()->tabBar();
        const QPointF at = bar->tabRect(AIndex).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &event);
        }
    }

    TAnyServer Server{{"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None}};
    QString Root;
    TRemoteServerInfo *Site = nullptr;
};

TEST_F(RefreshTest, TheSimpleLogNamesTheFolderOfEveryListing)
{
    // The first listing after the login starts from no folder: the line names the one the server gave.
    const QStringList lines = LinesStarting(Q("S Getting directory listing for "));
    ASSERT_FALSE(lines.isEmpty()) << Log().toStdString();
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(Q("S Getting directory listing for /"))) << line.toStdString();
}

TEST_F(RefreshTest, MergeRefreshKeepsNodesAndEntriesThatStay)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    QTreeWidgetItem *folder = Selected();
    QTreeWidgetItem *kept = FindTreeNode(folder, Q("d"));
    ASSERT_NE(kept, nullptr);
    const TCustomRemoteFileListItem *keptEntry = TRemoteDirTree::ItemOf(kept);

    ASSERT_TRUE(WriteText(Root + Q("/a/b/new.txt")));
    ASSERT_TRUE(QFile::remove(Root + Q("/a/b/c.txt")));
    ASSERT_TRUE(QDir().mkpath(Root + Q("/a/b/newdir")));
    window.findChild<QAction *>(Q("actRemoteExplorerRefresh"))->trigger();

    EXPECT_EQ(Selected(), folder);
    EXPECT_EQ(FindTreeNode(folder, Q("d")), kept);
    EXPECT_EQ(TRemoteDirTree::ItemOf(kept), keptEntry);
    EXPECT_NE(FindTreeNode(folder, Q("newdir")), nullptr);
    EXPECT_EQ(RowNames(), QStringList({Q("d"), Q("new.txt"), Q("newdir")}));
    EXPECT_EQ(TRemoteDirTree::ItemOf(folder)->SubItems()->Count(), 3);
    EXPECT_EQ(Pane().FileStorage()->HostDirName(), Q("/a/b"));

    // The shown folder vanishes: its parent's refresh shows the parent.
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b/d")));
    ASSERT_TRUE(QDir(Root + Q("/a/b/d")).removeRecursively());
    RefreshSmart(window, folder);
    EXPECT_EQ(Selected(), folder);
    EXPECT_EQ(FindTreeNode(folder, Q("d")), nullptr);
    EXPECT_EQ(RowNames(), QStringList({Q("new.txt"), Q("newdir")}));
    EXPECT_EQ(Pane().PathText(), Q("/a/b"));

    // The full reload lists the node afresh.
    ASSERT_TRUE(WriteText(Root + Q("/a/b/later.txt")));
    RefreshNode(window, folder);
    EXPECT_EQ(Selected(), folder);
    EXPECT_EQ(RowNames(), QStringList({Q("later.txt"), Q("new.txt"), Q("newdir")}));
}

TEST_F(RefreshTest, AReloadOfTheShownFolderLeavesNoRowOnItsFormerEntries)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    const QStringList shown = RowNames();
    ASSERT_EQ(shown, QStringList({Q("c.txt"), Q("d")}));
    TCustomRemoteFileStorage *storage = Pane().FileStorage();
    TCustomRemoteFileListItem *folder = TRemoteDirTree::ItemOf(Selected());
    storage->SetHostDirName(Q("/a/b"));
    ASSERT_TRUE(RequestDirectoryContent(window, storage));
    ASSERT_TRUE(LoadRequestedDirectoryContent(window, storage, folder));
    // The load replaced the folder's entries: a row on a former one would be read by the next paint.
    for (const TRemoteFileRow &row : Pane().ActivePage()->FileRows()->Rows())
        EXPECT_GE(folder->SubItems()->IndexOf(row.Entry), 0) << row.Caption.toStdString();
    // Nor a child node, which reads its name from its entry when painted.
    for (int i = 0; i < Selected()->childCount(); ++i)
        EXPECT_GE(folder->SubItems()->IndexOf(TRemoteDirTree::ItemOf(Selected()->child(i))), 0) << i;
    RefreshFiles(window, Selected(), false);
    EXPECT_EQ(RowNames(), shown);

    // A full reload shows the new listing; one whose request fails keeps the shown list.
    ASSERT_TRUE(WriteText(Root + Q("/a/b/new.txt")));
    RefreshFiles(window, Selected(), true);
    EXPECT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d"), Q("new.txt")}));
    ASSERT_TRUE(QDir(Root + Q("/a/b")).removeRecursively());
    RefreshFiles(window, Selected(), true);
    EXPECT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d"), Q("new.txt")}));
}

TEST_F(RefreshTest, AMergeRefreshLeavesNoRowOnTheEntriesItFrees)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    ASSERT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d")}));
    QTreeWidgetItem *folder = Selected();
    const TRemoteFileListModel::TRows rows = Pane().ActivePage()->FileRows()->Rows();
    Pane().Files()->selectRow(rows[0].Caption == Q("c.txt") ? 0 : 1);
    ASSERT_TRUE(QDir(Root + Q("/a/b/d")).removeRecursively());
    // Removing the gone folder's node runs handlers while the merge is under way: a row left on
    // the folder's freed entry would be read by them.
    int strayRows = -1;
    const QMetaObject::Connection watch = QObject::connect(
        Pane().Dirs()->model(), &QAbstractItemModel::rowsAboutToBeRemoved, [&] {
            strayRows = 0;
            for (const TRemoteFileRow &row : Pane().ActivePage()->FileRows()->Rows())
                strayRows += TRemoteDirTree::ItemOf(folder)->SubItems()->IndexOf(row.Entry) < 0;
        });
    RefreshSmart(window, folder);
    QObject::disconnect(watch);
    EXPECT_EQ(strayRows, 0);
    EXPECT_EQ(RowNames(), QStringList({Q("c.txt")}));
    const QModelIndexList selected = Pane().Files()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(rows[size_t(selected[0].row())].Caption, Q("c.txt"));
}

TEST_F(RefreshTest, MarkedFolderLoadsAgainOnTheNextVisit)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    ASSERT_TRUE(GotoDirectory(window, Q("/ab")));
    ASSERT_TRUE(WriteText(Root + Q("/a/b/unmarked.txt")));
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    // The cache is shown: nothing told the pane.
    EXPECT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d")}));

    ASSERT_TRUE(GotoDirectory(window, Q("/ab")));
    AddChangedDirectory(Q("127.0.0.1/a/b/"));
    AddChangedDirectory(Q("127.0.0.1/ab/"));
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    EXPECT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d"), Q("unmarked.txt")}));
    EXPECT_FALSE(Marked(Q("127.0.0.1/a/b/")));
    // Listing /a/b leaves the mark of /ab, which only starts alike.
    EXPECT_TRUE(Marked(Q("127.0.0.1/ab/")));
}

TEST_F(RefreshTest, AWorkerEndingDuringARemoteOperationRefreshesAfterIt)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    ASSERT_TRUE(WriteText(Root + Q("/a/b/uploaded.txt")));
    AddChangedDirectory(Q("127.0.0.1/a/b/"));
    // A node that the running operation (here: the held action lock) works with.
    const QPersistentModelIndex inner(Pane().Dirs()->indexFromItem(FindTreeNode(Selected(), Q("d"))));
    ASSERT_TRUE(inner.isValid());
    window.DisableActions();
    window.Transfers().Messages().Handle(TMessage(WM_TRANSFER_THREAD_FINISHED));
    EXPECT_TRUE(inner.isValid());
    EXPECT_TRUE(Marked(Q("127.0.0.1/a/b/")));
    EXPECT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d")}));
    window.EnableActions();
    // Once the operation has ended the folder gets its refresh.
    const QStringList refreshed{Q("c.txt"), Q("d"), Q("uploaded.txt")};
    const QDeadlineTimer bound(60000);
    while (RowNames() != refreshed && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(RowNames(), refreshed);
}

TEST_F(RefreshTest, AGoToWhoseNodeARefreshDropsOnTheWayStillArrives)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    AddChangedDirectory(Q("127.0.0.1/a/b/"));
    // A worker ends as the walk's batch ends: its refresh of the shown folder drops the child
    // node that the walk has just reached.
    bool batchSeen = false;
    QTimer workerEnd;
    QObject::connect(&workerEnd, &QTimer::timeout, [&] {
        if (PreparingTransfer) {
            batchSeen = true;
        } else if (batchSeen) {
            workerEnd.stop();
            window.Transfers().Messages().Handle(TMessage(WM_TRANSFER_THREAD_FINISHED));
        }
    });
    workerEnd.start(0);
    EXPECT_TRUE(GotoDirectory(window, Q("/a/b/d")));
    EXPECT_FALSE(workerEnd.isActive());
    EXPECT_EQ(SelectedPath(), Q("/a/b/d"));
    EXPECT_EQ(Pane().PathText(), Q("/a/b/d"));
}

TEST_F(RefreshTest, TabSwitchMergesAMarkedFolderAndIsBlockedWhileConnecting)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    ASSERT_TRUE(Connect(AddSite(Q("second"), Server.Port(), Server.User(), Server.Password())));
    ASSERT_EQ(Pane().PageControl()->currentIndex(), 2);

    ASSERT_TRUE(WriteText(Root + Q("/a/b/uploaded.txt")));
    AddChangedDirectory(Q("127.0.0.1/a/b/"));
    ClickTab(1);
    ASSERT_EQ(Pane().PageControl()->currentIndex(), 1);
    EXPECT_EQ(SelectedPath(), Q("/a/b"));
    EXPECT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d"), Q("uploaded.txt")}));

    // A connect running anywhere keeps the tab.
    window.DisconnectTimer()->setProperty("Tag", 2006);
    ClickTab(2);
    EXPECT_EQ(Pane().PageControl()->currentIndex(), 1);
    window.DisconnectTimer()->setProperty("Tag", 0);
    ClickTab(2);
    EXPECT_EQ(Pane().PageControl()->currentIndex(), 2);
}

TEST_F(RefreshTest, SetAsHomeDirectorySavesTheSite)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    ASSERT_EQ(Pane().ServerInfo(), Site);
    window.ActionStates().Refresh();
    window.findChild<QAction *>(Q("aSetDirDefault"))->trigger();
    EXPECT_EQ(Site->HostDirName, Q("/a/b"));
    const std::unique_ptr<TRemoteServerInfo> saved = FindServerByIDInFiles(Site->ServerID);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->HostDirName, Q("/a/b"));
}

TEST_F(RefreshTest, FindOrLoadNodeByPathRefreshesWhereAPartIsMissing)
{
    TfrmFTPTrakonMain &window = *Window;
    EXPECT_EQ(FindOrLoadNodeByPath(window, Q("/")), Pane().Dirs()->topLevelItem(0));
    ASSERT_TRUE(QDir().mkpath(Root + Q("/fresh/inner")));
    QTreeWidgetItem *fresh = FindOrLoadNodeByPath(window, Q("/fresh"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->text(0), Q("fresh"));
    EXPECT_EQ(FindOrLoadNodeByPath(window, Q("/nothing/here")), nullptr);
    std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(window, Q("/a"));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->SubItems()->Count(), 1);
}

} // namespace
