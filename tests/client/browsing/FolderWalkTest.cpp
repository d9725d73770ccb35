// "Read all directories" on a tree with links that lead back up, and its Cancel.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/transfers/ovTransferBatch.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "dialogs/transfers/ovDirDownSplash.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace {

// Loaded() turns the pane's tree into a sorted list of the folders read so far, so a test can
// compare the reach of a walk with the prepared tree. The walk starts from the menu action, from a
// direct call, or from the option that runs it on connecting. It returns only when it is done, so
// the checks follow without waiting. Selection, window state and the global walk flags are checked
// afterwards, because the walk has to leave the pane usable.
class FolderWalkTest : public BrowsingVsftpdTest
{
protected:
    /// The paths of the tree's nodes whose folders are loaded.
    QStringList Loaded()
    {
        QStringList paths;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *ANode) {
            if (TRemoteDirTree::ItemOf(ANode)->Active())
                paths << GotoPathOf(ANode);
            for (int i = 0; i < ANode->childCount(); ++i)
                walk(ANode->child(i));
        };
        walk(Pane().Dirs()->topLevelItem(0));
        paths.sort();
        return paths;
    }
};

TEST_F(FolderWalkTest, ReadsEveryFolderButNeverEntersLinks)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/ab")));
    window.findChild<QAction *>(Q("aReadFullContent"))->trigger();

    // QString sorts by code unit: capitals come before small letters and "Ü" after both. /loop is
    // read, but /loop/self, /loop/up and /tob are missing from the list.
    EXPECT_EQ(Loaded(), QStringList({Q("/"), Q("/Case"), Q("/a"), Q("/a/b"), Q("/a/b/d"), Q("/ab"), Q("/case"),
                                     Q("/loop"), Q("/with blank"), Q("/Ünïcødé")}))
        << Log().toStdString();
    // The links to folders have nodes that load when opened.
    QTreeWidgetItem *self = FindTreeNode(FindTreeNode(Pane().Dirs()->topLevelItem(0), Q("loop")), Q("self"));
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(TRemoteDirTree::ItemOf(self)->IsLink());
    EXPECT_EQ(SelectedPath(), Q("/ab"));
    EXPECT_FALSE(PreparingTransfer);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(GeneratingListWindow, nullptr);

    Pane().Dirs()->setCurrentItem(self);
    EXPECT_TRUE(TRemoteDirTree::ItemOf(self)->Active());
    EXPECT_EQ(RowNames(), QStringList({Q("h.txt"), Q("self"), Q("up")}));
}

TEST_F(FolderWalkTest, CancelStopsEveryLevelAndRestoresTheSelection)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/ab")));
    bool cancelEnabled = false;
    QTimer watch;
    // ReadAllDirectories blocks this test, so Cancel can only be pressed from a timer that fires
    // while the walk handles events.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (GeneratingListWindow && GeneratingListWindow->Folders() >= 3) {
            cancelEnabled = GeneratingListWindow->isVisible() && GeneratingListWindow->btnCancel->isEnabled();
            GeneratingListWindow->btnCancel->click();
        }
    });
    watch.start(0);
    ReadAllDirectories(window);
    watch.stop();

    EXPECT_TRUE(cancelEnabled);
    EXPECT_TRUE(GeneratingListCancelled);
    // Only the folders visited before the Cancel were listed (those of the home listing aside).
    EXPECT_LT(Loaded().size(), 6) << Loaded().join(u' ').toStdString();
    EXPECT_EQ(SelectedPath(), Q("/ab"));
    EXPECT_FALSE(PreparingTransfer);
    EXPECT_TRUE(window.isEnabled());
}

class ReadAllOnConnectTest : public BrowsingTest
{
};

TEST_F(ReadAllOnConnectTest, ConnectReadsAllDirectoriesWhenAsked)
{
    VsftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(PrepareTree(QFileInfo(server.Folder().FilePath(Q("x"))).path()));
    MakeConnectWindow();
    g_ReadFullOnConnect = true;
    const bool connected = Connect(AddSite(Q("vsftpd"), server.Port(), server.User(), server.Password()));
    // Reset before the ASSERT, which leaves the test on failure and would pass the global option
    // on to later tests.
    g_ReadFullOnConnect = false;
    ASSERT_TRUE(connected) << Log().toStdString();
    // Three levels down, so the root's listing alone cannot have loaded this node.
    QTreeWidgetItem *d = FindTreeNode(FindTreeNode(FindTreeNode(Pane().Dirs()->topLevelItem(0), Q("a")), Q("b")), Q("d"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(TRemoteDirTree::ItemOf(d)->Active());
    EXPECT_EQ(SelectedPath(), Q("/"));
}

} // namespace
