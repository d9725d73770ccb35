// Drops that transfer, through Qt's drop events against vsftpd with the real workers: uploads
// into the remote folder of the drop, downloads into the local folder under the pointer, and
// the menus of choices that an armed drag opens instead.
#include "tests/client/dragdrop/DragDropTesting.h"

#include "engine/options/OrvoGlobalsSettings.h"

namespace {

class DropTransfersTest : public DragDropTest
{
protected:
    void SetUp() override
    {
        DragDropTest::SetUp();
        g_EnabledDragDirs = true;
        RecordMenus();
    }
};

TEST_F(DropTransfersTest, UploadsGoIntoTheRemoteFolderOfTheDrop)
{
    // The remote list drop uploads into the folder it shows, the remote tree drop into the node.
    ShowLocal(Q("x"));
    SelectLocalRows({Q("file.txt")});
    ShowRemote(Q("/other"));
    ASSERT_TRUE(DropOn(From(TDragView::LocalList), TDragView::RemoteList, QPoint(5, 5)));
    ASSERT_TRUE(Done()) << LogText().toStdString();
    EXPECT_EQ(Read(ServerRoot + Q("other/file.txt")), "local x/file.txt");

    ShowRemote(Q("/top"));
    ASSERT_TRUE(DropOn(From(TDragView::LocalTree), TDragView::RemoteTree, RemoteNodePoint(Q("/top/two"))));
    ASSERT_TRUE(Done()) << LogText().toStdString();
    EXPECT_EQ(SelectedPath(), Q("/top/two"));
    EXPECT_EQ(Read(ServerRoot + Q("top/two/x/file.txt")), "local x/file.txt");
    EXPECT_EQ(Read(ServerRoot + Q("top/two/x/y/z/k.txt")), "local x/y/z/k.txt");
    EXPECT_TRUE(Menus.isEmpty()) << Menus.join(u'\n').toStdString();
}

TEST_F(DropTransfersTest, DownloadsGoIntoTheLocalFolderUnderThePointer)
{
    using TFiles = QList<std::pair<QString, QByteArray>>; // below the local root, the content
    const struct
    {
        TDragView Source;
        const char *RemoteFolder;
        QStringList Rows;
        TDragView Target;
        const char *LocalNode; // the drop point on the local tree; none for the list
        TFiles Expected;
        QString NotThere; // what the folder selected in the local tree must not get
    } cases[] = {
        {TDragView::RemoteTree, "/top/one", {}, TDragView::LocalTree, "w", {{Q("w/one/deep/f.txt"), "remote top/one/deep/f.txt"}}, Q("x/one")},
        {TDragView::RemoteList, "/top", {Q("two"), Q("file.txt")}, TDragView::LocalTree, "x/v",
         {{Q("x/v/two/g.txt"), "remote top/two/g.txt"}, {Q("x/v/file.txt"), "remote top/file.txt"}}, Q("x/two")},
        {TDragView::RemoteList, "/other", {Q("h.txt")}, TDragView::LocalList, nullptr, {{Q("x/h.txt"), "remote other/h.txt"}}, QString()},
        {TDragView::RemoteTree, "/other", {}, TDragView::LocalList, nullptr, {{Q("x/other/h.txt"), "remote other/h.txt"}}, QString()},
    };
    for (const auto &c : cases) {
        // The local pane shows x all along: the tree drops must not land there.
        ShowLocal(Q("x"));
        ShowRemote(Q(c.RemoteFolder));
        ASSERT_NO_FATAL_FAILURE(SelectListRows(c.Rows));
        const QPoint point = c.LocalNode ? LocalNodePoint(Q(c.LocalNode)) : QPoint(5, 5);
        ASSERT_TRUE(DropOn(From(c.Source), c.Target, point)) << c.RemoteFolder;
        ASSERT_TRUE(Done()) << LogText().toStdString();
        for (const auto &[file, content] : c.Expected)
            EXPECT_EQ(Read(LocalRoot() + file), content) << file.toStdString();
        if (!c.NotThere.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(LocalRoot() + c.NotThere)) << c.NotThere.toStdString();
        }
    }
    EXPECT_TRUE(Menus.isEmpty()) << Menus.join(u'\n').toStdString();
}

