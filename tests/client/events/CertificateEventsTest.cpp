// The certificate check of the main window against vsftpd: which verification results ask the
// user, the certificates trusted for the rest of the run (and not after a restart) and only for
// the server that showed them, "always trust" kept for later runs and for the transfer threads
// until the certificate changes, a refusal that cancels the connect of its own tab only, and a
// transfer thread that trusts what the user accepted.
#include "dialogs/connect/ovCertificateData.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/support/TrustedTestCertificate.h"
#include "tests/client/events/StorageEventsTesting.h"
#include "tests/engine/threads/TransferItems.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TestText.h"

#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>

#include <openssl/x509_vfy.h>

namespace {

// Set in a copy of this test program that plays the client started anew; holds the port of the
// server the first run accepted.
constexpr char RestartPortVariable[] = "ORVO_TEST_RESTARTED_CLIENT_PORT";

class CertificateEventsTest : public StorageEventsTest
{
protected:
    void SetUp() override
    {
        StorageEventsTest::SetUp();
        TrustedCertificates().Clear();
        QFile::remove(TrustedCertificatesFileName());
        MakeWindow();
    }
    void TearDown() override
    {
        TrustedCertificates().Clear();
        QFile::remove(TrustedCertificatesFileName());
        StorageEventsTest::TearDown();
    }

    /// A new tab connecting over explicit TLS; ACaFile is trusted like a system authority.
    TFTPFileStorage *Connect(quint16 APort, const QString &AHost = Q("127.0.0.1"), const QString &ACaFile = QString())
    {
        const TestAccount &account = TestAccount::Get();
        TRemoteServerInfo *site =
            AddSite(TRemoteConnectionProtocol::rcpFTPES, APort, account.Name(), account.Password(), AHost);
        TFTPFileStorage *storage = OpenTab(site);
        storage->SSLContext()->SetCaFile(ACaFile);
        storage->Connect(site);
        return storage;
    }
    int Tabs() const { return Window->RemoteExplorer().PageControl()->count() - 1; }

    /// Downloads the server's file with a transfer thread (which cannot ask anybody): true when
    /// it arrived.
    bool DownloadInThread(const VsftpdServer &AServer, const QString &ARemote, const QString &ALocal)
    {
        TransferTokenPools().Reset();
        TransferTokenPools().Create(TTokenFamily::tfFTP, 1);
        TTransferItems items;
        items.MakeSite(TRemoteConnectionProtocol::rcpFTPES, AServer.Port(), AServer.User(), AServer.Password());
        TTaskInfo *download = items.MakeItem(ttGet, ARemote, ALocal);
        TTransferRecorder recorder;
        EXPECT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
        recorder.Start(download);
        EXPECT_TRUE(recorder.WaitAllFinished());
        TransferTokenPools().Reset();
        return recorder.Count(WM_TRANSFER_COMPLETED) == 1 && QFile::exists(ALocal);
    }
};

} // namespace

