// The path rules of the remote pane, the marks of changed folders and an unreadable listing.
#include "client/browsing/ovChangedDirectories.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/client/connect/ConnectTesting.h"
#include "tests/support/TestText.h"

#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(RemotePathsTest, ParentFolder)
{
    const struct
    {
        const char *Folder;
        const char *Parent;
    } cases[] = {
        {"/a/b/", "/a"}, {"/a/b", "/a"}, {"/a", "/"}, {"/", "/"}, {"a", ""}, {"", ""},
        {"C:\\x", "C:\\"}, {"C:\\x\\y\\", "C:\\x"}, {"a/b", "a"}, {"/a\\b", "/a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetRemoteParentFolder(Q(c.Folder)), Q(c.Parent)) << c.Folder;
}

TEST(RemotePathsTest, LinkPaths)
{
    TRemoteServerInfo site(nullptr);
    const struct
    {
        const char *AbsolutePath;
        const char *Base;
        const char *Link;
        const char *Result;
    } cases[] = {
        {"", "/a/b", "/x/y", "/x/y"},
        {"", "/a/b", "./c", "/a/b/c"},
        {"", "/a/b", "c", "/a/b/c"},
        {"", "/a/b", "../c", "/a/c"},
        {"", "/a/b/", "../c", "/a/c"},
        {"", "/a/b", "../../../../c", "/c"},
        {"", "/", "../c", "/c"},
        {"/home/User", "/a", "/HOME/user/pub", "/pub"},
        {"/home/user", "/a", "pub", "/pub"},
        {"", "/a", "", "/a/"},
    };
    for (const auto &c : cases) {
        site.AbsolutePath = Q(c.AbsolutePath);
        EXPECT_EQ(GetRelativeLinkPath(Q(c.Link), Q(c.Base), &site), Q(c.Result)) << c.Base << " " << c.Link;
    }
    EXPECT_EQ(GetRelativeLinkPath(Q("../c"), Q("/a/b"), nullptr), Q("/a/c"));
}

TEST(RemotePathsTest, RemoteNamesFollowTheSitesCaseRule)
{
    TRemoteServerInfo site(nullptr);
    const struct
    {
        int Convert;
        const char *Local;
        const char *Remote;
    } cases[] = {
        {0, "Read Me.TXT", "Read Me.TXT"},
        {1, "Read Me.txt", "READ ME.TXT"},
        {2, "Read Me.TXT", "read me.txt"},
        {2, "/Home/Dir/File.TXT", "/Home/Dir/file.txt"},
        {1, "C:\\Dir\\file.txt", "C:\\Dir\\FILE.TXT"},
        {1, "Ärger.txt", "ÄRGER.TXT"},
    };
    for (const auto &c : cases) {
        site.ConvertFileName = c.Convert;
        EXPECT_EQ(RemoteFileNameFor(Q(c.Local), &site), Q(c.Remote)) << c.Local;
    }
    EXPECT_EQ(RemoteFileNameFor(Q("Mixed.Txt"), nullptr), Q("Mixed.Txt"));
}

TEST(RemotePathsTest, NodePaths)
{
    QTreeWidgetItem root({Q("/")});
    auto *a = new QTreeWidgetItem(&root, {Q("a")});
    auto *b = new QTreeWidgetItem(a, {Q("b c")});
    EXPECT_EQ(GetRelativeDirectory(nullptr), Q("/"));
    EXPECT_EQ(GetRelativeDirectory(&root), Q("/"));
    EXPECT_EQ(GetRelativeDirectory(b), Q("/a/b c"));
    EXPECT_EQ(SelectedDirectoryPath(nullptr), QString());
    EXPECT_EQ(SelectedDirectoryPath(&root), Q("/"));
    EXPECT_EQ(SelectedDirectoryPath(b), Q("/a/b c/"));
    EXPECT_EQ(LastPathPart(Q("\\\\ovp\\Work\\site")), Q("\\\\ovp\\Work\\site"));
    EXPECT_EQ(LastPathPart(Q("/a/b")), Q("b"));
}

TEST(ChangedDirectoriesTest, UnmarkingRemovesEveryEntryThatContainsTheText)
{
    {
        QWriteLocker lock(&ChangedDirectoriesLock());
        ChangedDirectories().clear();
    }
    for (const char *key : {"host/a/", "host/ab/", "host/a/b/", "host/b/", "other/a/"})
        AddChangedDirectory(Q(key));
    EXPECT_EQ(ChangedDirectoryKey(Q("host/"), Q("/a")), Q("host/a/"));
    EXPECT_EQ(ChangedDirectoryKey(Q("host"), Q("/")), Q("host/"));
    UnmarkChangedDirectory(Q("host/a"));
    QReadLocker lock(&ChangedDirectoriesLock());
    EXPECT_EQ(ChangedDirectories(), QStringList({Q("host/b/"), Q("other/a/")}));
}

// A storage whose listings cannot be read.
class TUnreadableStorage : public TCustomRemoteFileStorage
{
public:
    TUnreadableStorage() : TCustomRemoteFileStorage(nullptr, TRemoteConnectionProtocol::rcpFTP) {}
    void LoadRequestedDirectoryContent(TCustomRemoteFileListItem *) override
    {
        throw std::runtime_error("no parser knows these lines");
    }
};

class ListingErrorTest : public ConnectTest
{
};

TEST_F(ListingErrorTest, UnreadableListingLeavesTheFolderEmptyWithTheAdvice)
{
    MakeConnectWindow(false);
    TUnreadableStorage storage;
    TCustomRemoteFileListItem folder;
    folder.SubItems()->Add()->SetFileName(Q("old"));
    EXPECT_FALSE(LoadRequestedDirectoryContent(*Window, &storage, &folder));
    EXPECT_EQ(folder.SubItems()->Count(), 0);
    ASSERT_EQ(Lines.size(), 1);
    EXPECT_EQ(Lines.at(0), Q("P !Error: no parser knows these lines\nPlease check whether correct server class is specified. "
                             "If you are no sure use the \"Auto-Detect\" option."));
}

} // namespace
