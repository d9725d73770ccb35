// The keep-alive of idle connections: its random interval, the command an idle tab sends to
// vsftpd, the states in which nothing is sent, and the timer with the keep-alive switched off.
#include "client/events/ovKeepAlive.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/transfers/ovTransferBatch.h"
#include "tests/client/events/StorageEventsTesting.h"
#include "tests/client/panes/RemoteExplorerTesting.h"
#include "tests/support/TestText.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidgetItem>

#include <limits>

namespace {

class KeepAliveTest : public RemoteExplorerTest
{
protected:
    TCustomRemoteFileStorage *Connect() { return RemoteExplorerTest::Connect(AddSite(Q("Idle"))); }
    /// The keep-alive commands in the protocol log.
    int KeepAliveCommands() const
    {
        static const QRegularExpression command(Q("^> (PWD|NOOP|CWD \\.)$"), QRegularExpression::MultilineOption);
        return int(ProtocolLogOf(*Window).count(command));
    }
    static qint64 Now() { return QDeadlineTimer::current().deadline(); }
};

} // namespace

TEST(KeepAliveInterval, HalfThePeriodPlusARandomPartOfTheOtherHalf)
{
    const struct
    {
        int RefreshTime;
        int Lowest;
        int Highest;
    } cases[] = {
        {60, 30000, 59999},
        {20, 10000, 19999},
        {1, 500, 999},
        {0, 500, 999},   // a stored period below a second never lets the timer spin
        {-7, 500, 999},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() - 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.RefreshTime);
        QRandomGenerator random(20261214);
        int lowest = std::numeric_limits<int>::max();
        int highest = 0;
        for (int i = 0; i < 20000; ++i) {
            const int interval = ReanimateInterval(c.RefreshTime, random);
            lowest = std::min(lowest, interval);
            highest = std::max(highest, interval);
        }
        EXPECT_GE(lowest, c.Lowest);
        EXPECT_LE(highest, c.Highest);
        // With this many draws both ends are all but reached.
        EXPECT_LT(lowest - c.Lowest, (c.Highest - c.Lowest) / 100 + 1);
        EXPECT_LT(c.Highest - highest, (c.Highest - c.Lowest) / 100 + 1);
    }
}

TEST_F(KeepAliveTest, IdleTabsSendAHarmlessCommand)
{
    MakeWindow();
    TCustomRemoteFileStorage *busy = Connect();
    TCustomRemoteFileStorage *idle = Connect();
    QTimer *timer = Window->ReanimateTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 20000) << "the first tick comes after 20 s";
    const int before = KeepAliveCommands();
    busy->LastActionTime = Now();
    idle->LastActionTime = Now() - timer->interval();
    const qint64 idleSince = idle->LastActionTime;

    Window->KeepAlive().Tick();
    EXPECT_EQ(KeepAliveCommands(), before + 1) << ProtocolLogOf(*Window).toStdString();
    EXPECT_GT(idle->LastActionTime, idleSince) << "its reply counts as activity";
    EXPECT_TRUE(busy->Connected());
    EXPECT_TRUE(idle->Connected());
    EXPECT_FALSE(Window->KeepAlive().Running());
    EXPECT_TRUE(timer->isActive());
    EXPECT_GE(timer->interval(), 30000);
    EXPECT_LE(timer->interval(), 59999);

    // Its own command made the idle tab busy: the next tick sends nothing.
    Window->KeepAlive().Tick();
    EXPECT_EQ(KeepAliveCommands(), before + 1);
}

TEST_F(KeepAliveTest, NothingIsSentWhileTheWindowIsBusy)
{
    MakeWindow();
    TCustomRemoteFileStorage *storage = Connect();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    const struct
    {
        const char *State;
        std::function<void(bool)> Set;
    } cases[] = {
        {"a connect runs", [&](bool AOn) { pane.SetConnectStarted(AOn); }},
        {"actions are locked",
         [&](bool AOn) {
             if (AOn)
                 Window->DisableActions();
             else
                 Window->EnableActions();
         }},
        {"a transfer is prepared", [&](bool AOn) { PreparingTransfer = AOn; }},
        {"the file list's refresh is locked",
         [&](bool AOn) { Window->KeepAlive().RefreshFilesLocked = [AOn] { return AOn; }; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.State);
        const int before = KeepAliveCommands();
        storage->LastActionTime = 0;
        c.Set(true);
        Window->KeepAlive().Tick();
        EXPECT_EQ(KeepAliveCommands(), before);
        EXPECT_TRUE(Window->ReanimateTimer()->isActive()) << "armed again all the same";
        c.Set(false);
        // Unlocking lets queued events run, the last command's end among them.
        storage->LastActionTime = 0;
        Window->KeepAlive().Tick();
        EXPECT_EQ(KeepAliveCommands(), before + 1);
    }
}

TEST_F(KeepAliveTest, SingleConnectionModeKeepsTheConnectedPaneAlive)
{
    g_UseMultiConnections = false;
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    ASSERT_FALSE(pane.MultiConnections());
    TCustomRemoteFileStorage *storage = Connect();
    // Busy or not: the one connection gets its command once the pane shows a folder.
    storage->LastActionTime = Now();
    Window->KeepAlive().Tick();
    EXPECT_EQ(KeepAliveCommands(), 0) << "not correctly connected without a folder";
    new QTreeWidgetItem(pane.Dirs(), {Q("/")});
    Window->KeepAlive().Tick();
    EXPECT_EQ(KeepAliveCommands(), 1);
    PreparingTransfer = true;
    Window->KeepAlive().Tick();
    PreparingTransfer = false;
    EXPECT_EQ(KeepAliveCommands(), 1);
}

TEST_F(KeepAliveTest, SwitchedOffTheTimerStopsAfterItsFirstTick)
{
    g_Reanimate = false;
    MakeWindow();
    QTimer *timer = Window->ReanimateTimer();
    EXPECT_TRUE(timer->isActive()) << "it runs from the start";
    Window->KeepAlive().Tick();
    EXPECT_FALSE(timer->isActive());

    // A tick all the same still keeps an idle tab alive, without stamps.
    TCustomRemoteFileStorage *storage = Connect();
    storage->LastActionTime = 0;
    Window->KeepAlive().Tick();
    EXPECT_EQ(KeepAliveCommands(), 1);
    EXPECT_EQ(storage->LastActionTime, 0);
    EXPECT_FALSE(timer->isActive());
}
