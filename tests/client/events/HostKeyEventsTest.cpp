// The SSH host-key check of the main window against sshd: the question for an unknown key and
// its three answers, a known key, a changed key, two servers on one host that keep a key each,
// and the entry an older version kept for the host alone.
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "platform/ini/IniFile.h"
#include "tests/client/events/StorageEventsTesting.h"
#include "tests/fixtures/SshdServer.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// Each test queues the user's answer with Dialogs.Expect before it connects, because the question
// comes up while Connect runs. Afterwards it compares the text that was asked, the connection
// state and the fingerprint stored for host and port. The cases of a table share one server and
// one fingerprint file, so their order matters: once an answer stores the offered key, later
// connects ask nothing. SetUp removes that file, so no test starts with a key left by another.
const QString UnknownKeyQuestion = QStringLiteral("is not saved on this computer");
const QString ChangedKeyQuestion = QStringLiteral("Host fingerprint has changed. Do you want to connect anyway?");

class HostKeyEventsTest : public StorageEventsTest
{
protected:
    // A server that fails to start returns from here before the window is made, and googletest
    // then skips the test body.
    void SetUp() override
    {
        StorageEventsTest::SetUp();
        ASSERT_TRUE(Server.Start()) << Server.Diagnostics();
        QFile::remove(HostFingerprintsFileName());
        MakeWindow();
    }

    /// Connects a new tab to the server; the storage stays connected.
    TSFTPFileStorage *Connect(SshdServer &AServer)
    {
        TRemoteServerInfo *site = AddSite(TRemoteConnectionProtocol::rcpSFTP, AServer.Port(), AServer.User(),
                                          AServer.Password());
        TSFTPFileStorage *storage = OpenTab<TSFTPFileStorage>(site);
        // The result is not checked here because refused connects come through as well; callers
        // read Connected() on the returned storage.
        storage->Connect(site);
        return storage;
    }

    /// The key the server shows the client.
    static QString Offered(const SshdServer &AServer) { return SshdServer::Fingerprint(AServer.RsaHostPublicKey()); }

    SshdServer Server;
};

} // namespace

// The order of the cases is part of the test. No connects without storing and Cancel stores
// nothing, so the next case still meets an unknown key; Yes stores it and therefore has to come
// last.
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
        TSFTPFileStorage *storage = Connect(Server);
        EXPECT_TRUE(Dialogs.Asked.last().contains(fingerprint)) << "the question shows the key";
        // Its type, as "ssh-keygen -l" names it beside the fingerprint.
        const QString type = QString::fromLatin1(Server.RsaHostPublicKey()).section(u' ', 0, 0);
        // The public key line begins with its type, so the first word of "ssh-rsa AAAA" gives
        // "ssh-rsa". The fingerprint must follow on the very next line of the question.
        EXPECT_TRUE(Dialogs.Asked.last().contains(QStringLiteral("Key type: ") + type + u'\n' + fingerprint))
            << Dialogs.Asked.last().toStdString();
        EXPECT_EQ(storage->Connected(), c.Connected) << storage->LastResponse().toStdString();
        // An empty string means that no key is stored for this host and port.
        EXPECT_EQ(StoredHostFingerprint(Server.Host(), Server.Port()), c.Stored ? fingerprint : QString());
        storage->Disconnect();
    }
    // The file exists by now because the Yes case stored a key. The mask drops the file type bits
    // from the mode: 0100600 & 0777 leaves 0600.
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(HostFingerprintsFileName()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file holds what the user trusts: the owner's alone";

    // Stored: no question any more.
    TSFTPFileStorage *storage = Connect(Server);
    EXPECT_TRUE(storage->Connected()) << storage->LastResponse().toStdString();
    // Still the three questions of the loop, one for each case; the last connect added none.
    EXPECT_EQ(Dialogs.Asked.size(), 3);
}

