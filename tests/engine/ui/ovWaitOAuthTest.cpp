// The authorisation wait window, offscreen: its texts, the link and the deferred opening of the
// page, Cancel, and the whole flow with a stand-in browser that follows the page's redirect to
// the storage's listener; the window closes by itself once the token arrived.
#include "engine/globals/OrvoGlobalsWorkTimer.h"
#include "engine/ui/ovWaitOAuth.h"
#include "platform/http/HttpRequest.h"
#include "platform/messaging/WorkerThread.h"
#include "tests/fixtures/FakeDropboxServer.h"
#include "tests/fixtures/ServerProcess.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestText.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Runs the action on the wait window once it is shown.
void OnWindow(const std::function<void(TfrmWaitOAuth *)> &AAction)
{
    QTimer::singleShot(0, [AAction] {
        ASSERT_NE(TfrmWaitOAuth::Current(), nullptr);
        AAction(TfrmWaitOAuth::Current());
    });
}

// Pumps the main thread until no deferred work is pending; false after ten seconds.
bool WorksDone()
{
    const QDeadlineTimer deadline(10000);
    const auto idle = [] {
        const TWorkTimer::TExecutionWorkList *works = TWorkTimer::TExecutionWorkList::Instance();
        for (qsizetype i = 0; works != nullptr && i < works->Count(); ++i)
            if (!works->Items(i)->IsIdle())
                return false;
        return true;
    };
    while (!idle()) {
        if (deadline.hasExpired())
            return false;
        TWorkerThread::PumpMessages(20);
    }
    return true;
}

class WaitOAuth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(FakeDropboxServer::Https)) << Server.Diagnostics().toStdString();
        Storage.Service().ApiURL = Server.BaseUrl();
        Storage.Service().AuthorizeURL = Server.BaseUrl();
        Storage.Service().CAFile = Server.AuthorityPath();
        Storage.SetHostName(Server.BaseUrl() + Q("/2"));
        Storage.App().SetKey(FakeDropboxServer::AppKey());
        Storage.App().SetSecret(FakeDropboxServer::AppSecret());
        Storage.App().CallBackPort = ServerProcess::FreePort();
        // The browser: follows the page's redirect on a thread of its own.
        TfrmWaitOAuth::OpenUrl() = [this](const QString &AUrl) {
            Opened << AUrl;
            if (Browser.joinable())
                return;
            Browser = std::thread([this, AUrl] {
                THttpRequest request;
                request.Url = AUrl;
                request.CAFile = Server.AuthorityPath();
                request.FollowRedirects = true;
                Page = request.Perform();
            });
        };
        SetDropBoxAuthorization(&Authorization);
    }
    void TearDown() override
    {
        if (Browser.joinable())
            Browser.join();
        TfrmWaitOAuth::OpenUrl() = [](const QString &) {};
        SetDropBoxAuthorization(nullptr);
    }

    FakeDropboxServer Server;
    TDropBoxFileStorage Storage{nullptr, TRemoteConnectionProtocol::rcpDropbox};
    TWaitOAuthAuthorization Authorization;
    QStringList Opened;
    std::thread Browser;
    THttpResponse Page;
};

TEST_F(WaitOAuth, WindowShowsItsTextsAndWaitsForTheToken)
{
    TfrmWaitOAuth window(nullptr, &Storage, Q("http://page"));
    EXPECT_EQ(window.windowTitle(), Q("Please wait for authorization..."));
    EXPECT_TRUE(window.lblText->text().startsWith(Q("DropBox requires browser authorization.")));
    EXPECT_TRUE(window.lblLink->text().contains(Q("Click here to open authorization page")));
    EXPECT_EQ(window.btnCancel->text(), Q("Cancel"));
    EXPECT_EQ(window.tmrWait.interval(), 1000);
    EXPECT_TRUE(window.tmrWait.isActive());
}

TEST_F(WaitOAuth, LinkOpensThePageAndTheTokenClosesTheWindow)
{
    OnWindow([](TfrmWaitOAuth *AWindow) { emit AWindow->lblLink->linkActivated(Q("#")); });
    ASSERT_TRUE(Storage.Connect());
    EXPECT_EQ(Storage.Token_Access, FakeDropboxServer::Token());
    ASSERT_FALSE(Opened.isEmpty());
    EXPECT_TRUE(Opened.first().startsWith(Server.BaseUrl() + Q("/oauth2/authorize?client_id=")));
    EXPECT_EQ(TfrmWaitOAuth::Current(), nullptr);
    EXPECT_TRUE(Server.Paths().contains(Q("/oauth2/token")));
    // The deferred opening of the page, due after the window went, opens nothing.
    const qsizetype opened = Opened.size();
    ASSERT_TRUE(WorksDone());
    EXPECT_EQ(Opened.size(), opened);
}

TEST_F(WaitOAuth, PageOpensByItselfAfterTheWindowIsShown)
{
    // Nothing is clicked: the deferred work opens the page.
    ASSERT_TRUE(Storage.Connect());
    EXPECT_EQ(Opened.size(), 1);
    EXPECT_EQ(Storage.Token_Access, FakeDropboxServer::Token());
}

TEST_F(WaitOAuth, CancelLeavesTheStorageWithoutToken)
{
    OnWindow([](TfrmWaitOAuth *AWindow) { AWindow->btnCancel->click(); });
    EXPECT_FALSE(Storage.Connect());
    EXPECT_FALSE(Storage.Connected());
    EXPECT_FALSE(Server.Paths().contains(Q("/oauth2/token")));
}

TEST(WaitOAuthScreenshot, Window)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TDropBoxFileStorage storage(nullptr, TRemoteConnectionProtocol::rcpDropbox);
    TfrmWaitOAuth::OpenUrl() = [](const QString &) {};
    TfrmWaitOAuth window(nullptr, &storage, Q("http://page"));
    EXPECT_FALSE(SaveScreenshot(window, Q("wait-oauth")).isEmpty());
}

} // namespace
