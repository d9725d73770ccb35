// "Move to server" and "Move to local system" against vsftpd with the real workers: the file
// arrives and its source is deleted after the transfer.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteRefresh.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QItemSelectionModel>

namespace {

// Sends one small file from the local pane to the server and back again with the two move
// commands. The fixture adds the server folder's path on this machine, so both ends can be checked
// on disk, and a way to trigger a command by its action's name. The second move starts from the
// file the first one delivered, so the two halves must stay in this order.
class MoveTransfersTest : public TransferItemsTest
{
protected:
    void SetUp() override
    {
        TransferItemsTest::SetUp();
        // The parent of a file named x in the served folder, with a slash added: /srv/x gives
        // /srv/.
        MoveServerRoot = QFileInfo(Server->Folder().FilePath(Q("x"))).path() + u'/';
    }
    // The command as its menu item runs it, whatever the pane's focus says about its state.
    void RunMoveCommand(const char *AName)
    {
        QAction *action = Window->findChild<QAction *>(QLatin1String(AName));
        ASSERT_NE(action, nullptr);
        // QAction::trigger does nothing on a disabled action, so it must be enabled first.
        action->setEnabled(true);
        action->trigger();
    }
    QString MoveServerRoot;
};

TEST_F(MoveTransfersTest, MovesDeleteTheirSourcesAfterTheTransfer)
{
    const QString folder = Local.path() + Q("/l/");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The block ends the file's life, which closes it and puts its bytes on disk before the
        // transfer reads it.
        QFile file(folder + Q("moved.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("moved") == 5);
    }
    TLocalExplorer &local = *Window->LocalExplorer();
    local.SetStartupLocked(false);
    local.SetSelectedFolder(folder);
    const auto &localRows = local.FileRows()->Rows();
    const auto localRow = std::find_if(localRows.begin(), localRows.end(),
                                       [](const TLocalFileRow &ARow) { return ARow.Name == Q("moved.txt"); });
    ASSERT_NE(localRow, localRows.end());
    local.Files()->selectionModel()->select(local.Files()->model()->index(int(localRow - localRows.begin()), 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    RunMoveCommand("actRemoteExplorerMoveToRemote");
    // The workers run on their own; both ends may be checked only after they finish.
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(ReadLocal(MoveServerRoot + Q("moved.txt")), QByteArray("moved")) << Lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + Q("moved.txt")));

    RefreshSmart(*Window);
    const auto &remoteRows = Pane().ActivePage()->FileRows()->Rows();
    const auto remoteRow = std::find_if(remoteRows.begin(), remoteRows.end(),
                                        [](const TRemoteFileRow &ARow) { return ARow.Caption == Q("moved.txt"); });
    ASSERT_NE(remoteRow, remoteRows.end());
    Pane().Files()->selectionModel()->setCurrentIndex(
        Pane().Files()->model()->index(int(remoteRow - remoteRows.begin()), 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    RunMoveCommand("actRemoteExplorerMoveToLocal");
    ASSERT_TRUE(WaitForRunEnd());
    // The first move deleted this path, so the file found here can only have come from the server.
    EXPECT_EQ(ReadLocal(folder + Q("moved.txt")), QByteArray("moved")) << Lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(MoveServerRoot + Q("moved.txt")));
}

} // namespace
