// Connecting a Dropbox storage: a stored token that the account test accepts, a missing key,
// and the authorisation-code flow through a stand-in browser that follows the authorisation
// page's redirect to the storage's listener on 127.0.0.1.
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "platform/core/Exception.h"
#include "platform/http/HttpRequest.h"
#include "tests/engine/dropbox/DropBoxStorageFixture.h"
#include "tests/fixtures/ServerProcess.h"
#include "tests/support/HttpWhilePumping.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QUrlQuery>


namespace {

// The browser: requests the address it is given (or one made from it) on a thread of its own
// while the main thread serves the listener, then lets the queued exchange run.
class TBrowserAuthorization : public IDropBoxAuthorization
{
public:
    // The default opens the address as given. A test that wants a different redirect replaces this
    // and builds its own from the listener's port.
    std::function<QString(const QString &AUrl, quint16 APort)> Address = [](const QString &AUrl, quint16) {
        return AUrl;
    };
    QString CAFile;
    // Stays empty as long as the storage connects or fails without asking for an authorisation.
    QStringList Opened;
    // The last reply after the redirects, which is the listener's page when the redirect was
    // followed.
    THttpResponse Page;

    // The storage calls this from inside Connect, while its listener is already open on the
    // callback port.
    bool WaitAuthorization(TDropBoxFileStorage *AStorage, const QString &AUrl) override
    {
        Opened << AUrl;
        THttpRequest request;
        request.Url = Address(AUrl, quint16(AStorage->App().CallBackPort));
        request.CAFile = CAFile;
        // The authorisation page answers with a redirect to the listener. Without following it,
        // the code would never reach the storage.
        request.FollowRedirects = true;
        Page = PerformWhilePumping(request);
        // The token decides, not the page's status: only a finished exchange of the code fills
        // Token_Access, so a refused redirect gives false.
        return !AStorage->Token_Access.isEmpty();
    }
};

class DropBoxConnect : public DropBoxStorageFixture
{
protected:
    void SetUp() override
    {
        DropBoxStorageFixture::SetUp();
        // The tests choose their own start: no token, an expired one, or the token of a site
        // passed to Connect.
        Storage->Token_Access.clear();
        Storage->App().CallBackPort = ServerProcess::FreePort();
        Browser.CAFile = Server.AuthorityPath();
        SetDropBoxAuthorization(&Browser);
    }
    // The registration holds a plain pointer to the Browser member, so it has to go before the
    // fixture is destroyed.
    void TearDown() override { SetDropBoxAuthorization(nullptr); }

    QString RedirectUri() const { return Q("http://127.0.0.1:") + QString::number(Storage->App().CallBackPort); }

    TBrowserAuthorization Browser;
};

TEST_F(DropBoxConnect, StoredTokenThatPassesTheAccountTestConnectsWithoutBrowser)
{
    TRemoteServers sites(nullptr);
    TRemoteServerInfo *site = sites.NewItem();
    site->ServerType = TRemoteConnectionProtocol::rcpDropbox;
    // The storage's own token is empty here, so the one that passes the account test can only come
    // from the site.
    site->Token = FakeDropboxServer::Token();
    int connectedCalls = 0;
    Storage->SetOnSessionConnected([&](QObject *, quint16 AErrCode) {
        EXPECT_EQ(AErrCode, 0);
        ++connectedCalls;
    });
    EXPECT_TRUE(Storage->Connect(site));
    EXPECT_TRUE(Storage->Connected());
    EXPECT_FALSE(Storage->IsOffline);
    EXPECT_TRUE(Browser.Opened.isEmpty());
    EXPECT_EQ(connectedCalls, 1);
    EXPECT_EQ(Lines.last(), Q("< Connected to: ") + Server.BaseUrl() + Q("/2"));
    // The account test is the only request: neither the authorisation page nor the token exchange
    // is asked for.
    ASSERT_EQ(Server.Paths(), QStringList{Q("/2/users/get_current_account")});
    // The account call takes no arguments and sends the JSON value null as its body.
    EXPECT_EQ(Last().value(Q("body")).toString(), Q("null"));
    EXPECT_EQ(Header(Last(), "authorization"), Q("Bearer ") + FakeDropboxServer::Token());

    Storage->Disconnect();
    EXPECT_FALSE(Storage->Connected());
    EXPECT_TRUE(Storage->Token_Auth.isEmpty());
}

TEST_F(DropBoxConnect, TokenTestAnswersByTheAccountReply)
{
    struct Case { const char *Token; bool Passes; int Requests; };
    // An empty token fails without any request. An expired one has to be sent before the server
    // can refuse it, so it costs one request, as does the good one.
    for (const Case &c : {Case{"", false, 0}, Case{"expired", false, 1}, Case{"fake-access-token-1", true, 1}}) {
        SCOPED_TRACE(c.Token);
        Server.ClearRequests();
        Storage->Token_Access = Q(c.Token);
        EXPECT_EQ(Storage->TestTokens(), c.Passes);
        EXPECT_EQ(Server.Requests().size(), c.Requests);
    }
}

TEST_F(DropBoxConnect, MissingApplicationKeyRaises)
{
    // SetKey trims its text, so three spaces count as no key.
    Storage->App().SetKey(Q("   "));
    // Caught by hand because the message is compared as well as the type.
    try {
        Storage->Connect();
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), Q("Missing application key"));
    }
    EXPECT_TRUE(Server.Requests().isEmpty());
}

