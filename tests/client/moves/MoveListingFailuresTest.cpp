// A server that cannot open the data connection of a listing in the middle of a move: the walk
// reports the object as not moved and sends nothing more, no rename and no removal.
#include "tests/client/connect/ConnectTesting.h"

#include "client/moves/ovRemoteMoves.h"
#include "tests/client/FakeFtpListings.h"
#include "tests/fixtures/FakeFtpServer.h"

namespace {

// Plays a scripted FTP server that refuses to list either the source or the target folder, then
// tries to move /src/f.txt to /dst with one of the two walks. A case row picks the walk, the
// listing that fails and the result the walk returns. The script and the expected message are set
// up before the move; afterwards the server's own record of commands tells whether anything
// followed the failed listing.
enum class TFailingListing { Source, Target };

struct TListingFailureCase
{
    const char *Name;
    bool DragAndDrop; // MoveDirectoryContent, else MoveRemoteObjects
    TFailingListing Failing;
    // False when the source listing fails, true when only the target's does, although the object
    // is reported in both cases.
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
    // The doubled backslashes keep \r\n as plain text, so a listing adds no real line break to the
    // script, whose steps are split by them.
    const char root[] = "drwxr-xr-x 2 u g 0 Jan  1  2020 src\\r\\n"
                        "drwxr-xr-x 2 u g 0 Jan  1  2020 dst\\r\\n";
    const char source[] = "-rw-r--r-- 1 u g 3 Jan  1  2020 f.txt\\r\\n";
    // A command after the failed listing is refused: the transcript shows it.
    const QString listings = c.Failing == TFailingListing::Source ? FakeNotListed("/src")
                                                                   : FakeListed("/src", source) + FakeNotListed("/dst");
    FakeFtpServer server;
    // Three spare reads follow the listings. A stray RNFR would get a 550 and become the last
    // command, which the LIST check below catches.
    ASSERT_TRUE(server.Start(Q("connection 1\n") + Q(kFakeFtpLogin) + FakeListed("", root) + listings
                             + Q("read\nsend 550 refused\nread\nsend 550 refused\nread\nsend 550 refused\nsilence\n")));
    ASSERT_NO_FATAL_FAILURE(ConnectToFakeServer(server));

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
