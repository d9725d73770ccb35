// The storage-event handlers of the main window without a server: which sender names which
// storage, the log lines, the activity stamps, the end of a connection and which certificate
// verification results ask the user.
#include "client/events/ovStorageEvents.h"
#include "tests/client/events/StorageEventsTesting.h"
#include "tests/support/TestText.h"

#include <QDeadlineTimer>

#include <openssl/x509_vfy.h>

namespace {

class StorageHandlersTest : public StorageEventsTest
{
protected:
    void SetUp() override
    {
        StorageEventsTest::SetUp();
        MakeWindow();
        // The window is passed as owner, so the fixture keeps a plain pointer and deletes nothing.
        // The storage is never connected: the tests call the window's handlers themselves, with
        // the storage or its FTP() object as sender.
        Storage = new TFTPFileStorage(Window.get(), TRemoteConnectionProtocol::rcpFTP);
        Storage->SetHostName(Q("ftp.example.org"));
    }

    TFTPFileStorage *Storage = nullptr;
};

} // namespace

TEST(StorageEvents, VerifyResultsThatAsk)
{
    // Near neighbours are listed on both sides on purpose: an expired certificate asks but one not
    // yet valid does not, and a host name or IP address mismatch asks but an e-mail mismatch does
    // not. X509_V_OK has nothing to ask about.
    const struct
    {
        int Result;
        bool Asks;
    } cases[] = {
        {X509_V_ERR_CERT_HAS_EXPIRED, true},
        {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, true},
        {X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, true},
        {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, true},
        {X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE, true},
        {X509_V_ERR_HOSTNAME_MISMATCH, true},
        {X509_V_ERR_IP_ADDRESS_MISMATCH, true},
        {X509_V_OK, false},
        {X509_V_ERR_CERT_NOT_YET_VALID, false},
        {X509_V_ERR_CERT_SIGNATURE_FAILURE, false},
        {X509_V_ERR_INVALID_PURPOSE, false},
        {X509_V_ERR_CERT_REVOKED, false},
        {X509_V_ERR_EMAIL_MISMATCH, false},
        {X509_V_ERR_APPLICATION_VERIFICATION, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Result);
        EXPECT_EQ(IsAskableVerifyResult(c.Result), c.Asks);
    }
}

TEST_F(StorageHandlersTest, TheSenderOrItsParentIsTheStorage)
{
    QObject stranger;
    QObject strangersChild(&stranger);
    // FTP() is found through its parent. A stranger's child has a parent too, but one that is no
    // storage, and a null sender must give null as well.
    const struct
    {
        QObject *Sender;
        TCustomRemoteFileStorage *Storage;
    } cases[] = {
        {Storage, Storage},
        {Storage->FTP(), Storage},
        {&stranger, nullptr},
        {&strangersChild, nullptr},
        {nullptr, nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TStorageEvents::StorageOf(c.Sender), c.Storage);

    // Lines of senders that are no storage go nowhere.
    QString line = Q("> NOOP");
    Window->OnStorageDisplay(Storage->FTP(), line);
    QString lost = Q("> LOST");
    Window->OnStorageDisplay(&stranger, lost);
    EXPECT_TRUE(ProtocolLog().contains(Q("> NOOP")));
    EXPECT_FALSE(ProtocolLog().contains(Q("> LOST")));
    EXPECT_TRUE(static_cast<bool>(Storage->OnDisplay())) << "the storage took the window's handler";
}

TEST_F(StorageHandlersTest, ActivityStampsFollowTheKeepAliveSetting)
{
    for (const bool reanimate : {false, true}) {
        SCOPED_TRACE(reanimate);
        g_Reanimate = reanimate;
        Storage->LastActionTime = 0;
        // Stamps are compared with the monotonic clock in milliseconds. If before is 5000, an
        // untouched stamp gives 0 >= 5000, false, and a fresh one gives 5003 >= 5000, true, so
        // each comparison must equal the setting.
        const qint64 before = QDeadlineTimer::current().deadline();
        bool abort = false;
        Window->OnStorageProgress(Storage->FTP(), 100, abort);
        EXPECT_EQ(Storage->LastActionTime >= before, reanimate);
        // Cleared again, or the stamp left by the progress call would satisfy the check on the
        // request's end.
        Storage->LastActionTime = 0;
        Window->OnStorageRequestDone(Storage->FTP(), 0);
        EXPECT_EQ(Storage->LastActionTime >= before, reanimate);
        // The progress handler can write to abort; neither setting may make it stop the transfer.
        EXPECT_FALSE(abort);
    }
}

TEST_F(StorageHandlersTest, EndOfAConnection)
{
    int statusRefreshes = 0;
    // Counts the calls, so a handler that refreshed the status twice would fail as well as one
    // that did not refresh it.
    Window->StorageEvents().OnUpdateTransferStatus = [&] { ++statusRefreshes; };
    Window->OnStorageSessionClosed(Storage->FTP(), 0);
    EXPECT_TRUE(Storage->IsOffline) << "the pane reconnects it on the next step";
    EXPECT_EQ(statusRefreshes, 1);
    // The host name comes from SetUp(), and endsWith() requires this to be the last line logged.
    EXPECT_TRUE(SimpleLog().endsWith(Q("  Disconnected from ftp.example.org"))) << SimpleLog().toStdString();
    EXPECT_FALSE(static_cast<bool>(Window->OnStorageSessionConnected)) << "a new session asks nothing of the window";
}
