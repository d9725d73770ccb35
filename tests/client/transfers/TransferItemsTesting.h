#pragma once
// A main window connected to vsftpd through a site of the personal list, with the real workers:
// what the tests of making transfer items, the queue file and the saved lists share.
#include "client/mainform/ovMainUnit.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/client/connect/ConnectTesting.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/support/TreeDigest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

/// Fresh transfer counters and token pools, no queue file and a local folder; every worker has
/// ended when the test is over.
class TransferWindowTest : public ConnectVsftpdTest
{
protected:
    void SetUp() override
    {
        ConnectVsftpdTest::SetUp();
        g_TimeOutOnError = 0;
        TransferTokenPools().Reset();
        TransferTotals() = {};
        ResetPendingTaskCount();
        QFile::remove(QueueFileName());
        ASSERT_TRUE(Local.isValid());
    }
    void TearDown() override
    {
        ConnectVsftpdTest::TearDown(); // ends every worker with the window
        EXPECT_EQ(RunningThreadCount(), 0);
        TransferTokenPools().Reset();
        QFile::remove(QueueFileName());
    }

    QTemporaryDir Local;
};

class TransferItemsTest : public TransferWindowTest
{
protected:
    void SetUp() override
    {
        TransferWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        Site = AddSite(QStringLiteral("items"), Server->Port(), Server->User(), Server->Password());
        Site->HostDirName = QStringLiteral("/");
        MakeConnectWindow();
        Pane().OnCreateNewConnection(Site);
        ASSERT_NE(Pane().FileStorage(), nullptr) << Lines.join(u'\n').toStdString();
        ASSERT_TRUE(Pane().FileStorage()->Connected());
    }
    TTransferItemMaker &Maker() { return Window->Transfers().ItemMaker(); }
    void ShowQueuePage(bool AQueue)
    {
        Window->TransferPages()->setCurrentWidget(AQueue ? static_cast<QWidget *>(Window->Transfers().QueueView())
                                                         : static_cast<QWidget *>(Window->Transfers().TransferView()));
    }
    /// A remote entry of ASize bytes, owned by the test.
    TCustomRemoteFileListItem *RemoteEntry(const QString &AName, qint64 ASize)
    {
        Entries.emplace_back(Pane().FileStorage()->CreateRootFileListItem());
        Entries.back()->SetFileName(AName);
        Entries.back()->SetSize(ASize);
        return Entries.back().get();
    }
    QString LocalPath(const QString &AName) const { return Local.filePath(AName); }
    /// The remote URL of a name in the server's folder.
    static QString RemotePath(const QString &AName) { return u'/' + AName; }
    /// Until every worker has ended and the run is closed.
    bool WaitForRunEnd()
    {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted();
        });
    }

    TRemoteServerInfo *Site = nullptr;
    std::vector<std::unique_ptr<TCustomRemoteFileListItem>> Entries;
};