TEST_F(DropTransfersTest, ArmedDragsOpenTheirMenuOfChoices)
{
    const QString upload = Q("actRemoteExplorerUpload | actRemoteExplorerUploadAs | actRemoteExplorerUploadCompressed | "
                             "actRemoteExplorerMoveToRemote | actRemoteExplorerUploadEncrypted | - | aUploadSchedule");
    const QString uploadFolder = Q("actRemoteExplorerUploadFolder | actRemoteExplorerUploadFolderByMask | "
                                   "actRemoteExplorerUploadFolderCompressed | - | aUploadSchedule");
    const QString download = Q("actRemoteExplorerDownload | actRemoteExplorerDownloadDecompressed | "
                               "actRemoteExplorerDownloadDecrypted | actRemoteExplorerMoveToLocal | - | "
                               "actRemoteExplorerDownloadSchedule");
    const QString downloadFolder = Q("actRemoteExplorerDownloadFolder | actRemoteExplorerDownloadFolderByMask | "
                                     "actRemoteExplorerDownloadFolderTo | - | actRemoteExplorerDownloadSchedule");
    const struct
    {
        TDragView Source;
        TDragView Target;
        const char *Node; // the drop point on a tree
        QString Menu;
    } cases[] = {
        {TDragView::LocalList, TDragView::RemoteList, nullptr, Q("popUploadFileRight: ") + upload},
        {TDragView::LocalList, TDragView::RemoteTree, "/other", Q("popUploadFileRight: ") + upload},
        {TDragView::LocalTree, TDragView::RemoteList, nullptr, Q("pmUploadFolderRight: ") + uploadFolder},
        {TDragView::LocalTree, TDragView::RemoteTree, "/other", Q("pmUploadFolderRight: ") + uploadFolder},
        {TDragView::RemoteList, TDragView::LocalList, nullptr, Q("popDownloadFileRight: ") + download},
        {TDragView::RemoteList, TDragView::LocalTree, "w", Q("popDownloadFileRight: ") + download},
        {TDragView::RemoteTree, TDragView::LocalList, nullptr, Q("pmDownloadFolderRight: ") + downloadFolder},
        {TDragView::RemoteTree, TDragView::LocalTree, "w", Q("pmDownloadFolderRight: ") + downloadFolder},
    };
    for (const auto &c : cases) {
        ShowLocal(Q("x"));
        SelectLocalRows({Q("file.txt")});
        ShowRemote(Q("/top"));
        ASSERT_NO_FATAL_FAILURE(SelectListRows({Q("file.txt")}));
        Menus.clear();
        TDragDrop::SetArmed(View(c.Source), true);
        const bool remoteTarget = c.Target == TDragView::RemoteList || c.Target == TDragView::RemoteTree;
        const QPoint point = !c.Node ? QPoint(5, 5) : remoteTarget ? RemoteNodePoint(Q(c.Node)) : LocalNodePoint(Q(c.Node));
        ASSERT_TRUE(DropOn(From(c.Source), c.Target, point)) << c.Menu.toStdString();
        TDragDrop::SetArmed(View(c.Source), false);
        EXPECT_EQ(Menus.join(u'\n').toStdString(), c.Menu.toStdString());
        // The menu's commands work on the folder of the drop point.
        if (c.Node && remoteTarget) {
            EXPECT_EQ(SelectedPath(), Q(c.Node));
        } else if (c.Node) {
            EXPECT_EQ(Window->LocalExplorer()->SelectedLocalFolder(), LocalRoot() + Q(c.Node) + u'/');
        }
        EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0) << c.Menu.toStdString();
    }
}

} // namespace
