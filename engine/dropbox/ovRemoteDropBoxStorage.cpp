/*
 * Connects a storage to Dropbox by finding a working access token, first from the site, then by a
 * refresh, and last by asking the user in the browser. For the browser step DoAuth starts a local
 * listener and waits; the redirect reaches OnCallbackPage, which checks it and queues ExchangeCode
 * to trade the code for a token. Token_Access carries the outcome: Connect reports success when it
 * is not empty. Requests are built by NewRequest, which reads that token, and sent by Perform.
 */
#include "engine/dropbox/ovRemoteDropBoxStorage.h"

#include "engine/dropbox/ovRemoteDropBoxStorageListener.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettingsValue.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/translations/ovMessageTexts.h"
#include "platform/core/Exception.h"
#include "platform/http/HttpRequest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>

namespace {

// Atomic because connects on other threads read it while it may be set. The object is not owned
// here and must outlive its registration.
std::atomic<IDropBoxAuthorization *> g_Authorization{nullptr};

const char kSuccessPage[] = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>ORVO-FTP</title></head>"
                            "<body><h1>Thank you for authorizing ORVO-FTP</h1>"
                            "<p>You can close this page now and return to ORVO-FTP.</p></body></html>";

QString MissingKey()
{
    return QStringLiteral("Missing application key");
}

} // namespace

IDropBoxAuthorization *DropBoxAuthorization()
{
    return g_Authorization.load();
}

void SetDropBoxAuthorization(IDropBoxAuthorization *AAuthorization)
{
    g_Authorization.store(AAuthorization);
}

TDropBoxFileStorage::TDropBoxFileStorage(QObject *AOwner, TRemoteConnectionProtocol AProtocol)
    : TCustomRemoteFileStorage(AOwner, AProtocol), FService(TDropBoxSettings::Load())
{
    Agent = QStringLiteral("Mozilla/5.001 (windows; U; NT4.0; en-US; rv:1.0) Gecko/25250101");
    FHostName = FService.ApiURL + QStringLiteral("/2");
    FApp.SetCallBackURL(QStringLiteral("http://127.0.0.1"));
    FApp.CallBackPort = FService.CallBackPort;
    FApp.SetKey(FService.AppKey);
    FApp.SetSecret(FService.AppSecret);
    // Default handler, called by DoConnected; it passes the event on to the session handler and
    // then displays the host name.
    OnConnected = [this](QObject *) {
        if (FOnSessionConnected)
            FOnSessionConnected(this, 0);
        Display(u'<' + FormatText(MessageText(strSC_0), {FHostName}));
    };
    OnReceivedAccessToken = [](QObject *) {};
}

TDropBoxFileStorage::TDropBoxFileStorage(QObject *AOwner, TRemoteServerInfo *ARemoteServerInfo)
    : TDropBoxFileStorage(AOwner, TRemoteConnectionProtocol::rcpDropbox)
{
    // The delegated constructor has already finished, so the destructor runs when this throws.
    if (!ARemoteServerInfo)
        throw Exception(QStringLiteral("No site for the storage"));
    FServerInfo = ARemoteServerInfo;
    FProtocol = ARemoteServerInfo->Protocol();
    FHostDirName = ARemoteServerInfo->HostDirName.isEmpty() ? QStringLiteral("/") : ARemoteServerInfo->HostDirName;
    FTimeout = ThreadSettings()->g_TimeOut;
}

TDropBoxFileStorage::~TDropBoxFileStorage() = default;

void TDropBoxFileStorage::Display(const QString &AText)
{
    if (FOnDisplay) {
        QString text = AText;
        FOnDisplay(this, text);
    }
}

void TDropBoxFileStorage::DisplayText(QChar ADirection, TMessageText AText, const QString &AArg)
{
    Display(ADirection + FormatText(MessageText(AText), {AArg}));
}

bool TDropBoxFileStorage::Connect(TRemoteServerInfo *ARemoteServerInfo)
{
    TCustomRemoteFileStorage::Connect(ARemoteServerInfo);
    // IsOffline is the reverse of the result. If Connect() throws, this assignment is not reached.
    return !(IsOffline = !Connect());
}