TEST_F(HostKeyEventsTest, ChangedKeyAsksAndOnlyYesReplacesTheStoredKey)
{
    const QString offered = Offered(Server);
    const QString earlier = QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU");
    // Stored under the server's own host and port, so the lookup finds a key that differs from the
    // offered one and the changed-key question comes up instead of the unknown-key one.
    StoreHostFingerprint(Server.Host(), Server.Port(), earlier);
    const struct
    {
        TModalResult Answer;
        bool Connected;
        QString Stored;
    } cases[] = {
        {mrCancel, false, earlier},
        {mrYes, true, offered},
    };
    // Cancel runs first because it must leave the earlier key in place for the second case; Yes
    // overwrites it with the offered one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        Dialogs.Expect(QStringLiteral("MessageDlg"), c.Answer, ChangedKeyQuestion);
        TSFTPFileStorage *storage = Connect(Server);
        // Both keys, as OpenSSH shows them, and Return keeps the saved one.
        EXPECT_TRUE(Dialogs.Asked.last().contains(QStringLiteral("Saved fingerprint: ") + earlier))
            << Dialogs.Asked.last().toStdString();
        EXPECT_TRUE(Dialogs.Asked.last().contains(QStringLiteral("Offered fingerprint: ") + offered));
        EXPECT_EQ(Dialogs.DefaultShown, mrCancel);
        EXPECT_TRUE(Dialogs.Asked.last().contains(HostKeyServerName(Server.Host(), Server.Port())))
            << Dialogs.Asked.last().toStdString();
        EXPECT_EQ(storage->Connected(), c.Connected) << storage->LastResponse().toStdString();
        EXPECT_EQ(StoredHostFingerprint(Server.Host(), Server.Port()), c.Stored);
        storage->Disconnect();
    }
}

TEST_F(HostKeyEventsTest, TwoServersOnOneHostKeepAKeyEach)
{
    SshdServer second;
    ASSERT_TRUE(second.Start()) << second.Diagnostics();
    // Both preconditions give the test its meaning: with different hosts, keys stored by host
    // alone would pass too, and with equal keys a mix-up would not show.
    ASSERT_EQ(second.Host(), Server.Host());
    ASSERT_NE(Offered(second), Offered(Server));
    for (SshdServer *server : {&Server, &second}) {
        Dialogs.Expect(QStringLiteral("MessageDlg"), mrYes, UnknownKeyQuestion);
        TSFTPFileStorage *storage = Connect(*server);
        EXPECT_TRUE(storage->Connected()) << storage->LastResponse().toStdString();
        storage->Disconnect();
    }
    // If the port were ignored, the second server would be compared with the first one's key and
    // asked about as changed.
    EXPECT_EQ(Dialogs.Asked.filter(ChangedKeyQuestion).size(), 0) << Dialogs.Asked.join(u'\n').toStdString();
    EXPECT_EQ(StoredHostFingerprint(Server.Host(), Server.Port()), Offered(Server));
    EXPECT_EQ(StoredHostFingerprint(second.Host(), second.Port()), Offered(second));

    // Both keys known: no question for either.
    for (SshdServer *server : {&Server, &second, &Server}) {
        TSFTPFileStorage *storage = Connect(*server);
        EXPECT_TRUE(storage->Connected()) << storage->LastResponse().toStdString();
        storage->Disconnect();
    }
    EXPECT_EQ(Dialogs.Asked.size(), 2);
}

TEST_F(HostKeyEventsTest, AnOlderEntryOfTheHostAloneStandsForPort22Only)
{
    // Older versions kept the key under the host name whatever the port.
    {
        // Written straight into the ini file, since the entry's name is the bare host without a
        // port. The block ends the ini object before the client looks the key up.
        TIniFile ini(HostFingerprintsFileName(), true);
        ini.WriteString(QStringLiteral("Default"), Server.Host(), Offered(Server));
        ini.UpdateFile();
    }
    // On port 22 the older entry would match and no question would be asked.
    ASSERT_NE(Server.Port(), 22);
    // Cancel stores nothing, so the checks below see only what the older entry provides.
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrCancel, UnknownKeyQuestion);
    TSFTPFileStorage *storage = Connect(Server);
    EXPECT_FALSE(storage->Connected());
    EXPECT_EQ(StoredHostFingerprint(Server.Host(), 22), Offered(Server)) << "the older entry stays for port 22";
    EXPECT_TRUE(StoredHostFingerprint(Server.Host(), Server.Port()).isEmpty());
}

// Without a site, host, port and login are set on the storage by hand, and Connect() has to look
// the key up under that host and port. The answer No connects but leaves nothing stored.
TEST_F(HostKeyEventsTest, StorageMadeWithoutSiteAsksToo)
{
    auto *storage = new TSFTPFileStorage(Window.get(), TRemoteConnectionProtocol::rcpSFTP);
    storage->SetHostName(Server.Host());
    storage->SetPort(QString::number(Server.Port()));
    storage->SetUsername(Server.User());
    storage->SetPassword(Server.Password());
    storage->SetTimeout(30);
    Dialogs.Expect(QStringLiteral("MessageDlg"), mrNo, UnknownKeyQuestion);
    EXPECT_TRUE(storage->Connect()) << storage->LastResponse().toStdString();
    EXPECT_TRUE(StoredHostFingerprint(Server.Host(), Server.Port()).isEmpty());
}
