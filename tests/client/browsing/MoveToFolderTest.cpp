// The target-folder dialog over a tab connected to vsftpd: unread folders are listed through the
// pane when selected, the pane's tree and cached listings stay as they were, and the storage is
// back in the current folder afterwards, also after a failed listing or when the work raised.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/moves/ovMoveToFolderPick.h"
#include "client/panes/ovSortListView.h"
#include "dialogs/fileops/ovMoveToFolder.h"
#include "tests/dialogs/ModalDialogs.h"

#include <QItemSelectionModel>
#include <QPushButton>

#include <stdexcept>

namespace {

class MoveToFolderTest : public BrowsingVsftpdTest
{
protected:
    /// The dialog's node of a remote path; null when it has none.
    static QTreeWidgetItem *DialogNode(const TfrmMoveToFolder &ADialog, const QString &APath)
    {
        const QList<QTreeWidgetItem *> nodes =
            ADialog.tvFolders->findItems(LastPathPart(APath).isEmpty() ? Q("/") : LastPathPart(APath),
                                         Qt::MatchExactly | Qt::MatchRecursive);
        for (QTreeWidgetItem *node : nodes) {
            if (GetRelativeDirectory(node) == APath)
                return node;
        }
        return nullptr;
    }

    static QStringList ChildTexts(const QTreeWidgetItem *ANode)
    {
        QStringList texts;
        for (int i = 0; ANode && i < ANode->childCount(); ++i)
            texts << ANode->child(i)->text(0);
        return texts;
    }

    int Listings() const { return int(LinesStarting(Q("S Getting directory listing")).size()); }
};

TEST_F(MoveToFolderTest, UnreadFoldersAreListedOnSelectionAndTheStorageComesBack)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/a")));
    QTreeWidgetItem *paneB = FindTreeNode(Selected(), Q("b"));
    ASSERT_NE(paneB, nullptr);
    ASSERT_FALSE(TRemoteDirTree::ItemOf(paneB)->Active());
    TCustomRemoteFileStorage *storage = Pane().FileStorage();
    storage->SetHostFileName(Q("left.txt"));
    const QStringList treeBefore = TreeTexts();
    {
        TPaneFolderSource source(window);
        TfrmMoveToFolder dialog(&window, source, false);
        // A copy of the pane's tree, the root selected and read already.
        EXPECT_EQ(dialog.SelectedFolder(), Q("/"));
        EXPECT_FALSE(dialog.btnOK->isEnabled());
        QTreeWidgetItem *b = DialogNode(dialog, Q("/a/b"));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->parent()->isExpanded());

        const int before = Listings();
        dialog.tvFolders->setCurrentItem(b);
        EXPECT_EQ(Listings(), before + 1);
        EXPECT_EQ(ChildTexts(b), QStringList{Q("d")});
        EXPECT_TRUE(b->isExpanded());
        EXPECT_FALSE(dialog.btnOK->isEnabled()); // below the moving folder
        // The pane's node and entry are untouched: the pane reads the folder itself.
        EXPECT_EQ(paneB->childCount(), 0);
        EXPECT_FALSE(TRemoteDirTree::ItemOf(paneB)->Active());

        dialog.tvFolders->setCurrentItem(DialogNode(dialog, Q("/ab")));
        EXPECT_EQ(Listings(), before + 2);
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        dialog.tvFolders->setCurrentItem(b);
        EXPECT_EQ(Listings(), before + 2); // read once
        dialog.tvFolders->setCurrentItem(DialogNode(dialog, Q("/a/b/d")));
        EXPECT_EQ(Listings(), before + 3);
        EXPECT_FALSE(dialog.btnOK->isEnabled());
        // Whatever the listings left in the storage goes.
        storage->SetHostDirName(Q("/a/b/d/"));
        storage->SetLocalFileName(Q("left.txt"));
    }
    EXPECT_EQ(storage->HostDirName(), Q("/a"));
    EXPECT_TRUE(storage->HostFileName().isEmpty());
    EXPECT_TRUE(storage->LocalFileName().isEmpty());
    EXPECT_EQ(TreeTexts(), treeBefore);
    EXPECT_EQ(SelectedPath(), Q("/a"));
    EXPECT_EQ(RowNames(), QStringList{Q("b")});

    // The pane still lists the folder the dialog read when it goes there.
    ASSERT_TRUE(GotoDirectory(window, Q("/a/b")));
    EXPECT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d")}));
}

