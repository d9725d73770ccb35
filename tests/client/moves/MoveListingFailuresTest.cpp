// A server that cannot open the data connection of a listing in the middle of a move: the walk
// reports the object as not moved and sends nothing more, no rename and no removal.
#include "tests/client/connect/ConnectTesting.h"

#include "client/moves/ovRemoteMoves.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/TestText.h"

namespace {

const char kLogin[] = "send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                      "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n";

/// The commands of one listing of AFolder up to its LIST; AThen follows (the data, or a refusal).
QString ListingOf(const char *AFolder, const QString &AThen)
{
    const QString folder = Q(AFolder);
    return Q("expect-re CWD ") + folder + Q("/?\nsend 250 ok\nexpect PWD\nsend 257 \"")
           + (folder.isEmpty() ? Q("/") : folder)
           + Q("\"\nexpect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect-re LIST.*\n") + AThen;
}

QString Listed(const char *AFolder, const char *ALines)
{
    return ListingOf(AFolder, Q("data-accept\nsend 150 listing\ndata-send ") + Q(ALines)
                                  + Q("\ndata-close\nsend 226 done\n"));
}

QString NotListed(const char *AFolder)
{
    return ListingOf(AFolder, Q("send 425 Can't open data connection.\n"));
}

enum class TFailingListing { Source, Target };

struct TListingFailureCase
{
    const char *Name;
    bool DragAndDrop; // MoveDirectoryContent, else MoveRemoteObjects
    TFailingListing Failing;
    bool Result;
};

void PrintTo(const TListingFailureCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

std::string ListingFailureName(const ::testing::TestParamInfo<TListingFailureCase> &AInfo)
{
    return AInfo.param.Name;
}

class MoveListingFailuresTest : public ConnectTest, public ::testing::WithParamInterface<TListingFailureCase>
{
};

TEST_P(MoveListingFailuresTest, NothingMovesAndTheObjectIsReported)
{
    const TListingFailureCase &c = GetParam();
    const char root[] = "drwxr-xr-x 2 u g 0 Jan  1  2020 src\\r\\n"
                        "drwxr-xr-x 2 u g 0 Jan  1  2020 dst\\r\\n";
    const char source[] = "-rw-r--r-- 1 u g 3 Jan  1  2020 f.txt\\r\\n";
    // A command after the failed listing is refused: the transcript shows it.
    const QString listings = c.Failing == TFailingListing::Source ? NotListed("/src")
                                                                   : Listed("/src", source) + NotListed("/dst");
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("connection 1\n") + Q(kLogin) + Listed("", root) + listings
                             + Q("read\nsend 550 refused\nread\nsend 550 refused\nread\nsend 550 refused\nsilence\n")));
    TRemoteServerInfo *site = AddSite(Q("fake"), server.Port(), Q("u"), Q("p"));
    site->HostDirName = Q("/");
    MakeConnectWindow();
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected())
        << server.Transcript().join(u'\n').toStdString();

    Dialogs.Expect(Q("TaskDialog"), mrOk, Q("The object \"f.txt\" could not be moved to a new location."));
    TModalResult file = 0;
    TModalResult folder = 0;
    const bool result = c.DragAndDrop
                            ? MoveDirectoryContent(*Window, Q("/src"), Q("/dst"), {Q("f.txt")}, file, folder)
                            : MoveRemoteObjects(*Window, Q("/src"), Q("/dst"), {Q("f.txt")}, file, folder);
    EXPECT_EQ(result, c.Result);
    const QStringList transcript = server.Transcript();
    EXPECT_TRUE(server.Mismatches().isEmpty()) << transcript.join(u'\n').toStdString();
    const QStringList commands = server.Commands();
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_TRUE(commands.last().startsWith(Q("LIST"))) << transcript.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Walks, MoveListingFailuresTest,
    ::testing::Values(TListingFailureCase{"DragAndDropSource", true, TFailingListing::Source, false},
                      TListingFailureCase{"DragAndDropTarget", true, TFailingListing::Target, true},
                      TListingFailureCase{"MoveToSource", false, TFailingListing::Source, false},
                      TListingFailureCase{"MoveToTarget", false, TFailingListing::Target, true}),
    ListingFailureName);

} // namespace
