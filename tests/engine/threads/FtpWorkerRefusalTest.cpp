// A server that refuses a file for good (a 5xx reply to the transfer) refuses it on every attempt:
// the item fails after that one attempt, without the pauses of retries meant for network faults;
// only an upload's first 550 is tried once more, after its folder was made.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/threads/ovTransferLogin.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/support/TestText.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FtpWorkerRefusalTest : public ::testing::TestWithParam<TServerCase>
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        g_TimeOutOnError = 0;
        g_RetryAmount = 4;
        TransferTokenPools().Reset();
        TransferTokenPools().Create(TTokenFamily::tfFTP, 3);
        Server = std::make_unique<TAnyServer>(GetParam());
        ASSERT_TRUE(Server->Start()) << Server->Diagnostics();
        Items.MakeSite(TRemoteConnectionProtocol::rcpFTP, Server->Port(), Server->User(), Server->Password());
    }
    void TearDown() override
    {
        EXPECT_TRUE(Recorder.WaitAllFinished());
        EXPECT_EQ(RunningThreadCount(), 0);
        TransferTokenPools().Reset();
        ResetSettingsToDefaults();
    }

    std::unique_ptr<TAnyServer> Server;
    TTransferItems Items;
    TTransferRecorder Recorder;
    QTemporaryDir Local;
};

TEST_P(FtpWorkerRefusalTest, ARefusalForGoodEndsTheItemAtOnce)
{
    ASSERT_TRUE(Server->WriteFile(Q("folder/inside.txt"), "in a folder"));
    ASSERT_TRUE(Server->WriteFile(Q("plain.txt"), "a file"));
    ASSERT_TRUE(WriteLocal(Local.filePath(Q("up.txt")), "content"));
    const struct
    {
        const char *Name;
        TTaskType Direction;
        QString Remote;
        int Attempts;
    } cases[] = {
        {"missing file", ttGet, Q("/missing.txt"), 1},
        {"a folder fetched as a file", ttGet, Q("/folder"), 1},
        // The first 550 makes the folder; under a file it cannot be made.
        {"upload below a file", ttPut, Q("/plain.txt/up.txt"), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString local = Local.filePath(c.Direction == ttGet ? Q("got.txt") : Q("up.txt"));
        TTaskInfo *item = Items.MakeItem(c.Direction, c.Remote, local, c.Direction == ttGet ? 0 : 7);
        ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        const int failedBefore = Recorder.Count(WM_TRANSFER_FAILED);
        Recorder.Start(item);
        ASSERT_TRUE(Recorder.WaitAllFinished());
        EXPECT_EQ(Recorder.Count(WM_TRANSFER_FAILED), failedBefore + 1);
        EXPECT_EQ(item->Retry(), c.Attempts);
    }
    EXPECT_FALSE(QFileInfo::exists(Local.filePath(Q("got.txt"))));
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpWorkerRefusalTest,
                         ::testing::Values(TServerCase{"vsftpd", TServerKind::Vsftpd, FtpTls::None},
                                           TServerCase{"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None}),
                         [](const ::testing::TestParamInfo<TServerCase> &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
