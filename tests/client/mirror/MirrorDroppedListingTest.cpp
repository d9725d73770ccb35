// A server that drops the connection in the middle of the remote listing: the mirror deletes
// nothing on the local side.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemotePaths.h"
#include "client/mirror/ovMirror.h"
#include "client/panes/ovLocalExplorer.h"
#include "dialogs/synchro/ovMirrorOptionsModel.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/TestText.h"

namespace {

const char kMirrorLogin[] = "send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                            "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n";

/// The commands of one listing of AFolder up to its LIST; AThen follows (the data, or a drop).
QString MirrorListing(const char *AFolder, const QString &AThen)
{
    const QString folder = Q(AFolder);
    return Q("expect-re CWD ") + folder + Q("/?\nsend 250 ok\nexpect PWD\nsend 257 \"")
           + (folder.isEmpty() ? Q("/") : folder)
           + Q("\"\nexpect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect-re LIST.*\n") + AThen;
}

QString MirrorListed(const char *AFolder, const char *ALines)
{
    return MirrorListing(AFolder, Q("data-accept\nsend 150 listing\ndata-send ") + Q(ALines)
                                      + Q("\ndata-close\nsend 226 done\n"));
}

class MirrorDroppedListingTest : public TransferWindowTest
{
};

TEST_F(MirrorDroppedListingTest, AConnectionLostInTheMiddleOfTheListingDeletesNothing)
{
    const char root[] = "-rw-r--r-- 1 u g 3 Jan  1  2020 a.txt\\r\\n"
                        "drwxr-xr-x 2 u g 0 Jan  1  2020 sub\\r\\n";
    FakeFtpServer server;
    // The connect lists the root, the mirror once more; the sub-folder's LIST is not answered.
    ASSERT_TRUE(server.Start(Q("connection 1\n") + Q(kMirrorLogin) + MirrorListed("", root) + MirrorListed("", root)
                             + MirrorListing("/sub", Q("close\n"))));
    TRemoteServerInfo *site = AddSite(Q("fake"), server.Port(), Q("u"), Q("p"));
    site->HostDirName = Q("/");
    MakeConnectWindow();
    Window->TransferPages()->setCurrentWidget(Window->Transfers().QueueView());
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected())
        << server.Transcript().join(u'\n').toStdString();
    // The local side: the test's own folder, never the start folder.
    const QString target = Local.filePath(Q("target"));
    for (const char *file : {"target/extra.txt", "target/sub/extra.txt"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Local.filePath(Q(file))).path()));
        QFile extra(Local.filePath(Q(file)));
        ASSERT_TRUE(extra.open(QIODevice::WriteOnly) && extra.write("x") == 1);
    }
    TLocalExplorer &local = *Window->LocalExplorer();
    local.SetStartupLocked(false);
    local.SetSelectedFolder(target);
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return local.SelectedLocalFolder() == target + u'/'; }));
    ASSERT_EQ(SelectedDirectoryPath(Pane().Dirs()->currentItem()), Q("/"));
    const QStringList before = TreeDigest(target);
    ASSERT_EQ(before.size(), 2);

    TMirrorOptions options;
    options.ProcessSubFolders = true;
    options.DeleteExtraOnTarget = true;
    options.EmptyTarget = false;
    options.ExistingOnTarget = 1;
    MirrorRemoteToLocal(*Window, options);

    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Transcript().join(u'\n').toStdString();
    EXPECT_TRUE(server.Transcript().contains(Q("C: CWD /sub/"))) << server.Transcript().join(u'\n').toStdString();
    EXPECT_EQ(TreeDigest(target), before);
    EXPECT_EQ(Lines.filter(Q("Deleted")), QStringList());
}

} // namespace