TEST_F(CertificateEventsTest, AcceptedCertificateIsTrustedUntilTheClientEnds)
{
    if (qEnvironmentVariableIsSet(RestartPortVariable)) {
        // The client started anew: nothing of the first run's trust was kept.
        Dialogs.Expect(Q("ExecuteCertificateDialog"), mrCancel, Q("127.0.0.1"));
        TFTPFileStorage *storage = Connect(quint16(qEnvironmentVariableIntValue(RestartPortVariable)));
        EXPECT_FALSE(storage->Connected());
        EXPECT_TRUE(ProtocolLog().contains(Q("! Could not verify certificate \"localhost\". Error: self-signed certificate")))
            << ProtocolLog().toStdString();
        EXPECT_EQ(Tabs(), 0) << "the refused connect took its tab away";
        EXPECT_TRUE(Window->GlobalCancel());
        return;
    }
    VsftpdServer server({.Tls = FtpTls::Explicit});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    Dialogs.Expect(Q("ExecuteCertificateDialog"), mrOk, Q("127.0.0.1"));
    TFTPFileStorage *first = Connect(server.Port());
    ASSERT_TRUE(first->Connected()) << first->LastResponse().toStdString();
    TFTPFileStorage *second = Connect(server.Port());
    EXPECT_TRUE(second->Connected()) << "not asked again: " << second->LastResponse().toStdString();
    EXPECT_EQ(Dialogs.Asked.size(), 1);
    EXPECT_EQ(Tabs(), 2);
    EXPECT_FALSE(ProtocolLog().contains(Q("Could not verify")));

    QProcess restarted;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(RestartPortVariable), QString::number(server.Port()));
    restarted.setProcessEnvironment(environment);
    restarted.setProcessChannelMode(QProcess::MergedChannels);
    restarted.start(QCoreApplication::applicationFilePath(),
                    {Q("--gtest_filter=CertificateEventsTest.AcceptedCertificateIsTrustedUntilTheClientEnds")});
    ASSERT_TRUE(restarted.waitForFinished(120000));
    const QByteArray output = restarted.readAll();
    EXPECT_EQ(restarted.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST_F(CertificateEventsTest, VerificationResultsThatAskAndOnesThatRefuse)
{
    const struct
    {
        VsftpdCertificate Certificate;
        bool TrustAuthority;
        QString Host;
        int VerifyResult;
        bool Asked;
    } cases[] = {
        {VsftpdCertificate::SelfSigned, false, Q("127.0.0.1"), 18, true},
        {VsftpdCertificate::Authority, false, Q("127.0.0.1"), 20, true},
        {VsftpdCertificate::Authority, true, Q("127.0.0.1"), 0, false},
        {VsftpdCertificate::Expired, true, Q("127.0.0.1"), 10, true},
        {VsftpdCertificate::OtherHost, true, Q("localhost"), 62, true},
        {VsftpdCertificate::OtherHost, true, Q("127.0.0.1"), 64, true},
        {VsftpdCertificate::ClientOnly, true, Q("127.0.0.1"), 26, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.VerifyResult);
        TrustedCertificates().Clear();
        VsftpdServer server({.Tls = FtpTls::Explicit, .Certificate = c.Certificate});
        ASSERT_TRUE(server.Start()) << server.Diagnostics();
        const QString authority = c.TrustAuthority ? server.AuthorityPath() : QString();
        const QString refusal = Q("Error: ") + QString::fromUtf8(X509_verify_cert_error_string(c.VerifyResult));
        const int tabs = Tabs();
        if (c.VerifyResult != 0) {
            // Refused, by the user or without a question: a log line, and the connect ends with its tab.
            if (c.Asked)
                Dialogs.Expect(Q("ExecuteCertificateDialog"), mrCancel, c.Host);
            TFTPFileStorage *refused = Connect(server.Port(), c.Host, authority);
            EXPECT_FALSE(refused->Connected());
            EXPECT_TRUE(ProtocolLog().contains(refusal)) << ProtocolLog().toStdString();
            EXPECT_EQ(Tabs(), tabs);
        }
        if (c.VerifyResult != 0 && !c.Asked)
            continue;
        // Accepted (or verified): connected, and a second connect is not asked again.
        if (c.Asked)
            Dialogs.Expect(Q("ExecuteCertificateDialog"), mrOk, c.Host);
        for (int connect = 0; connect < 2; ++connect) {
            TFTPFileStorage *storage = Connect(server.Port(), c.Host, authority);
            EXPECT_TRUE(storage->Connected()) << storage->LastResponse().toStdString();
            storage->Disconnect();
        }
        EXPECT_EQ(Tabs(), tabs + 2);
    }
    EXPECT_FALSE(ProtocolLog().contains(Q("Error: ok")));
}

// A certificate of an unknown authority for another host fails twice, and the question names
// both reasons (before, only the first).
TEST_F(CertificateEventsTest, TheQuestionNamesEveryReason)
{
    VsftpdServer server({.Tls = FtpTls::Explicit, .Certificate = VsftpdCertificate::OtherHost});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    Dialogs.Expect(Q("ExecuteCertificateDialog"), mrCancel, Q("127.0.0.1"));
    EXPECT_FALSE(Connect(server.Port())->Connected());
    const QList<int> errors = Dialogs.CertificateShown.VerifyErrors();
    EXPECT_EQ(errors.first(), X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
    EXPECT_TRUE(errors.contains(X509_V_ERR_IP_ADDRESS_MISMATCH));
    const QString reasons = CertificateProblemText(Dialogs.CertificateShown);
    EXPECT_TRUE(reasons.contains(Q("unknown authority"))) << reasons.toStdString();
    EXPECT_TRUE(reasons.contains(Q("another host name"))) << reasons.toStdString();
}

TEST_F(CertificateEventsTest, RefusalCancelsTheConnectOfItsOwnTab)
{
    VsftpdServer plain;
    VsftpdServer refused({.Tls = FtpTls::Explicit, .Certificate = VsftpdCertificate::ClientOnly});
    ASSERT_TRUE(plain.Start()) << plain.Diagnostics();
    ASSERT_TRUE(refused.Start()) << refused.Diagnostics();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    TRemoteServerInfo *plainSite = AddSite(TRemoteConnectionProtocol::rcpFTP, plain.Port(), plain.User(), plain.Password());
    TFTPFileStorage *active = OpenTab(plainSite);
    ASSERT_TRUE(active->Connect(plainSite)) << active->LastResponse().toStdString();

    // A tab in the background connects again, as a reconnect or a keep-alive may.
    TRemoteServerInfo *tlsSite =
        AddSite(TRemoteConnectionProtocol::rcpFTPES, refused.Port(), refused.User(), refused.Password());
    TFTPFileStorage *background = OpenTab(tlsSite);
    background->SSLContext()->SetCaFile(refused.AuthorityPath());
    pane.PageControl()->setCurrentIndex(1);
    ASSERT_EQ(pane.FileStorage(), active);
    EXPECT_FALSE(background->Connect(tlsSite));

    EXPECT_EQ(Tabs(), 2) << "no tab went";
    EXPECT_EQ(pane.PageControl()->currentIndex(), 1);
    EXPECT_EQ(pane.FileStorages(), (QList<TCustomRemoteFileStorage *>{active, background}));
    EXPECT_TRUE(active->Connected());
    EXPECT_FALSE(background->Connected());
    EXPECT_TRUE(ProtocolLog().contains(Q("! Could not verify certificate \"127.0.0.1\". Error: unsuitable certificate purpose")));
}

TEST_F(CertificateEventsTest, TransferThreadTrustsWhatTheUserAccepted)
{
    VsftpdServer server({.Tls = FtpTls::Explicit});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(server.Folder().WriteFile(Q("in/accepted.txt"), "over the accepted certificate"));
    Dialogs.Expect(Q("ExecuteCertificateDialog"), mrOk, Q("127.0.0.1"));
    ASSERT_TRUE(Connect(server.Port())->Connected());

    TransferTokenPools().Reset();
    TransferTokenPools().Create(TTokenFamily::tfFTP, 1);
    QTemporaryDir local;
    TTransferItems items;
    items.MakeSite(TRemoteConnectionProtocol::rcpFTPES, server.Port(), server.User(), server.Password());
    TTaskInfo *download = items.MakeItem(ttGet, Q("/in/accepted.txt"), local.filePath(Q("accepted.txt")), 29);
    TTransferRecorder recorder;
    ASSERT_TRUE(TransferTokenPools().TryAcquire(TTokenFamily::tfFTP));
    recorder.Start(download);
    ASSERT_TRUE(recorder.WaitAllFinished());
    EXPECT_EQ(ReadLocal(local.filePath(Q("accepted.txt"))), QByteArray("over the accepted certificate"));
    EXPECT_EQ(recorder.Count(WM_TRANSFER_COMPLETED), 1) << recorder.LogLines.join(u'\n').toStdString();
    TransferTokenPools().Reset();
}

// The same certificate shown by the same server under another name is asked about again: what
// the user accepted is pinned to the host name and port, and the question names both.
TEST_F(CertificateEventsTest, AcceptedCertificateIsPinnedToHostAndPort)
{
    VsftpdServer server({.Tls = FtpTls::Explicit});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    const QString port = QString::number(server.Port());
    Dialogs.Expect(Q("ExecuteCertificateDialog"), mrOk, Q("127.0.0.1:") + port);
    Dialogs.Expect(Q("ExecuteCertificateDialog"), mrOk, Q("localhost:") + port);
    ASSERT_TRUE(Connect(server.Port(), Q("127.0.0.1"))->Connected());
    EXPECT_TRUE(Connect(server.Port(), Q("localhost"))->Connected());
    EXPECT_TRUE(Connect(server.Port(), Q("localhost"))->Connected()) << "accepted for localhost now";
    EXPECT_EQ(Dialogs.Asked.size(), 2);
    EXPECT_FALSE(QFile::exists(TrustedCertificatesFileName())) << "accepted for this run only";
}

// "Always trust": kept in the file, so that a later run (or a transfer thread, or the service)
// takes the certificate without a question, until the server shows another one. That one is
// asked about again ("changed") in the window and refused in the threads.
TEST_F(CertificateEventsTest, AlwaysTrustLastsUntilTheCertificateChanges)
{
    g_RetryAmount = 1;
    g_TimeOutOnError = 0;
    VsftpdServer server({.Tls = FtpTls::Explicit});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(server.Folder().WriteFile(Q("in/a.txt"), "always trusted"));
    const QString serverKey = Q("127.0.0.1:") + QString::number(server.Port());
    Dialogs.Expect(Q("ExecuteCertificateDialog"), mrOk, serverKey).Check = true;
    ASSERT_TRUE(Connect(server.Port())->Connected());
    EXPECT_TRUE(SameFingerprint(StoredCertificate(LoopbackServer(server.Port())),
                                CertificateSha256(server.CertificatePath())));

    // A later run: nothing accepted in this run, the file alone.
    TrustedCertificates().Clear();
    QTemporaryDir local;
    EXPECT_TRUE(DownloadInThread(server, Q("/in/a.txt"), local.filePath(Q("a.txt"))));
    EXPECT_TRUE(Connect(server.Port())->Connected()) << "no question";
    EXPECT_EQ(Dialogs.Asked.size(), 1);

    ASSERT_TRUE(server.RenewCertificate()) << server.Diagnostics();
    TrustedCertificates().Clear();
    EXPECT_FALSE(DownloadInThread(server, Q("/in/a.txt"), local.filePath(Q("b.txt"))));
    Dialogs.Expect(Q("ExecuteCertificateDialog"), mrCancel, serverKey + Q(" changed"));
    EXPECT_FALSE(Connect(server.Port())->Connected());
    EXPECT_NE(StoredCertificate(LoopbackServer(server.Port())), CertificateSha256(server.CertificatePath()))
        << "a refused certificate is not kept";
}
