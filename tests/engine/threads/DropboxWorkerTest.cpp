// Dropbox transfer threads against the local fake of the API: whole-file downloads and uploads
// through the worker's own storage, which reads the service's addresses from the machine-wide
// settings; failed attempts follow one another at once up to the retry setting, and a worker
// never starts the interactive authorisation.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/FakeDropboxServer.h"
#include "tests/support/DropboxMachineSettings.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs Dropbox downloads and uploads on worker threads against a local HTTPS fake, then judges
// them by the recorded messages, the log, the request paths and the files left behind. SetUp
// prepares process-wide state: settings, a pool of two tokens and the machine settings that point
// at the fake. A test builds an item with MakeItem and passes it to Run, which returns once the
// threads have finished, so the checks after it see final results. TearDown undoes the shared
// state, which would otherwise reach the next test.
class DropboxWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        TransferTokenPools().Reset();
        TransferTokenPools().Create(TTokenFamily::tfDropbox, 2);
        // The server has to run before the next line, which takes the addresses to store from it.
        ASSERT_TRUE(Server.Start(FakeDropboxServer::Https)) << Server.Diagnostics().toStdString();
        WriteDropboxMachineSettings(Server);
        Items.MakeSite(TRemoteConnectionProtocol::rcpDropbox, 0, QString(), QString());
    }
    void TearDown() override
    {
        // Waiting comes first: a worker still running would lose its settings and token pool to
        // the resets below.
        EXPECT_TRUE(Recorder.WaitAllFinished());
        EXPECT_EQ(RunningThreadCount(), 0);
        RemoveDropboxMachineSettings();
        TransferTokenPools().Reset();
        ResetSettingsToDefaults();
    }

    TTaskInfo *MakeItem(TTaskType ADirection, const char *ARemote, const QString &ALocal, qint64 ASize,
                        const QString &AToken = FakeDropboxServer::Token())
    {
        TTaskInfo *item = Items.MakeItem(ADirection, Q(ARemote), ALocal, ASize);
        // The version prefix belongs to the base address, so the request paths the tests count
        // begin with "/2/".
        item->Hostname = Server.BaseUrl() + Q("/2");
        item->Token = AToken;
        return item;
    }
    void Run(TTaskInfo *AItem)
    {
        // Takes the token a worker is expected to hold when it starts. A failed ASSERT here leaves
        // only Run, not the test that called it.
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfDropbox));
        Recorder.Start(AItem);
        ASSERT_TRUE(Recorder.WaitAllFinished());
    }
    // Counts by item, so messages of earlier items in the same recorder do not disturb the result.
    int Count(const TTaskInfo *AItem, int ANumber) const
    {
        const std::vector<int> numbers = Recorder.Numbers(AItem);
        return int(std::count(numbers.begin(), numbers.end(), ANumber));
    }
    int Requests(const char *APath) const { return int(Server.Paths().count(Q(APath))); }
    QString Account(const char *AName) const { return QDir(Server.Root()).filePath(Q(AName)); }
    QString Log() const { return Recorder.LogLines.join(u'\n'); }

    FakeDropboxServer Server;
    TTransferItems Items;
    TTransferRecorder Recorder;
    QTemporaryDir Local;
};

TEST_F(DropboxWorkerTest, DownloadIsOneWholeFileTransferOverAReadOnlyTarget)
{
    const QByteArray content = PseudoRandomBytes(3 * 1024 * 1024, 4);
    ASSERT_TRUE(WriteLocal(Account("d.bin"), content));
    // Segmented downloads on, with a part size below the file's: Dropbox still moves it whole.
    g_UseMultipartDownload = true;
    g_MultipartSize = 1;
    g_MultipartCount = 4;
    const QString target = Local.filePath(Q("d.bin"));
    // The target already exists and is read-only, so the download has to replace it; the last
    // check expects a writable file afterwards.
    ASSERT_TRUE(WriteLocal(target, "old"));
    QFile::setPermissions(target, QFile::ReadOwner);
    TTaskInfo *item = MakeItem(ttGet, "/d.bin", target, content.size());
    Run(item);
    EXPECT_EQ(Count(item, WM_TRANSFER_COMPLETED), 1) << Log().toStdString();
    EXPECT_EQ(Count(item, WM_TRANSFER_FAILED), 0);
    EXPECT_FALSE(item->MultipartActive);
    EXPECT_EQ(Requests("/2/files/download"), 1);
    EXPECT_EQ(ReadLocal(target), content);
    EXPECT_TRUE(QFileInfo(target).isWritable());
}

TEST_F(DropboxWorkerTest, UploadMovesTheFileAndDeletesTheSourceWhenAsked)
{
    const QByteArray content = PseudoRandomBytes(200000, 6);
    const QString source = Local.filePath(Q("u.bin"));
    ASSERT_TRUE(WriteLocal(source, content));
    // The quotes in the remote name check its escaping: the file must be stored under exactly this
    // name.
    TTaskInfo *item = MakeItem(ttPut, "/u \"x\".bin", source, content.size());
    item->DoDeleteSource = true;
    Run(item);
    EXPECT_EQ(Count(item, WM_TRANSFER_COMPLETED), 1) << Log().toStdString();
    EXPECT_EQ(ReadLocal(Account("u \"x\".bin")), content);
    EXPECT_FALSE(QFileInfo::exists(source));
}

TEST_F(DropboxWorkerTest, FailedAttemptsRepeatUpToTheRetrySettingThenFail)
{
    struct Case { const char *Name; const char *Remote; QString Token; int Uploads; const char *InLog; };
    const Case cases[] = {
        {"refused upload", "/no/such/folder.bin", FakeDropboxServer::Token(), 3, "!! Transfer of "},
        {"rejected token", "/a.bin", Q("expired"), 3, "!! Transfer of "},
        // Without a token a worker does not start the browser: the connect fails with a reason.
        {"no token", "/a.bin", QString(), 0, "token"},
    };
    // Three attempts are allowed, and the item's counter ends one past the limit, at 4, even in
    // the case that never sends an upload.
    g_RetryAmount = 3;
    const QString source = Local.filePath(Q("s.bin"));
    ASSERT_TRUE(WriteLocal(source, "abc"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The server and the log outlive each pass; without clearing, the second case would count
        // 6 uploads instead of 3.
        Server.ClearRequests();
        Recorder.LogLines.clear();
        TTaskInfo *item = MakeItem(ttPut, c.Remote, source, 3, c.Token);
        Run(item);
        EXPECT_EQ(Count(item, WM_TRANSFER_FAILED), 1);
        EXPECT_EQ(Count(item, WM_TRANSFER_COMPLETED), 0);
        EXPECT_EQ(Requests("/2/files/upload"), c.Uploads);
        EXPECT_EQ(item->Retry(), 4);
        EXPECT_TRUE(Log().contains(Q(c.InLog))) << Log().toStdString();
        EXPECT_FALSE(Server.Paths().contains(Q("/oauth2/authorize")));
        // No deletion was asked for, and the next case uploads the same source again.
        EXPECT_TRUE(QFileInfo::exists(source));
    }
}

} // namespace