TEST_F(MoveToFolderTest, AFolderThatCannotBeListedShowsNoSubFolders)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(QDir(Server.Folder().FilePath(Q("a"))).removeRecursively());
    TCustomRemoteFileStorage *storage = Pane().FileStorage();
    {
        TPaneFolderSource source(window);
        TfrmMoveToFolder dialog(&window, source, true);
        QTreeWidgetItem *a = DialogNode(dialog, Q("/a"));
        ASSERT_NE(a, nullptr);
        dialog.tvFolders->setCurrentItem(a);
        EXPECT_EQ(a->childCount(), 0);
        EXPECT_TRUE(dialog.tvFolders->isEnabled());
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        EXPECT_EQ(dialog.SelectedFolder(), Q("/a"));
    }
    EXPECT_EQ(storage->HostDirName(), Q("/"));
    EXPECT_TRUE(storage->HostFileName().isEmpty());
    // The pane goes on working.
    ASSERT_TRUE(GotoDirectory(window, Q("/ab")));
    EXPECT_EQ(RowNames(), QStringList{Q("x.txt")});
}

TEST_F(MoveToFolderTest, TheStorageComesBackWhenTheWorkRaises)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Q("/ab")));
    TCustomRemoteFileStorage *storage = Pane().FileStorage();
    EXPECT_THROW(
        {
            TPaneFolderSource source(window);
            storage->SetHostDirName(Q("/a/b/"));
            storage->SetHostFileName(Q("c.txt"));
            throw std::runtime_error("listing");
        },
        std::runtime_error);
    EXPECT_EQ(storage->HostDirName(), Q("/ab"));
    EXPECT_TRUE(storage->HostFileName().isEmpty());
}

TEST_F(MoveToFolderTest, TheDialogAnswersThroughTheSeamAndModally)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_NO_FATAL_FAILURE(SelectListRows({Q("a")}));
    QString folder = Q("stale");
    Dialogs.Expect(Q("ExecuteMoveToFolder"), mrOk, Q("files")).Text = Q("/ab");
    EXPECT_TRUE(ExecuteMoveToFolder(window, true, folder));
    EXPECT_EQ(folder, Q("/ab"));

    // The real dialog: the selected row "a" and everything in it is refused.
    TPaneFolderSource source(window);
    EXPECT_EQ(source.SelectedNames(), QStringList{Q("a")});
    OnModal<TfrmMoveToFolder>([](TfrmMoveToFolder &ADialog) {
        // A failure still closes the dialog, so that the test goes on.
        for (const QString &path : {Q("/a"), Q("/a/b")}) {
            QTreeWidgetItem *node = DialogNode(ADialog, path);
            EXPECT_NE(node, nullptr) << path.toStdString();
            ADialog.tvFolders->setCurrentItem(node);
            EXPECT_FALSE(ADialog.btnOK->isEnabled()) << path.toStdString();
        }
        ADialog.tvFolders->setCurrentItem(DialogNode(ADialog, Q("/Case")));
        EXPECT_TRUE(ADialog.btnOK->isEnabled());
        if (ADialog.btnOK->isEnabled())
            ADialog.btnOK->click();
        else
            ADialog.reject();
    });
    EXPECT_TRUE(TfrmMoveToFolder::Execute(source, true, folder));
    EXPECT_EQ(folder, Q("/Case"));
    OnModal<TfrmMoveToFolder>([](TfrmMoveToFolder &ADialog) { ADialog.btnCancel->click(); });
    EXPECT_FALSE(TfrmMoveToFolder::Execute(source, true, folder));
    EXPECT_TRUE(folder.isEmpty());
}

} // namespace
