// The walks by mask: deleting matching files and changing permissions, with and without the
// sub-folders, next to a link that leads out; their Cancel.
#include "tests/client/remoteops/RemoteOpsTesting.h"

#include "client/remoteops/ovRemoteDelete.h"
#include "client/remoteops/ovRemotePermissions.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/transfers/ovDirDownSplash.h"

#include <QPushButton>
#include <QTimer>

namespace {

// Runs the two mask commands against a live vsftpd server and reads the outcome back from the
// server, the log and the window. SetUp connects and loads the folder mask, where the walks start.
// The delete tests queue the dialog answers first and then call the command, which takes them as
// it asks; the permissions test calls its walk directly with the choices filled in. Log lines pile
// up over a test, so a check after a second run has to skip those of the first.
class MaskWalksTest : public RemoteOpsTest
{
protected:
    void SetUp() override
    {
        RemoteOpsTest::SetUp();
        ASSERT_TRUE(StartAndConnect(TOpsServer::Vsftpd)) << Log().toStdString();
        ASSERT_NE(LoadedNode(Q("mask")), nullptr);
    }

    // Both answers must be queued before DeleteByMask runs, because it asks for them on the way.
    // ShowFolders carries the choice of sub-folders, and the wording of the expected question
    // follows it.
    void DeleteByMaskAnswered(bool ASubFolders)
    {
        TFilesFilter filter;
        filter.Active = true;
        filter.IncludeMask = Q("*.log");
        filter.ShowFolders = ASubFolders;
        Dialogs.Expect(Q("ExecuteFilterDialog"), mrOk, Q("Delete by mask...|3")).Filter = filter;
        Dialogs.Expect(Q("TaskDialog"), mrYes, ASubFolders ? Q("and all sub-directories") : Q("current directory. Continue?"));
        DeleteByMask(*Window);
    }

    // Picks the FTP command that deletes a file; removing a folder is another command (RMD) and
    // would not show up here.
    QStringList Deletes() const { return LinesStarting(Q("P ")).filter(QRegularExpression(Q("\\bDELE "))); }
};

TEST_F(MaskWalksTest, DeleteByMaskTouchesTheFolderOrItsSubtreeButNeverFolders)
{
    DeleteByMaskAnswered(false);
    EXPECT_EQ(Fresh(Q("mask")), QStringList({Q("lnk"), Q("sub"), Q("y.txt")}));
    EXPECT_EQ(Fresh(Q("mask/sub")), QStringList({Q("deep"), Q("s.log"), Q("s.txt")}));
    EXPECT_EQ(SelectedPath(), Q("/mask"));
    EXPECT_EQ(RowNames(), QStringList({Q("lnk"), Q("sub"), Q("y.txt")}));
    // The mask delete writes no simple-log lines.
    EXPECT_EQ(SimpleLines(), QStringList());

    // This file fits *.log behind the link: a walk that followed lnk would delete it, and the
    // listing of victim below would lack it.
    ASSERT_TRUE(Ftp->WriteFile(Q("victim/o.log"), "data"));
    DeleteByMaskAnswered(true);
    EXPECT_EQ(Fresh(Q("mask/sub")), QStringList({Q("deep"), Q("s.txt")}));
    EXPECT_EQ(Fresh(Q("mask/sub/deep")), QStringList());
    EXPECT_EQ(Fresh(Q("mask")), QStringList({Q("lnk"), Q("sub"), Q("y.txt")}));
    // Nothing behind the link.
    EXPECT_EQ(Fresh(Q("victim")), QStringList({Q("o.log"), Q("v1.txt"), Q("v2")}));
    // Children first.
    // The first run deleted one file.
    const QStringList deletes = Deletes().mid(1);
    ASSERT_EQ(deletes.size(), 2) << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(deletes.at(0).contains(Q("/mask/sub/deep/d.log"))) << deletes.join(u'\n').toStdString();
    EXPECT_TRUE(deletes.at(1).contains(Q("/mask/sub/s.log")));
    EXPECT_EQ(SelectedPath(), Q("/mask"));
    EXPECT_FALSE(PreparingTransfer);
    EXPECT_TRUE(Window->isEnabled());
}

TEST_F(MaskWalksTest, CancelWhileTheSubtreeLoadsDeletesNothing)
{
    QTimer watch;
    // A timer of 0 ms fires whenever the event loop runs, so it gets its turn while the subtree
    // loads. The pointer is tested first, since the timer can fire while there is no such window.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (GeneratingListWindow && GeneratingListWindow->Folders() >= 1)
            GeneratingListWindow->btnCancel->click();
    });
    watch.start(0);
    DeleteByMaskAnswered(true);
    watch.stop();
    EXPECT_TRUE(GeneratingListCancelled);
    EXPECT_EQ(Deletes(), QStringList());
    // x.log lies in the start folder itself and still stays, so deleting does not begin before the
    // subtree is loaded.
    EXPECT_EQ(Fresh(Q("mask")), QStringList({Q("lnk"), Q("sub"), Q("x.log"), Q("y.txt")}));
    EXPECT_EQ(SelectedPath(), Q("/mask"));
    EXPECT_TRUE(Window->isEnabled());
}

TEST_F(MaskWalksTest, PermissionsByMaskChangeWhatTheRunAsksForAndPassLinksOver)
{
    // The runs build on each other, so each row holds the modes left by all runs up to it.
    // Example: mask/y.txt goes from 0644 to 0600, then to 0700 and stays there, as the empty mask
    // takes no files and 8 is no octal digit. sub changes in the second run although its name does
    // not fit *.txt: the mask picks files, not folders.
    const struct
    {
        const char *Name;
        TPermissionsByMask Run;
        // The modes afterwards of mask, mask/y.txt, mask/x.log, mask/sub, mask/sub/s.txt, mask/sub/deep.
        uint Modes[6];
    } cases[] = {
        {"files of the folder", {Q("*.txt"), false, false, Q("600")}, {0755, 0600, 0644, 0755, 0644, 0755}},
        {"and the sub-folders", {Q("*.txt"), true, true, Q("700")}, {0755, 0700, 0644, 0700, 0700, 0700}},
        {"an empty mask: folders only", {QString(), true, true, Q("750")}, {0755, 0700, 0644, 0750, 0700, 0750}},
        {"no mode: nothing", {Q("*"), true, true, Q("8")}, {0755, 0700, 0644, 0750, 0700, 0750}},
    };
    for (const char *path : {"mask", "mask/sub", "mask/sub/deep", "victim"})
        ASSERT_EQ(::chmod(QFile::encodeName(Local + u'/' + Q(path)).constData(), 0755), 0);
    // victim/v1.txt fits *.txt and starts with a mode that no run sets, so following the link
    // would show as 0700 after the second run.
    for (const char *path : {"mask/y.txt", "mask/x.log", "mask/sub/s.txt", "victim/v1.txt"})
        ASSERT_EQ(::chmod(QFile::encodeName(Local + u'/' + Q(path)).constData(), 0644), 0);
    const char *paths[] = {"mask", "mask/y.txt", "mask/x.log", "mask/sub", "mask/sub/s.txt", "mask/sub/deep"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(LoadedNode(Q("mask")), nullptr);
        ApplyPermissionsByMask(*Window, Selected(), c.Run);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Mode(Q(paths[i])), c.Modes[i]) << paths[i];
        EXPECT_EQ(Mode(Q("victim")), 0755u);
        EXPECT_EQ(Mode(Q("victim/v1.txt")), 0644u);
        EXPECT_FALSE(PreparingTransfer);
    }
}

} // namespace
