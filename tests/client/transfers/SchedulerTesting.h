#pragma once
// A main window whose transfer list holds items for the fixtures' servers, run by the real
// workers; the process-wide token pools start and end empty.
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/client/MainFormTesting.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"

#include <QTemporaryDir>

/// The scheduler alone: the window leaves its workers' messages unhandled (no item is freed and
/// no pass runs on them), so that the tests decide when passes run.
class TSchedulerHooks : public TRecordingHooks
{
public:
    using TRecordingHooks::TRecordingHooks;
    qint64 TransferMessage(TfrmFTPTrakonMain &, const TMessage &) override { return 1; }
};

class SchedulerTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        g_TimeOutOnError = 0;
        TransferTokenPools().Reset();
        TransferTotals() = {};
        ResetPendingTaskCount();
        Window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TSchedulerHooks>(Log));
        Window->Parameters.clear();
        Window->ProgramFolder = Folder.path() + u'/';
    }
    void TearDown() override
    {
        MainFormTest::TearDown(); // ends every worker with the window
        EXPECT_EQ(RunningThreadCount(), 0);
        TransferTokenPools().Reset();
    }

    /// A download of ARemote into the test's folder, in the window's transfer list, for the
    /// login of Sites.Site (made up when the test has no server).
    TTaskInfo *AddItem(TRemoteConnectionProtocol AProtocol, const QString &ARemote)
    {
        if (!Sites.Site)
            Sites.MakeSite(TRemoteConnectionProtocol::rcpFTP, 1, QStringLiteral("nobody"), QStringLiteral("none"));
        TTaskInfo *item = Window->Transfers().TaskContainer()->TaskInfoItems().Add();
        item->TaskType = ttGet;
        item->Protocol = AProtocol;
        item->Hostname = Sites.Site->Hostname;
        item->Port = Sites.Site->Port;
        item->Username = Sites.Site->Username;
        item->Password = Sites.Site->Password;
        item->Authentication = Sites.Site->Authentication;
        item->Passive = true;
        item->Binary = true;
        item->RemoteURL = ARemote;
        item->LocalFile = Local.filePath(QStringLiteral("%1-%2").arg(++FCount).arg(ARemote.section(u'/', -1)));
        item->ServerInfo = Sites.Site;
        Window->Transfers().TransferView()->Model().AddNode(item);
        return item;
    }
    /// The state characters of the rows in order ('!' for a failed item).
    QString States() const
    {
        QString states;
        const TTransferViewModel &list = Window->Transfers().TransferView()->Model();
        for (int row = 0; row < list.NodeCount(); ++row) {
            const quint8 state = list.ItemAt(row)->TaskState();
            states += state == TTaskInfo::tsFailed ? QChar(u'!') : QChar(state);
        }
        return states;
    }
    void Pass() { Window->Transfers().Scheduler().StartQueuedTransfers(); }

    TTransferItems Sites;
    QTemporaryDir Local;

private:
    int FCount = 0;
};
