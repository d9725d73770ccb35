// Closing and freeing the main window while its worker threads download from vsftpd: the close
// waits a bounded time, the destructor ends every worker (running and parked), keeps serving
// their messages meanwhile and frees nothing before the last one ended. The sanitizers watch for
// a message reaching the freed window.
#include "client/log/ovLogArea.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/client/MainFormTesting.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/support/TestBytes.h"

#include <QDir>
#include <QPlainTextEdit>

namespace {

class MainFormWorkersTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        g_TimeOutOnError = 0;
        TransferTokenPools().Reset();
        TransferTokenPools().Create(TTokenFamily::tfFTP, 3);
        Server = std::make_unique<TAnyServer>(TServerCase{"vsftpd", TServerKind::Vsftpd, FtpTls::None});
        ASSERT_TRUE(Server->Start()) << Server->Diagnostics();
        Sites.MakeSite(TRemoteConnectionProtocol::rcpFTP, Server->Port(), Server->User(), Server->Password());
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        TransferTokenPools().Reset();
    }

    /// A download item of the window's transfer list, started on a worker as the scheduler does.
    TTaskInfo *StartDownload(const QString &ARemote, qint64 ASize, int ASpeedLimit)
    {
        TTaskInfo *item = Sites.MakeItem(ttGet, ARemote, Local.filePath(ARemote.mid(1)), ASize);
        // The window's own list holds it, as the transfer list does.
        TTaskInfo *own = Window->Transfers().TaskContainer()->TaskInfoItems().Add();
        item->AssignTo(*own);
        own->ServerInfo = Sites.Site;
        own->MaxTransferSpeed = ASpeedLimit;
        own->SetTaskState(TTaskInfo::tsDownloading);
        EXPECT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        Window->Transfers().Workers().Adopt(
            GetRemoteFileStorageThreadClass(own->Protocol)(Window->WorkerReceiver(), nullptr, own, 0));
        return own;
    }

    std::unique_ptr<TAnyServer> Server;
    TTransferItems Sites;
    QTemporaryDir Local;
};

} // namespace

TEST_F(MainFormWorkersTest, ClosingAndFreeingWhileWorkersDownload)
{
    ASSERT_TRUE(Server->WriteFile(QStringLiteral("slow.bin"), PseudoRandomBytes(8 * 1048576, 1)));
    ASSERT_TRUE(Server->WriteFile(QStringLiteral("small.bin"), PseudoRandomBytes(1000, 2)));
    MakeWindow().show();
    TTaskInfo *slow = StartDownload(QStringLiteral("/slow.bin"), 8 * 1048576, 256 * 1024);
    TTaskInfo *small = StartDownload(QStringLiteral("/small.bin"), 1000, -1);
    // The small one finishes and parks; the slow one is on its way.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] {
        return IdleThreads().Count() == 1 && slow->TransferProgress.load() > 0;
    }));
    EXPECT_EQ(small->TaskState(), TTaskInfo::tsCompleted);
    EXPECT_EQ(Window->Transfers().Workers().Count(), 2);

    // Interrupt: the slow item is cancelled, the close waits at most 3 s and goes.
    Dialogs.Expect(QStringLiteral("ClosePrompt"), 6);
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(slow->TaskState(), TTaskInfo::tsCancelled);

    const int messages = Log.TransferMessages;
    EXPECT_GT(messages, 0);
    Window.reset();
    EXPECT_EQ(RunningThreadCount(), 0) << "the window went only after its last worker";
    EXPECT_EQ(IdleThreads().Count(), 0);
    // Nothing is left to arrive for the window that is gone.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Closing with the list saved while a split download runs keeps its parts' shared file and the
