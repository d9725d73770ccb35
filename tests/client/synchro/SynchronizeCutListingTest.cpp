// A server that cuts the listing of a folder in the middle (150, the data connection reset, then
// 426): the synchronisation names the folder and sends nothing into it.
#include "tests/client/FakeFtpListings.h"
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemotePaths.h"
#include "client/panes/ovLocalExplorer.h"
#include "tests/fixtures/FakeFtpServer.h"

namespace {

class SynchronizeCutListingTest : public TransferWindowTest
{
};

TEST_F(SynchronizeCutListingTest, AFolderWhoseListingIsCutIsNamedAndGetsNothing)
{
    const char root[] = "drwxr-xr-x 2 u g 0 Jan  1  2020 sub\\r\\n";
    FakeFtpServer server;
    // The connect lists the root, the run once more; the sub-folder's listing is cut.
    ASSERT_TRUE(server.Start(Q("connection 1\n") + Q(kFakeFtpLogin) + FakeListed("", root) + FakeListed("", root)
                             + FakeListingOf("/sub", Q("data-accept\nsend 150 listing\n"
                                                       "data-send -rw-r--r-- 1 u g 2 Jan  1  2020 x.txt\\r\\n-rw\n"
                                                       "data-reset\nsend 426 Connection closed; transfer aborted\n"))));
    ASSERT_NO_FATAL_FAILURE(ConnectToFakeServer(server));
    const QString tree = Local.filePath(Q("tree"));
    ASSERT_TRUE(QDir().mkpath(tree + Q("/sub")));
    QFile file(tree + Q("/sub/x.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("local") == 5);
    file.close();
    TLocalExplorer &local = *Window->LocalExplorer();
    local.SetStartupLocked(false);
    local.SetSelectedFolder(tree);
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return local.SelectedLocalFolder() == tree + u'/'; }));
    ASSERT_EQ(SelectedDirectoryPath(Pane().Dirs()->currentItem()), Q("/"));

    // The reason is the 426, or the reset data connection where the reset is seen first.
    const QString named = Q("Folder \"/sub/\" could not be listed: ");
    Dialogs.Expect(Q("ExecuteSynchroRules"), mrOk).Number = (1 << soByDate) | (1 << soRecursive);
    Dialogs.Expect(Q("MessageDlg"), mrYes, Q("will now gather file information from the local directory"));
    Dialogs.Expect(Q("MessageDlg"), mrOk, named);
    Window->aSynchronizeExecute();

    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Transcript().join(u'\n').toStdString();
    EXPECT_EQ(Lines.filter(Q("! ") + named).size(), 1) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Window->AddedTasks.size(), 0);
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
    EXPECT_EQ(server.Commands().filter(Q("STOR")), QStringList());
}

} // namespace
