/*
 * Checks how the dial-up code judges the network and which saved connection it dials, on a bus
 * daemon started for each test. One test walks a table of states and connections with a fresh fake
 * per row, dials and hangs up when offline, and compares the calls the fake noted. The other
 * leaves the bus without a fake.
 */
#include "platform/network/NetworkManagerDialup.h"
#include "tests/fixtures/DbusSessionBus.h"
#include "tests/platform/network/FakeNetworkManager.h"

#include <gtest/gtest.h>

namespace {

using TNetwork = TNetworkManagerDialup::TNetwork;
using TOutcome = TNetworkManagerDialup::TOutcome;

// The fake numbers its connections from 1 below this prefix, so Settings + "2" means the second
// pair of a row.
const QString Settings = QStringLiteral("/org/freedesktop/NetworkManager/Settings/");
const QString Active = QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/1");

class NetworkManagerDialupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so a machine without the daemon
        // reports no failure.
        if (!FBus.Start())
            GTEST_SKIP() << "dbus-daemon did not start";
    }
    // Also covers a test that an ASSERT ended before its own disconnect.
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("dialup-client")); }

    QDBusConnection Client() { return QDBusConnection::connectToBus(FBus.Address(), QStringLiteral("dialup-client")); }

    DbusSessionBus FBus;
};

struct TCase
{
    const char *Name;
    bool Connected;
    QList<QPair<QString, QString>> Connections;
    TNetwork Network;
    TOutcome Expected; // of a dial when offline
    QStringList Calls; // after the dial and a hang-up
};

TEST_F(NetworkManagerDialupTest, DialsTheFirstDialupConnectionOnlyWhenOffline)
{
    // Ethernet and Wi-Fi entries stand first in two rows to show that they are passed over, hence
    // the path ending in 2; pppoe before cdma shows that the first fitting entry wins, hence 1.
    const QList<TCase> cases = {
        {"online", true, {{"gsm", "Mobile"}}, TNetwork::Connected, TOutcome::Failed /* not dialled */, {}},
        {"offline, ethernet then gsm", false, {{"802-3-ethernet", "Wired"}, {"gsm", "Mobile"}},
         TNetwork::Offline, TOutcome::Dialled, {"activate " + Settings + "2", "deactivate " + Active}},
        {"offline, pppoe before cdma", false, {{"pppoe", "DSL"}, {"cdma", "CDMA"}},
         TNetwork::Offline, TOutcome::Dialled, {"activate " + Settings + "1", "deactivate " + Active}},
        {"offline, bluetooth DUN", false, {{"802-11-wireless", "Wi-Fi"}, {"bluetooth", "Phone"}},
         TNetwork::Offline, TOutcome::Dialled, {"activate " + Settings + "2", "deactivate " + Active}},
        {"offline, nothing to dial", false, {{"802-3-ethernet", "Wired"}}, TNetwork::Offline,
         TOutcome::NoDialupConnection, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeNetworkManager manager(FBus.Address(), c.Connected, c.Connections);
        ASSERT_TRUE(manager.Started());
        TNetworkManagerDialup dialup(Client());
        ASSERT_EQ(dialup.Network(), c.Network);
        if (c.Network == TNetwork::Offline) {
            EXPECT_EQ(dialup.Dial(), c.Expected);
            // Only a successful dial leaves something to hang up, so the row with nothing to dial
            // expects false and no calls.
            EXPECT_EQ(dialup.HangUp(), c.Expected == TOutcome::Dialled);
        }
        EXPECT_EQ(manager.Calls(), c.Calls);
        EXPECT_FALSE(dialup.HangUp()) << "hung up once only";
        // Client() would otherwise hand the next row this same connection again.
        QDBusConnection::disconnectFromBus(QStringLiteral("dialup-client"));
    }
}

TEST_F(NetworkManagerDialupTest, TellsWhenNetworkManagerIsAbsent)
{
    // Nothing here owns the NetworkManager name on the bus, which has to be told apart from a
    // manager that is offline.
    TNetworkManagerDialup dialup(Client());
    EXPECT_EQ(dialup.Network(), TNetwork::NoManager);
}

} // namespace
