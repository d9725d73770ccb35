// Connecting when it fails: the connection-error dialog, Cancel while a server stays silent, the
// password prompt, and the attempts of a hidden window.
#include "tests/client/connect/ConnectTesting.h"

#include "client/mainform/ovMainUnit.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>

namespace {

// A loopback port nobody listens on.
quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class ConnectErrors : public ConnectVsftpdTest
{
protected:
    TRemoteServerInfo *ServerSite(const QString &AName, const QString &APassword)
    {
        return AddSite(AName, Server->Port(), Server->User(), APassword);
    }
    qsizetype Attempts() const { return LinesStarting(Q("S Connecting to ")).size(); }
};

TEST_F(ConnectErrors, LoginRefusedAsksForCorrectedCredentials)
{
    MakeConnectWindow();
    TRemoteServerInfo *site = ServerSite(Q("Wrong"), Q("not the password"));
    int tagWhileAsking = 0;
    Dialogs.Expect(Q("ExecuteConnectErrorDialog"), mrRetry, Q("login 127.0.0.1")).Then = [&] {
        tagWhileAsking = Window->DisconnectTimer()->property("Tag").toInt();
        Pane().FileStorage()->SetPassword(Server->Password());
    };
    Pane().OnCreateNewConnection(site);
    EXPECT_EQ(tagWhileAsking, 2006);
    ASSERT_NE(Pane().FileStorage(), nullptr);
    EXPECT_TRUE(Pane().FileStorage()->Connected());
    EXPECT_EQ(Attempts(), 2) << Server->Diagnostics();
    // The refusal is the server's answer, told as such.
    EXPECT_EQ(LinesStarting(Q("P !! Unable to connect to 127.0.0.1: the server answered \"530 ")).size(), 1)
        << Lines.join(u'\n').toStdString();

    // Cancel removes the new tab; the first connection stays.
    Dialogs.Expect(Q("ExecuteConnectErrorDialog"), mrCancel, Q("login 127.0.0.1"));
    Pane().OnCreateNewConnection(ServerSite(Q("Wrong again"), Q("still wrong")));
    EXPECT_EQ(Pane().PageControl()->count(), 2);
    EXPECT_EQ(Pane().FileStorages().size(), 1);
    EXPECT_TRUE(Pane().FileStorage()->Connected());
}

TEST_F(ConnectErrors, FailuresAskOrEndAsTheyShould)
{
    // Each case connects one site in a shown window, field by field or through the server menu.
    const struct
    {
        const char *Name;
        bool ServerMenu;
        bool ClosedPort;
        const char *Dialog;   // the connection-error dialog's panel, empty: not asked
        int Tabs;             // pages afterwards, the template included
    } cases[] = {
        {"unreachable, server menu", true, true, "connect 127.0.0.1", 1},
        {"unreachable, field by field", false, true, "connect 127.0.0.1", 1},
        {"refused login, field by field", false, false, "login 127.0.0.1", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Lines.clear();
        MakeConnectWindow();
        TRemoteServerInfo *site = c.ClosedPort ? AddSite(Q("Closed"), ClosedPort(), Q("bob"), Q("secret"))
                                               : ServerSite(Q("Refused"), Q("wrong"));
        Dialogs.Expect(Q("ExecuteConnectErrorDialog"), mrCancel, Q(c.Dialog));
        if (c.ServerMenu) {
            Pane().OnCreateNewConnection(site);
        } else {
            // The error dialog the user closed said it all: no second box follows.
            EXPECT_FALSE(Connector().ConnectToProfile(site));
        }
        EXPECT_EQ(Pane().PageControl()->count(), c.Tabs);
        EXPECT_EQ(Pane().FileStorages().size(), 0);
        EXPECT_EQ(Attempts(), 1);
        EXPECT_TRUE(Window->GlobalCancel());
        EXPECT_FALSE(Pane().ConnectStarted());
        Window.reset();
    }
}

TEST_F(ConnectErrors, CancelWhileTheServerIsSilent)
{
    FakeFtpServer silent;
    ASSERT_TRUE(silent.Start(Q("silence\n")));
    MakeConnectWindow();
    TRemoteServerInfo *site = AddSite(Q("Silent"), silent.Port(), Q("bob"), Q("secret"));
    QAction *cancel = Window->findChild<QAction *>(Q("aCancel"));
    // Cancel is pressed once the connect waits for the server's greeting.
    bool pressed = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (!pressed && Pane().ConnectStarted() && cancel->isEnabled() && silent.Connections() > 0) {
            pressed = true;
            cancel->trigger();
        }
    });
    press.start(50);
    Pane().OnCreateNewConnection(site);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(LinesStarting(Q("P ! Connection canceled.")).size(), 1) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Pane().PageControl()->count(), 1);
    EXPECT_EQ(Attempts(), 1);
}

TEST_F(ConnectErrors, PasswordPromptAndTheAnonymousPassword)
{
    MakeConnectWindow();
    // A named user without a password is asked; the prompt cancelled makes no attempt.
    TRemoteServerInfo *site = ServerSite(Q("No password"), QString());
    Dialogs.Expect(Q("InputPassword"), mrCancel, Q("Enter password:"));
    EXPECT_FALSE(Connector().ConnectToProfile(site));
    EXPECT_EQ(Attempts(), 0);
    EXPECT_EQ(Pane().PageControl()->count(), 1);
    EXPECT_EQ(LinesStarting(Q("V ! Connection canceled.")).size(), 1);

    // Answered, with the password kept in the site.
    Dialogs.Expect(Q("InputPassword"), mrOk, Q("Connecting to FTP server")).Text = Server->Password();
    Dialogs.Expect(Q("MessageDlgWithCheck"), mrYes, Q("Save password with profile configuration?"));
    EXPECT_TRUE(Connector().ConnectToProfile(site));
    EXPECT_EQ(site->Password, Server->Password());
    EXPECT_FALSE(DontSaveProfileChanges);

    // The anonymous user gets the e-mail address without a question.
    g_DefEmail = Q("guest@example.org");
    TRemoteServerInfo *anonymous = AddSite(Q("Anonymous"), Server->Port(), Q("anonymous"), QString());
    EXPECT_TRUE(Connector().ConnectToProfile(anonymous));
    EXPECT_EQ(Pane().FileStorage()->Password(), Q("guest@example.org"));
    EXPECT_EQ(Pane().FileStorages().size(), 2);
}

TEST_F(ConnectErrors, HiddenWindowRetriesWithPauses)
{
    const struct
    {
        int NumOfConn;
        int Attempts;
        int Pauses;
    } cases[] = {{1, 1, 0}, {3, 3, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.NumOfConn);
        Lines.clear();
        g_NumOfConn = c.NumOfConn;
        g_WaitSecs = 0;
        MakeConnectWindow(false);
        EXPECT_FALSE(Connector().ConnectToProfile(AddSite(Q("Closed"), ClosedPort(), Q("bob"), Q("secret"))));
        EXPECT_EQ(Attempts(), c.Attempts);
        EXPECT_EQ(Lines.count(Q("P ! Pause 0 seconds between attempts...")), c.Pauses);
        // No unconnected tab stays.
        EXPECT_EQ(Pane().PageControl()->count(), 1);
        Window.reset();
    }
}
