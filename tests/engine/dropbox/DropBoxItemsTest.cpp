// A Dropbox listing as directory items, and the transfer items a Dropbox storage makes.
#include "engine/dropbox/ovRemoteDropBoxStorageFileList.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "tests/engine/dropbox/DropBoxStorageFixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using DropBoxItems = DropBoxStorageFixture;

TEST_F(DropBoxItems, ListingBecomesFolderAndFileItems)
{
    ASSERT_TRUE(Write(Q("a.txt"), "12345"));
    ASSERT_TRUE(QDir().mkpath(Account(Q("dir"))));
    // The listing is requested for the root, and the items are built from the storage's file list
    // afterwards, so the request has to come first.
    Storage->SetHostDirName(Q("/"));
    ASSERT_TRUE(Storage->RequestDirectoryContent());
    // The caller owns the root item that the storage creates.
    std::unique_ptr<TCustomRemoteFileListItem> root(Storage->CreateRootFileListItem());
    ASSERT_NE(dynamic_cast<TDropBoxFileListItem *>(root.get()), nullptr);
    // A child left from an earlier listing. Loading must replace it, which the count of two
    // checks.
    root->SubItems()->Add()->SetFileName(Q("stale"));
    Storage->LoadRequestedDirectoryContent(root.get());
    EXPECT_TRUE(root->Active());
    TCustomRemoteFileList *children = root->SubItems();
    ASSERT_EQ(children->Count(), 2);
    EXPECT_NE(dynamic_cast<TDropBoxFileList *>(children), nullptr);
    EXPECT_EQ(children->GetItem(0)->FileName(), Q("a.txt"));
    EXPECT_EQ(children->GetItem(0)->ItemType(), ditFile);
    EXPECT_EQ(children->GetItem(0)->Size(), 5);
    // Item 0 stands for entry 0 of the file list, and its date is taken over unchanged.
    EXPECT_EQ(children->GetItem(0)->ModifiedDate(), Storage->FileList()[0].DateModified);
    EXPECT_EQ(children->GetItem(1)->FileName(), Q("dir"));
    EXPECT_EQ(children->GetItem(1)->ItemType(), ditDirectory);
    // A folder item gets a child list of the Dropbox class too, so its own listing can be loaded
    // into it in the same way.
    EXPECT_NE(dynamic_cast<TDropBoxFileList *>(children->GetItem(1)->SubItems()), nullptr);
}

// No server runs for these tests: making a transfer item only copies values from the storage, the
// site and the remote item.
class DropBoxTransferItems : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The speed limits are global variables, so they are reset before and after each test and
        // no value carries over.
        ResetSettingsToDefaults();
        Site = Sites.NewItem();
        Site->ServerType = TRemoteConnectionProtocol::rcpDropbox;
        Site->ProfileName = Q("box");
        Storage = std::make_unique<TDropBoxFileStorage>(nullptr, Site);
        Storage->SetHostName(Q("https://api.example/2"));
        Storage->Token_Access = Q("tok");
        // Above 2147483647, so a size squeezed through a signed 32-bit number would not survive.
        Remote.SetSize(3000000000LL);
        // A day number with half a day behind it; the fraction is exact in binary, so the test may
        // compare with EXPECT_EQ.
        Remote.SetModifiedDate(45000.5);
    }
    void TearDown() override { ResetSettingsToDefaults(); }

    // Declared before the storage and the container, so it is destroyed after them; they refer to
    // the site it owns.
    TRemoteServers Sites{nullptr};
    TRemoteServerInfo *Site = nullptr;
    std::unique_ptr<TDropBoxFileStorage> Storage;
    TTaskInfoContainer Container;
    TDropBoxFileListItem Remote;
};

TEST_F(DropBoxTransferItems, DownloadItemCarriesTokenHostAndDecryption)
{
    struct Case { bool Decrypt; int Method; const char *Password; bool Decrypts; };
    // Decryption needs all three: the flag, a method other than 0 and a password. The first case
    // has them, and each of the others lacks one.
    for (const Case &c : {Case{true, 1, "pw", true}, Case{true, 0, "pw", false}, Case{true, 3, "", false},
                          Case{false, 1, "pw", false}}) {
        SCOPED_TRACE(c.Method);
        TTaskInfo *item = Storage->CreateDownloadTask(&Container, &Remote, Q("/r/a.txt"), Q("/in/a.txt"), true, false,
                                                      c.Decrypt, true, true, false, c.Method, Q(c.Password), 77);
        EXPECT_EQ(item->TaskState(), TTaskInfo::tsPending);
        EXPECT_EQ(item->TaskType, ttGet);
        EXPECT_EQ(item->Filesize(), 3000000000LL);
        EXPECT_EQ(item->LocalFile, Q("/in/a.txt"));
        EXPECT_EQ(item->RemoteURL, Q("/r/a.txt"));
        EXPECT_EQ(item->Hostname, Q("https://api.example/2"));
        EXPECT_EQ(item->Token, Q("tok"));
        EXPECT_EQ(item->Protocol, TRemoteConnectionProtocol::rcpDropbox);
        EXPECT_EQ(item->FileDate, 45000.5);
        EXPECT_EQ(item->ProfileName, Q("box"));
        EXPECT_EQ(item->ServerInfo, Site);
        EXPECT_EQ(item->DoDecrypt, c.Decrypts);
        EXPECT_TRUE(item->ResumeTransfer);
        EXPECT_TRUE(item->DoUnPack);
        EXPECT_TRUE(item->DoDeleteSource);
        // A task number given by the caller is kept, whereas 0 asks for a new one, as the last
        // check of this test shows.
        EXPECT_EQ(item->TaskID, 77u);
    }
    // The second flag, the only one set here, asks for a unique local name: digits and an
    // underscore go before the file name while the folder stays, as in /in/123_a.txt.
    TTaskInfo *unique = Storage->CreateDownloadTask(&Container, &Remote, Q("/r/a.txt"), Q("/in/a.txt"), false, true,
                                                    false, false, false, false, 0, QString(), 0);
    EXPECT_TRUE(QRegularExpression(Q("^/in/\\d+_a\\.txt$")).match(unique->LocalFile).hasMatch())
        << unique->LocalFile.toStdString();
    EXPECT_NE(unique->TaskID, 0u);
}

