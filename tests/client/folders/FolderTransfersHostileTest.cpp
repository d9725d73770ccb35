// A server whose listing names entries "..", "." and "a/b": the download walk writes nothing
// outside its target folder. A listing line that cannot be read fails the walk's count.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/folders/ovFolderTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/TestText.h"

#include <QDirIterator>

namespace {

const char kLogin[] = "send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                      "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n";

/// The commands of one listing of AFolder answered with ALines.
QString Listing(const char *AFolder, const char *ALines)
{
    // The folder ("" the root) is asked for with or without a trailing "/".
    const QString folder = Q(AFolder);
    return Q("expect-re CWD ") + folder + Q("/?\nsend 250 ok\nexpect PWD\nsend 257 \"")
           + (folder.isEmpty() ? Q("/") : folder)
           + Q("\"\nexpect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
               "expect-re LIST.*\ndata-accept\nsend 150 listing\ndata-send ")
           + Q(ALines) + Q("\ndata-close\nsend 226 done\n");
}

QStringList TreeOf(const QString &ARoot)
{
    QStringList entries;
    QDirIterator it(ARoot, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(ARoot).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

class FolderTransfersHostile : public TransferWindowTest
{
};

TEST_F(FolderTransfersHostile, NamesThatAreNoPathComponentNeverReachTheDisk)
{
    const char root[] = "drwxr-xr-x 2 u g 0 Jan  1  2020 dl\\r\\n";
    const char hostile[] = "-rw-r--r-- 1 u g 2 Jan  1  2020 ok.txt\\r\\n"
                           "-rw-r--r-- 1 u g 2 Jan  1  2020 ../up.txt\\r\\n"
                           "drwxr-xr-x 2 u g 0 Jan  1  2020 a/b\\r\\n"
                           "drwxr-xr-x 2 u g 0 Jan  1  2020 ..\\r\\n"
                           "drwxr-xr-x 2 u g 0 Jan  1  2020 .\\r\\n";
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("connection 1\n") + Q(kLogin) + Listing("", root) + Listing("", root)
                             + Listing("/dl", hostile) + Q("silence\n")));
    TRemoteServerInfo *site = AddSite(Q("fake"), server.Port(), Q("u"), Q("p"));
    site->HostDirName = Q("/");
    MakeConnectWindow();
    // The items wait in the queue: only the walk talks to the server.
    Window->TransferPages()->setCurrentWidget(Window->Transfers().QueueView());
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected())
        << server.Transcript().join(u'\n').toStdString();
    const QString target = Local.filePath(Q("in/deep"));
    ASSERT_TRUE(QDir().mkpath(target));

    DownloadRemoteDirectoryContent(*Window, Q("/"), target, {Q("dl")});

    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Transcript().join(u'\n').toStdString();
    EXPECT_EQ(TreeOf(Local.path()), (QStringList{Q("in"), Q("in/deep"), Q("in/deep/dl")}));
    const TTaskInfoItems &queued = Window->Transfers().QueueContainer()->TaskInfoItems();
    ASSERT_EQ(queued.Count(), 1);
    EXPECT_EQ(queued.Items(0)->LocalFile, target + Q("/dl/ok.txt"));
    EXPECT_EQ(Lines.filter(Q("was passed over")).size(), 2) << Lines.join(u'\n').toStdString();
}

// The entry of a line no parser reads is missing from the walk: it counts as failed, and the
// folder is named in the log, rather than a folder transfer that reports nothing lost.
TEST_F(FolderTransfersHostile, AnUnreadListingLineCountsAsAFailedEntryOfItsFolder)
{
    const char root[] = "drwxr-xr-x 2 u g 0 Jan  1  2020 dl\\r\\n";
    const char unread[] = "drwxr-xr-x 2 u g 0 Jan  1  2020 sub\\r\\n"
                          "-rw-r--r-- 1 u g 2 Feb 30  2020 no such day.txt\\r\\n";
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("connection 1\n") + Q(kLogin) + Listing("", root) + Listing("", root)
                             + Listing("/dl", unread) + Listing("/dl/sub", "") + Q("silence\n")));
    TRemoteServerInfo *site = AddSite(Q("fake"), server.Port(), Q("u"), Q("p"));
    site->HostDirName = Q("/");
    MakeConnectWindow();
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected())
        << server.Transcript().join(u'\n').toStdString();

    DownloadRemoteDirectoryContent(*Window, Q("/"), Local.filePath(Q("in")), {Q("dl")});

    EXPECT_TRUE(server.Mismatches().isEmpty()) << server.Transcript().join(u'\n').toStdString();
    EXPECT_EQ(Lines.filter(Q("no such day.txt")).size(), 1) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Lines.filter(Q("\"/dl/\": 1 listing lines could not be read")).size(), 1)
        << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Lines.filter(Q("Folder transfer ended: 0 files done, 1 failed, 0 skipped.")).size(), 1)
        << Lines.join(u'\n').toStdString();
}

} // namespace