bool TDropBoxFileStorage::Connect()
{
    // Checked before any request, since neither the browser address nor the code exchange can be
    // built without the key.
    if (FApp.Key().isEmpty())
        throw Exception(MissingKey());
    FreeListener();
    try {
        LoadTokens();
        if (!TestTokens()) {
            RefreshAccess();
            // The token is tested again after the refresh, so the user is asked only when the
            // refresh did not help.
            if (!TestTokens())
                DoAuth();
        }
    } catch (...) {
        // Also drops a listener that DoAuth had started before the error, so it does not outlive
        // the failed attempt.
        FreeListener();
        throw;
    }
    FreeListener();
    // DoAuth clears the tokens before it starts, so a token that failed the tests cannot count as
    // a success here.
    if (!Token_Access.isEmpty())
        DoConnected();
    return !Token_Access.isEmpty();
}

bool TDropBoxFileStorage::Disconnect()
{
    ClearTokens();
    FreeListener();
    FOnSessionClosed = nullptr;
    return true;
}

void TDropBoxFileStorage::FreeListener()
{
    FListener.reset();
}

void TDropBoxFileStorage::ClearTokens()
{
    Token_Access.clear();
    Token_Auth.clear();
}

void TDropBoxFileStorage::LoadTokens()
{
    // Without a stored token Token_Access keeps its value, and a token from an earlier connect is
    // tested again.
    if (FServerInfo && !FServerInfo->Token.isEmpty())
        Token_Access = FServerInfo->Token;
}

void TDropBoxFileStorage::DoConnected()
{
    if (OnConnected)
        OnConnected(this);
}

void TDropBoxFileStorage::AccessTokenReceived()
{
    if (OnReceivedAccessToken)
        OnReceivedAccessToken(this);
}

THttpRequest TDropBoxFileStorage::NewRequest(THost AHost, const char *APath) const
{
    THttpRequest request;
    request.Method = "POST";
    request.Url = (AHost == THost::Api ? FService.ApiURL : FService.ContentURL) + QLatin1String(APath);
    request.UserAgent = Agent.toUtf8();
    request.CAFile = FService.CAFile;
    // A timeout of zero or less falls back to 30 seconds; the value limits both connecting and
    // stalling.
    const int seconds = FTimeout > 0 ? FTimeout : 30;
    request.ConnectTimeout = seconds;
    request.StallTimeout = seconds;
    // Left out when there is no token, so that no empty "Bearer " header is sent.
    if (!Token_Access.isEmpty())
        request.AddHeader("Authorization", "Bearer " + Token_Access.toUtf8());
    return request;
}

THttpResponse TDropBoxFileStorage::Perform(const THttpRequest &ARequest)
{
    THttpResponse response = ARequest.Perform();
    // Raises only for a request that neither completed nor was aborted. The status code is left to
    // the caller, as in TestTokens, which compares it with 200.
    if (!response.Completed && !response.Aborted)
        throw Exception(response.Error);
    return response;
}

void TDropBoxFileStorage::KeepStatus(const THttpResponse &AResponse)
{
    FStatusCode = qint16(AResponse.StatusCode);
    // A request that did not complete has no status line to show, so its error text is kept
    // instead.
    FLastResponse = AResponse.Completed ? AResponse.StatusText : AResponse.Error;
}

bool TDropBoxFileStorage::TestTokens()
{
    if (Token_Access.isEmpty())
        return false;
    THttpRequest request = NewRequest(THost::Api, "");
    // Replaces the address from NewRequest. FHostName already ends in "/2", so the result ends in
    // "/2/users/get_current_account"; the check avoids a double slash.
    request.Url = FHostName + (FHostName.endsWith(u'/') ? QString() : QStringLiteral("/"))
                  + QStringLiteral("users/get_current_account");
    request.AddHeader("Content-Type", "application/json");
    // Dropbox expects the JSON value null as the body of a call without arguments.
    request.Body = "null";
    const THttpResponse response = Perform(request);
    const QJsonDocument reply = QJsonDocument::fromJson(response.Body);
    return response.StatusCode == 200 && reply.isObject()
           && !reply.object().value(QStringLiteral("account_id")).toString().isEmpty();
}