// bytes each part holds, for the list loaded back; a close that saves no list drops the file.
TEST_F(MainFormWorkersTest, ASplitDownloadKeepsItsPartsForTheListSavedAtClose)
{
    const qint64 size = 8 * 1048576;
    ASSERT_TRUE(Server->WriteFile(QStringLiteral("split.bin"), PseudoRandomBytes(size, 5)));
    g_UseMultipartDownload = true;
    g_MultipartSize = 1;
    g_MultipartCount = 4;
    for (const TModalResult answer : {mrOk, TModalResult(6)}) {
        SCOPED_TRACE(answer == mrOk ? "list saved" : "list not saved");
        MakeWindow().show();
        TTaskInfo *item = StartDownload(QStringLiteral("/split.bin"), size, 256 * 1024);
        ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return item->TransferProgress.load() > 256 * 1024; }));
        TScriptedDialogs::TAnswer &prompt = Dialogs.Expect(QStringLiteral("ClosePrompt"), answer);
        prompt.Text = Folder.filePath(QStringLiteral("saved.otf"));
        EXPECT_TRUE(Window->close());
        ASSERT_TRUE(TTransferRecorder::PumpUntil([] { return RunningThreadCount() == 0; }));
        const QStringList shared = QDir(Local.path()).entryList({QStringLiteral("split.bin.*.part")}, QDir::Files);
        if (answer == mrOk) {
            ASSERT_EQ(shared.size(), 1);
            ASSERT_EQ(item->MultipartInformation().Count(), 4);
            qint64 held = 0;
            for (int i = 0; i < 4; ++i)
                held += item->MultipartInformation().Items(i)->BytesDownloaded();
            EXPECT_GT(held, 0);
            EXPECT_EQ(item->MultipartInformation().Items(0)->PartFileName, Local.filePath(shared.first()));
            QFile::remove(Local.filePath(shared.first()));
        } else {
            EXPECT_EQ(shared, QStringList());
        }
        Window.reset();
    }
}

TEST_F(MainFormWorkersTest, FreeingWithoutTheCloseEndsRunningAndParkedWorkers)
{
    ASSERT_TRUE(Server->WriteFile(QStringLiteral("slow.bin"), PseudoRandomBytes(8 * 1048576, 3)));
    ASSERT_TRUE(Server->WriteFile(QStringLiteral("small.bin"), PseudoRandomBytes(1000, 4)));
    // A hidden automation window is freed without any close.
    MakeWindow();
    TTaskInfo *slow = StartDownload(QStringLiteral("/slow.bin"), 8 * 1048576, 256 * 1024);
    StartDownload(QStringLiteral("/small.bin"), 1000, -1);
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] {
        return IdleThreads().Count() == 1 && slow->TransferProgress.load() > 0;
    }));
    Window.reset();
    EXPECT_EQ(RunningThreadCount(), 0);
    EXPECT_EQ(IdleThreads().Count(), 0);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_LT(QFile(Local.filePath(QStringLiteral("slow.bin"))).size(), 8 * 1048576) << "aborted, not finished";
}

TEST_F(MainFormWorkersTest, AWorkersLogLinesReachTheLogAndItsSiteLogMasked)
{
    ASSERT_TRUE(Server->WriteFile(QStringLiteral("small.bin"), PseudoRandomBytes(1000, 5)));
    // The site the worker names by its ServerID, with its log on.
    TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
    site->ServerID = Sites.Site->ServerID;
    site->LogActive = true;
    g_HidePassword = true;
    MakeWindow();
    StartDownload(QStringLiteral("/small.bin"), 1000, -1);
    // A worker's lines reach the window in batches: the last of them may come after it parked.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] {
        return IdleThreads().Count() == 1 && !site->CurrentLog.filter(QStringLiteral("> RETR ")).isEmpty();
    }));

    const QString shown = Window->LogArea()->ProtocolLog()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("\n> PASS (hidden)\n"))) << shown.toStdString();
    EXPECT_TRUE(site->CurrentLog.contains(QStringLiteral("> PASS ****"))) << site->CurrentLog.join(u'\n').toStdString();
    EXPECT_EQ(site->CurrentLog.filter(QStringLiteral("> RETR ")).size(), 1);
    EXPECT_FALSE(shown.contains(Server->Password()));
    EXPECT_FALSE(site->CurrentLog.join(u'\n').contains(Server->Password()));
}