TEST_F(DropBoxConnect, ApprovedAuthorisationExchangesTheCodeForAToken)
{
    // An expired token makes Connect run the account test first and go on to the browser when it
    // is refused.
    Storage->Token_Access = Q("expired");
    int received = 0;
    Storage->OnReceivedAccessToken = [&](QObject *) { ++received; };
    ASSERT_TRUE(Storage->Connect());
    EXPECT_EQ(Storage->Token_Access, FakeDropboxServer::Token());
    EXPECT_EQ(Storage->Token_Auth, FakeDropboxServer::Code());
    EXPECT_EQ(received, 1);
    EXPECT_TRUE(Browser.Page.Body.contains("Thank you"));
    // The account test goes out twice before the authorisation, and no further one follows the
    // exchange.
    EXPECT_EQ(Server.Paths(), (QStringList{Q("/2/users/get_current_account"), Q("/2/users/get_current_account"),
                                           Q("/oauth2/authorize"), Q("/oauth2/token")}));

    // The authorisation address: key, response type, the encoded redirect and a random state.
    const QList<QJsonObject> requests = Server.Requests();
    // Index 2 is the authorisation request and index 3 the exchange, in the order of the paths
    // checked above.
    const QString query = requests[2].value(Q("query")).toString();
    EXPECT_TRUE(query.startsWith(Q("client_id=") + FakeDropboxServer::AppKey() + Q("&response_type=code&redirect_uri=")
                                 + Q("http%3A%2F%2F127.0.0.1%3A") + QString::number(Storage->App().CallBackPort)
                                 + Q("&state=")))
        << query.toStdString();
    EXPECT_EQ(Storage->AuthState().size(), 32);
    // The state in the address must be the one the storage remembers, since a redirect with
    // another state is turned away.
    EXPECT_EQ(QUrlQuery(query).queryItemValue(Q("state")), Storage->AuthState());
    EXPECT_EQ(Browser.Opened, QStringList{Server.BaseUrl() + Q("/oauth2/authorize?") + query});

    // The exchange: the secret travels in the body, never in the address.
    const QJsonObject exchange = requests[3];
    EXPECT_EQ(exchange.value(Q("method")).toString(), Q("POST"));
    EXPECT_TRUE(exchange.value(Q("query")).toString().isEmpty());
    // The exchange identifies the application by the form's client_id and client_secret, so the
    // expired token must not travel along.
    EXPECT_FALSE(HasHeader(exchange, "authorization"));
    const QUrlQuery form(exchange.value(Q("body")).toString());
    EXPECT_EQ(form.queryItemValue(Q("client_id")), FakeDropboxServer::AppKey());
    EXPECT_EQ(form.queryItemValue(Q("client_secret")), FakeDropboxServer::AppSecret());
    // Decoding turns %3A and %2F back into ":" and "/". OAuth wants the same redirect address here
    // as in the authorisation request.
    EXPECT_EQ(form.queryItemValue(Q("redirect_uri"), QUrl::FullyDecoded), RedirectUri());
    EXPECT_EQ(form.queryItemValue(Q("code")), FakeDropboxServer::Code());
    EXPECT_EQ(form.queryItemValue(Q("grant_type")), Q("authorization_code"));
    // Lines holds the storage's log, which must not show the secret either.
    for (const QString &line : Lines)
        EXPECT_FALSE(line.contains(FakeDropboxServer::AppSecret())) << line.toStdString();

    // The listener is gone once Connect ends.
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::LocalHost, quint16(Storage->App().CallBackPort)));
}

