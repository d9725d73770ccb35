// A folder that cannot be listed when a rename looks for an object of the new name: nothing is
// sent after the failed listing, so no object is renamed onto one it could not see.
#include "tests/client/connect/ConnectTesting.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/renaming/ovRemoteRename.h"
#include "tests/client/FakeFtpListings.h"
#include "tests/fixtures/FakeFtpServer.h"

namespace {

// Runs a window against a scripted FTP server that lists the root once and then fails the next
// listing of it, which is the one a rename makes to look for the new name. Each case picks what is
// renamed and how LIST fails. The user has to be told, and the failed LIST has to be the last
// command the server saw.
enum class TRenamed { FileRow, FolderRow, TreeFolder };

struct TRenameListingCase
{
    const char *Name;
    TRenamed Renamed;
    const char *ListReply;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const TRenameListingCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

std::string RenameListingName(const ::testing::TestParamInfo<TRenameListingCase> &AInfo)
{
    // The name becomes part of the test's name, so it has to be unique in the suite and free of
    // blanks and punctuation.
    return AInfo.param.Name;
}

class RenameListingFailuresTest : public ConnectTest, public ::testing::WithParamInterface<TRenameListingCase>
{
};

TEST_P(RenameListingFailuresTest, NothingIsRenamedAndTheUserIsTold)
{
    const TRenameListingCase &c = GetParam();
    // The doubled backslashes keep \r\n as visible characters: a real line break here would end a
    // line of the server's script.
    const char root[] = "-rw-r--r-- 1 u g 3 Jan  1  2020 f.txt\\r\\n"
                        "drwxr-xr-x 2 u g 0 Jan  1  2020 d\\r\\n";
    const char inner[] = "-rw-r--r-- 1 u g 3 Jan  1  2020 i.txt\\r\\n";
    // The tree's folder is renamed from its parent, after going into it.
    const QString before = c.Renamed == TRenamed::TreeFolder ? FakeListed("/d", inner) : QString();
    // A command after the failed listing is refused: the transcript shows it.
    FakeFtpServer server;
    // The replies are used up in order: login, root, /d for the tree case only, then the failure.
    // The three refusals at the end answer stray commands, so that these are recorded rather than
    // left hanging.
    ASSERT_TRUE(server.Start(Q("connection 1\n") + Q(kFakeFtpLogin) + FakeListed("", root) + before
                             + FakeNotListed("", c.ListReply)
                             + Q("read\nsend 550 refused\nread\nsend 550 refused\nread\nsend 550 refused\nsilence\n")));
    ASSERT_NO_FATAL_FAILURE(ConnectToFakeServer(server));

    // All three objects lie in the root, so the message names "/" even when the window has gone
    // into /d.
    Dialogs.Expect(Q("TaskDialog"), mrOk, Q("The directory / could not be listed, so an object named e in it"));
    switch (c.Renamed) {
    case TRenamed::FileRow:
        ASSERT_NO_FATAL_FAILURE(SelectListRows({Q("f.txt")}));
        RenameFile(*Window, Q("e"));
        break;
    case TRenamed::FolderRow:
        ASSERT_NO_FATAL_FAILURE(SelectListRows({Q("d")}));
        RenameFile(*Window, Q("e"));
        break;
    case TRenamed::TreeFolder:
        // Going into /d uses up its scripted listing; without this step the script would be out of
        // step with the client.
        ASSERT_TRUE(GotoDirectory(*Window, Q("/d"))) << server.Transcript().join(u'\n').toStdString();
        RenameFolder(*Window, Q("e"));
        break;
    }
    const QStringList transcript = server.Transcript();
    EXPECT_TRUE(server.Mismatches().isEmpty()) << transcript.join(u'\n').toStdString();
    const QStringList commands = server.Commands();
    ASSERT_FALSE(commands.isEmpty());
    // A rename that went ahead would have left RNFR or a later command in last place.
    EXPECT_TRUE(commands.last().startsWith(Q("LIST"))) << transcript.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Renames, RenameListingFailuresTest,
    ::testing::Values(TRenameListingCase{"FileRowNoDataConnection", TRenamed::FileRow, "425 Can't open data connection."},
                      TRenameListingCase{"FileRowRefused", TRenamed::FileRow, "550 Permission denied."},
                      TRenameListingCase{"FolderRowNoDataConnection", TRenamed::FolderRow,
                                         "425 Can't open data connection."},
                      TRenameListingCase{"TreeFolderRefused", TRenamed::TreeFolder, "550 Permission denied."}),
    RenameListingName);

} // namespace
