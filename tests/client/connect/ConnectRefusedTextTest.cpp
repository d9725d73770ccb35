// A connection to a closed port: the window's log names the system's error, not a socket number.
#include "tests/client/connect/ConnectTesting.h"

#include "tests/fixtures/ServerProcess.h"
#include "tests/support/TestText.h"

TEST_F(ConnectTest, ARefusedConnectionLogsTheSystemsText)
{
    MakeConnectWindow();
    TRemoteServerInfo *site = AddSite(Q("Refusing"), ServerProcess::FreePort(), Q("bob"), Q("secret"));
    Dialogs.Expect(Q("ExecuteConnectErrorDialog"), mrCancel, Q("connect 127.0.0.1"));
    Pane().OnCreateNewConnection(site);
    const QString log = Lines.join(u'\n');
    EXPECT_TRUE(log.contains(Q("Connection refused"))) << log.toStdString();
    EXPECT_FALSE(log.contains(Q("#10061"))) << log.toStdString();
}