TEST_F(DropBoxTransferItems, SpeedLimitFollowsTheSiteOrTheGlobalSetting)
{
    struct Case { bool Global; int GlobalLimit; bool SiteUsesGlobal; int SiteLimit; int Expected; };
    // Limits are given in units of 1024 bytes and stored in bytes: 10 becomes 10240 and 2 becomes
    // 2048. A site with limits of its own overrides the global one, even with 0, which means no
    // limit and is stored as -1.
    for (const Case &c : {Case{false, 0, true, -1, -1}, Case{true, 10, true, -1, 10240},
                          Case{true, 10, false, 2, 2048}, Case{true, 10, false, 0, -1}}) {
        // The limits are read while the item is made, so they are set before the two calls below.
        g_LimitTransferSpeed = c.Global;
        g_DownloadSpeedLimit = c.GlobalLimit;
        g_UploadSpeedLimit = c.GlobalLimit;
        Site->UseGlobalLimits = c.SiteUsesGlobal;
        Site->DownloadLimit = c.SiteLimit;
        Site->UploadLimit = c.SiteLimit;
        EXPECT_EQ(Storage->CreateDownloadTask(&Container, &Remote, Q("/a"), Q("/in/a"), false, false, false, false,
                                              false, false, 0, QString(), 1)
                      ->MaxTransferSpeed,
                  c.Expected);
        EXPECT_EQ(Storage->CreateUploadTask(&Container, Q("/in/a"), Q("/a"), false, false, false, false, false, false, 1)
                      ->MaxTransferSpeed,
                  c.Expected);
    }
}

TEST_F(DropBoxTransferItems, UploadItemTakesTheLocalFilesSizeAndDate)
{
    QTemporaryDir local;
    const QString source = local.filePath(Q("u.txt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("123") == 3);
    // Closing flushes the three bytes, since the size is then read from the disk.
    file.close();
    TTaskInfo *item = Storage->CreateUploadTask(&Container, source, Q("/r/u.txt"), false, true, true, true, true,
                                                false, 0);
    EXPECT_EQ(item->TaskType, ttPut);
    EXPECT_EQ(item->Filesize(), 3);
    // The expected path comes from the site's own correction of file names, which the upload has
    // to apply.
    EXPECT_EQ(item->RemoteURL, Site->GetCorrectFileName(Q("/r/u.txt")));
    EXPECT_EQ(item->Token, Q("tok"));
    EXPECT_EQ(item->Hostname, Q("https://api.example/2"));
    EXPECT_TRUE(item->Binary);
    EXPECT_TRUE(item->DoOptimize);
    EXPECT_TRUE(item->DoDeleteSource);
    EXPECT_TRUE(item->StoreUnique);
    // Day 40000 lies in 2009, so a date left at zero fails while that of a file written just now
    // passes.
    EXPECT_GT(item->FileDate, 40000.0);
    // A local file that does not exist still gives an item, with -1 as its size.
    EXPECT_EQ(Storage->CreateUploadTask(&Container, local.filePath(Q("none")), Q("/x"), false, false, false, false,
                                        false, false, 1)
                  ->Filesize(),
              -1);
}

TEST(DropBoxItemsWithoutSite, KeepTheItemDefaults)
{
    TDropBoxFileStorage storage(nullptr, TRemoteConnectionProtocol::rcpDropbox);
    TTaskInfoContainer container;
    // A fresh item supplies the expected values, so the test still holds when the defaults change.
    TTaskInfo defaults;
    TDropBoxFileListItem remote;
    TTaskInfo *item = storage.CreateDownloadTask(&container, &remote, Q("/a"), Q("/in/a"), false, false, false, false,
                                                 false, false, 0, QString(), 1);
    EXPECT_EQ(item->MaxTransferSpeed, defaults.MaxTransferSpeed);
    EXPECT_EQ(item->ProfileName, defaults.ProfileName);
    // A storage made from a protocol alone has no site to hand on.
    EXPECT_EQ(item->ServerInfo, nullptr);
}

} // namespace