TEST_F(DropBoxConnect, RedirectsThatBringNoCodeOfOursLeaveTheStorageWaiting)
{
    struct Case { const char *Name; const char *Query; const char *Page; };
    // The first two bring a code without the right state and get a page that says so. The other
    // two bring an error and no code and are answered with 404, written here as an empty Page.
    for (const Case &c : {Case{"forged state", "code=fake-code-42&state=forged", "Authorization failed"},
                          Case{"no state", "code=fake-code-42", "Authorization failed"},
                          Case{"denied", "error=access_denied", ""},
                          Case{"error with more", "error=access_denied&state=x&error_description=no", ""}}) {
        SCOPED_TRACE(c.Name);
        Server.ClearRequests();
        // The browser skips the authorisation page and calls the listener directly with the query
        // of the case.
        Browser.Address = [&c](const QString &, quint16 APort) {
            return Q("http://127.0.0.1:") + QString::number(APort) + Q("/?") + Q(c.Query);
        };
        EXPECT_FALSE(Storage->Connect());
        EXPECT_FALSE(Storage->Connected());
        EXPECT_EQ(Browser.Page.StatusCode, *c.Page ? 200 : 404);
        // Every body contains the empty text, so for the two error cases the status checked above
        // is what counts.
        EXPECT_TRUE(Browser.Page.Body.contains(c.Page));
        // Even a code that looks right is not exchanged when its state is missing or foreign.
        EXPECT_FALSE(Server.Paths().contains(Q("/oauth2/token")));
    }
}

TEST_F(DropBoxConnect, WithoutAnyoneToAskTheConnectFailsWithAReason)
{
    // With nobody registered to open the page, Connect returns false instead of raising, and the
    // reason is left in LastResponse.
    SetDropBoxAuthorization(nullptr);
    Storage->Token_Access = Q("expired");
    EXPECT_FALSE(Storage->Connect());
    EXPECT_FALSE(Storage->Connected());
    EXPECT_TRUE(Storage->LastResponse().contains(Q("token")));
    EXPECT_FALSE(Server.Paths().contains(Q("/oauth2/authorize")));
}

TEST_F(DropBoxConnect, CallbackPortInUseRaises)
{
    // This server holds the port for the whole test, so the storage's own listener cannot open.
    // Connect raises before the browser is asked, as a redirect could not be received.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, quint16(Storage->App().CallBackPort)));
    EXPECT_THROW(Storage->Connect(), Exception);
    EXPECT_TRUE(Browser.Opened.isEmpty());
}

TEST(CloudAppTest, RedirectAddressIsTheCallbackUrlWithItsPort)
{
    TDropBoxFileStorage storage(nullptr, TRemoteConnectionProtocol::rcpDropbox);
    EXPECT_EQ(storage.App().RedirectURI(), Q("http://127.0.0.1:49232"));
    EXPECT_TRUE(storage.App().Key().isEmpty()) << "no key is built in";
    TCloudApp app;
    app.SetKey(Q("  key  "));
    app.SetSecret(Q(" secret "));
    app.SetCallBackURL(Q(" http://localhost "));
    app.CallBackPort = 8080;
    storage.SetApp(app);
    EXPECT_EQ(storage.App().Key(), Q("key"));
    EXPECT_EQ(storage.App().Secret(), Q("secret"));
    EXPECT_EQ(storage.App().RedirectURI(), Q("http://localhost:8080"));
}

} // namespace