void TDropBoxFileStorage::DoAuth()
{
    if (FApp.Key().isEmpty())
        throw Exception(MissingKey());
    // The empty Token_Access makes Connect answer false if any later step fails or the user gives
    // up.
    ClearTokens();
    IDropBoxAuthorization *authorization = DropBoxAuthorization();
    // The browser and the wait window need the user: on a worker thread, in the service or
    // without a client window nobody can answer, so the connect fails instead of waiting.
    if (!authorization || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        FLastResponse = QStringLiteral("The Dropbox access token is missing or no longer valid; "
                                       "get a new token for the site in the site manager");
        Display(QStringLiteral("< ") + FLastResponse);
        return;
    }
    // A random state ties the redirect to this request.
    const quint64 state[2] = {QRandomGenerator::system()->generate64(), QRandomGenerator::system()->generate64()};
    // The two 64-bit numbers are 16 bytes and give 32 hex digits, which need no escaping in the
    // address.
    FAuthState = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(state), sizeof state).toHex());
    // The redirect address must equal the one ExchangeCode sends later, as OAuth compares the two.
    const QString url = FService.AuthorizeURL + QStringLiteral("/oauth2/authorize?client_id=") + PercentEncode(FApp.Key())
                        + QStringLiteral("&response_type=code&redirect_uri=") + PercentEncode(FApp.RedirectURI())
                        + QStringLiteral("&state=") + FAuthState;
    FListener = std::make_unique<TDropBoxCallbackListener>(
        [this](const QUrlQuery &AQuery) { return OnCallbackPage(AQuery); });
    // Listening starts before the user sees the address, so a quick redirect finds the port open.
    FListener->Listen(quint16(FApp.CallBackPort));
    // Connect frees the listener and reads Token_Access once this returns, so the queued
    // ExchangeCode has to run in this thread's event loop during the wait.
    authorization->WaitAuthorization(this, url);
}

QByteArray TDropBoxFileStorage::OnCallbackPage(const QUrlQuery &AQuery)
{
    const QList<QPair<QString, QString>> items = AQuery.queryItems(QUrl::FullyDecoded);
    if (items.size() == 1 && items.first().first == QLatin1String("error"))
        QMetaObject::invokeMethod(this, [this] { AuthorizationFailed(); }, Qt::QueuedConnection);
    // Other requests from a browser, such as one for the page icon, carry no code and leave the
    // tokens alone.
    if (!AQuery.hasQueryItem(QStringLiteral("code")))
        return {};
    // A redirect without our state was not asked for by this storage.
    const bool ours = !FAuthState.isEmpty()
                      && AQuery.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == FAuthState;
    // A foreign state and an empty code both end as an empty Token_Auth, so the one test below
    // covers them.
    Token_Auth = ours ? AQuery.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded) : QString();
    if (Token_Auth.isEmpty()) {
        AuthorizationFailed();
        return "<BODY><HTML>Authorization failed</HTML></BODY>";
    }
    // Queued, so this function can return the page before the blocking token request starts.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Qt does not support exceptions leaving an event handler, so the error is kept and
            // displayed here.
            try {
                ExchangeCode();
            } catch (const std::exception &e) {
                FLastResponse = QString::fromUtf8(e.what());
                Display(QStringLiteral("< ") + FLastResponse);
            }
        },
        Qt::QueuedConnection);
    return kSuccessPage;
}

void TDropBoxFileStorage::ExchangeCode()
{
    // The secret goes in the form body, never into an address that proxies and logs keep.
    THttpRequest request = NewRequest(THost::Api, "/oauth2/token");
    // Drops the headers NewRequest set, since the client identifies itself through the form
    // fields.
    request.Headers.clear();
    request.AddHeader("Content-Type", "application/x-www-form-urlencoded");
    QByteArray form;
    auto add = [&form](const char *AName, const QString &AValue) {
        // Joins the fields as "client_id=K&client_secret=S"; percent encoding leaves plain ASCII,
        // so toLatin1 loses nothing.
        form += (form.isEmpty() ? "" : "&") + QByteArray(AName) + '=' + PercentEncode(AValue).toLatin1();
    };
    add("client_id", FApp.Key());
    add("client_secret", FApp.Secret());
    add("redirect_uri", FApp.RedirectURI());
    add("code", Token_Auth);
    add("grant_type", QStringLiteral("authorization_code"));
    request.Body = form;
    const QJsonDocument reply = QJsonDocument::fromJson(Perform(request).Body);
    if (!reply.isObject())
        return;
    // A JSON error reply has no access_token, which gives an empty string and makes Connect answer
    // false.
    Token_Access = reply.object().value(QStringLiteral("access_token")).toString();
    AccessTokenReceived();
}
