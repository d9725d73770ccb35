// Get Token of the site manager against the local fake of the Dropbox API: an approved
// authorisation puts the new token into the field, a refused one leaves the field alone.
#include "dialogs/sites/ovServers.h"
#include "dialogs/sites/ovServersEditor.h"
#include "engine/dropbox/ovRemoteDropBoxStorage.h"
#include "platform/registry/RegistryHive.h"
#include "tests/dialogs/SiteManagerSamples.h"
#include "tests/fixtures/ServerProcess.h"
#include "tests/support/DropboxMachineSettings.h"
#include "tests/support/HttpWhilePumping.h"

#include "engine/options/OrvoGlobalsSettings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The user in the browser: approves by calling the storage's listener with the code the
// authorisation page hands out, or gives up.
class TApprovingUser : public IDropBoxAuthorization
{
public:
    // The test flips this before each click, so one object plays both the approving and the
    // refusing user.
    bool Approve = true;
    // Refusals count as well, which lets the test prove that both clicks really reached the
    // authorisation.
    int Asked = 0;

    // The result is not the reply to the request but whether the storage holds an access token
    // once the listener has been called.
    bool WaitAuthorization(TDropBoxFileStorage *AStorage, const QString &) override
    {
        ++Asked;
        if (!Approve)
            return false;
        THttpRequest request;
        // The port goes in first and the code and state together in one call, so a percent sign
        // inside the code is not taken for a place marker. The state must be the storage's own, as
        // in an OAuth redirect, where it ties the answer to the request that asked for it.
        request.Url = QStringLiteral("http://127.0.0.1:%1/?code=%2&state=%3")
                          .arg(AStorage->App().CallBackPort)
                          .arg(FakeDropboxServer::Code(), AStorage->AuthState());
        PerformWhilePumping(request);
        return !AStorage->Token_Access.isEmpty();
    }
};

// Server and User are members, so they live through the whole test body and through TearDown,
// while the settings and the registered pointer refer to them.
class SiteManagerGetToken : public SiteManagerLists
{
protected:
    void SetUp() override
    {
        SiteManagerLists::SetUp();
        g_LastFTP.clear();
        // The base address written into the settings below needs a running server, so a failed
        // start ends the setup here.
        ASSERT_TRUE(Server.Start(FakeDropboxServer::Http)) << Server.Diagnostics().toStdString();
        WriteDropboxMachineSettings(Server);
        // Append mode keeps what WriteDropboxMachineSettings has just written. The three values
        // carry no key of their own, so they must come after that call.
        QFile settings(RegistryHive::FileNameOf(HKEY_LOCAL_MACHINE));
        ASSERT_TRUE(settings.open(QIODevice::Append));
        // The free port chosen here is the one User later reads back as CallBackPort when it calls
        // the listener.
        settings.write(QStringLiteral("\"AppSecret\"=\"%1\"\n\"AuthorizeURL\"=\"%2\"\n\"CallBackPort\"=\"%3\"\n")
                           .arg(FakeDropboxServer::AppSecret(), Server.BaseUrl())
                           .arg(ServerProcess::FreePort())
                           .toUtf8());
        // Closing flushes the lines to disk before any dialog is created.
        settings.close();
        SetDropBoxAuthorization(&User);
        Alpha->ServerType = TRemoteConnectionProtocol::rcpDropbox;
        Alpha->Token = QStringLiteral("old-token");
    }
    void TearDown() override
    {
        // User is destroyed only after TearDown, so the global pointer to it has to be withdrawn
        // first.
        SetDropBoxAuthorization(nullptr);
        RemoveDropboxMachineSettings();
        SiteManagerLists::TearDown();
    }

    FakeDropboxServer Server;
    TApprovingUser User;
};

TEST_F(SiteManagerGetToken, ApprovedFillsTheTokenRefusedLeavesIt)
{
    const struct {
        bool approve;
        QString token;
    } cases[] = {
        {false, QStringLiteral("old-token")},
        {true, FakeDropboxServer::Token()},
    };
    // Each case opens a new dialog on the same entry. As nothing is saved, Alpha still holds
    // "old-token" when the second one opens.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.approve);
        User.Approve = c.approve;
        TfrmFTPServers form(nullptr, TSiteManagerMode::smEdit);
        form.tvServers->setCurrentItem(form.NodeOf(Alpha), 0, QItemSelectionModel::ClearAndSelect);
        ASSERT_TRUE(form.pcDetails->btnGetToken->isVisibleTo(&form));
        // The whole authorisation runs inside the click, so the field can be checked on the next
        // line.
        form.pcDetails->btnGetToken->click();
        EXPECT_EQ(form.pcDetails->edtToken->text(), c.token);
        EXPECT_EQ(form.ItemChanged(), c.approve);
        // The new token must come from an exchange at the token endpoint.
        if (c.approve) {
            EXPECT_TRUE(Server.Paths().contains(QStringLiteral("/oauth2/token")));
        }
    }
    EXPECT_EQ(User.Asked, 2);
    EXPECT_EQ(Alpha->Token, QStringLiteral("old-token")) << "the entry changes only on Save";
}

} // namespace
