// The SSH host-key check of the main window against sshd: the question for an unknown key and
// its three answers, a known key, and a changed key (a second sshd on the same address).
#include "engine/ovHostFingerprints.h"
#include "tests/client/events/StorageEventsTesting.h"
#include "tests/fixtures/SshdServer.h"

#include <QFile>

#include <sys/stat.h>

namespace {

const QString UnknownKeyQuestion = QStringLiteral("is not saved on this computer");
const QString ChangedKeyQuestion = QStringLiteral("Host fingerprint has changed. Do you want to connect anyway?");

class HostKeyEventsTest : public StorageEventsTest
{
protected:
    void SetUp() override
    {
        StorageEventsTest::SetUp();
        ASSERT_TRUE(Server.Start()) << Server.Diagnostics();
        QFile::remove(HostFingerprintsFileName());
        MakeWindow();
    }

    /// Connects a new tab to the server; the storage stays connected.
    TFTPFileStorage *Connect(SshdServer &AServer)
    {
        TRemoteServerInfo *site = AddSite(TRemoteConnectionProtocol::rcpSFTP, AServer.Port(), AServer.User(),
                                          AServer.Password());
        TFTPFileStorage *storage = OpenTab(site);
        storage->Connect(site);
        return storage;
    }

    /// The key the server shows the client.
    static QString Offered(const SshdServer &AServer) { return SshdServer::Fingerprint(AServer.RsaHostPublicKey()); }

    SshdServer Server;
};

} // namespace

TEST_F(HostKeyEventsTest, UnknownKeyAsksAndTheAnswerDecides)
{
    const QString fingerprint = Offered(Server);
    const struct
    {
        TModalResult Answer;
        bool Connected;
        bool Stored;
    } cases[] = {
        {mrNo, true, false},
        {mrCancel, false, false},
        {mrYes, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        Dialogs.Expect(QStringLiteral("MessageDlg"), c.Answer, UnknownKeyQuestion);
        TFTPFileStorage *storage = Connect(Server);
        EXPECT_TRUE(Dialogs.Asked.last().contains(fingerprint)) << "the question shows the key";
        EXPECT_EQ(storage->Connected(), c.Connected) << storage->LastResponse().toStdString();
        EXPECT_EQ(StoredHostFingerprint(Server.Host()), c.Stored ? fingerprint : QString());
        storage->Disconnect();
    }
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(HostFingerprintsFileName()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file holds what the user trusts: the owner's alone";

    // Stored: no question any more.
    TFTPFileStorage *storage = Connect(Server);
    EXPECT_TRUE(storage->Connected()) << storage->LastResponse().toStdString();
    EXPECT_EQ(Dialogs.Asked.size(), 3);
}

TEST_F(HostKeyEventsTest, ChangedKeyAsksAndOnlyYesReplacesTheStoredKey)
{
    SshdServer renewed;
    ASSERT_TRUE(renewed.Start()) << renewed.Diagnostics();
    const QString first = Offered(Server);
    const QString second = Offered(renewed);
    ASSERT_NE(first, second);
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, UnknownKeyQuestion);
    Connect(Server)->Disconnect();
    ASSERT_EQ(StoredHostFingerprint(Server.Host()), first);

    const struct
    {
        TModalResult Answer;
        bool Connected;
        QString Stored;
    } cases[] = {
        {mrCancel, false, first},
        {mrYes, true, second},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        Dialogs.Expect(QStringLiteral("MessageDlg"), c.Answer, ChangedKeyQuestion);
        TFTPFileStorage *storage = Connect(renewed);
        EXPECT_TRUE(Dialogs.Asked.last().contains(second));
        EXPECT_EQ(storage->Connected(), c.Connected) << storage->LastResponse().toStdString();
        EXPECT_EQ(StoredHostFingerprint(Server.Host()), c.Stored);
        storage->Disconnect();
    }
}

TEST_F(HostKeyEventsTest, StorageMadeWithoutSiteAsksToo)
{
    auto *storage = new TFTPFileStorage(Window.get(), TRemoteConnectionProtocol::rcpSFTP);
    storage->SetHostName(Server.Host());
    storage->SetPort(QString::number(Server.Port()));
    storage->SetUsername(Server.User());
    storage->SetPassword(Server.Password());
    storage->SetTimeout(30);
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, UnknownKeyQuestion);
    EXPECT_TRUE(storage->Connect()) << storage->LastResponse().toStdString();
    EXPECT_TRUE(StoredHostFingerprint(Server.Host()).isEmpty());
}
