// The automatic dial-up of a machine without NetworkManager: one line in each log, and the
// connect goes on. The dialling itself is tested in tests/platform/network.
#include "client/connect/ovAutoDialup.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/client/connect/ConnectTesting.h"
#include "tests/fixtures/DbusSessionBus.h"
#include "tests/support/TestText.h"

TEST_F(ConnectTest, AutoDialupWithoutNetworkManagerSaysSoOnceAndGoesOn)
{
    DbusSessionBus bus;
    if (!bus.Start())
        GTEST_SKIP() << "dbus-daemon did not start";
    const bool dial = g_DialupDial;
    TfrmFTPTrakonMain &form = MakeConnectWindow();
    {
        TAutoDialup dialup(form, QDBusConnection::connectToBus(bus.Address(), Q("autodial")));
        g_DialupDial = false;
        EXPECT_TRUE(dialup.DialupIfNeeded());
        EXPECT_TRUE(Lines.filter(Q("NetworkManager")).isEmpty()) << "the box is off";
        g_DialupDial = true;
        EXPECT_TRUE(dialup.DialupIfNeeded());
        EXPECT_TRUE(dialup.DialupIfNeeded());
    }
    g_DialupDial = dial;
    QDBusConnection::disconnectFromBus(Q("autodial"));
    const QString said = Q("NetworkManager is not running: no automatic dial-up.");
    EXPECT_EQ(Lines.filter(Q("NetworkManager")), QStringList({Q("S ") + said, Q("V ! ") + said}));
}
