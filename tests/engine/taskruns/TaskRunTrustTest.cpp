// A task against vsftpd with its self-signed certificate, where nobody can be asked (as in the
// service): it fails until the user chose to always trust the certificate for that server, runs
// then, and fails again once the server shows another certificate.
#include "tests/engine/taskruns/TaskRunSupport.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

class TaskRunTrustTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        g_RetryAmount = 1;
        TrustedCertificates().Clear();
        QFile::remove(TrustedCertificatesFileName());
    }
    void TearDown() override
    {
        TrustedCertificates().Clear();
        QFile::remove(TrustedCertificatesFileName());
        ResetSettingsToDefaults();
    }

    /// Downloads "in/a.txt" into a new local file; the task's status.
    TTaskStatus Download(VsftpdServer &AServer)
    {
        QFile::remove(Local.filePath(Q("a.txt")));
        TTaskServer::WriteTaskSite(Sites.filePath(Q("sites.bin")), TRemoteConnectionProtocol::rcpFTPES, AServer.Port(),
                                   AServer.User(), AServer.Password(), QString());
        const auto task = Tasks.Make(Sites.filePath(Q("sites.bin")), ttGet, Local.filePath(Q("a.txt")), Q("in/a.txt"));
        EXPECT_TRUE(Owner.Run(task));
        return task->Status();
    }
    QString Log() const { return (Owner.SimpleLogLines + Owner.LogLines).join(u'\n'); }

    QTemporaryDir Local;
    QTemporaryDir Sites;
    TTaskOwner Owner;
    TTaskMaker Tasks;
};

} // namespace

TEST_F(TaskRunTrustTest, SelfSignedServerRunsAfterAlwaysTrustUntilItsCertificateChanges)
{
    VsftpdServer server({.Tls = FtpTls::Explicit});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(server.Folder().WriteFile(Q("in/a.txt"), "over TLS"));
    const TCertificateServer site = LoopbackServer(server.Port());

    EXPECT_EQ(Download(server), TTaskStatus::tsFailed) << "nobody to ask, nothing trusted";
    EXPECT_FALSE(QFile::exists(Local.filePath(Q("a.txt"))));

    // Trusted for another server (the same host, another port) only: still refused.
    StoreCertificate(LoopbackServer(quint16(server.Port() + 1)), CertificateSha256(server.CertificatePath()));
    EXPECT_EQ(Download(server), TTaskStatus::tsFailed);

    // "Always trust this certificate for this server", as the window keeps it.
    StoreCertificate(site, CertificateSha256(server.CertificatePath()));
    EXPECT_EQ(Download(server), TTaskStatus::tsCompleted) << Log().toStdString();
    EXPECT_EQ(ReadBytes(Local.filePath(Q("a.txt"))), "over TLS");

    // The server shows another certificate: refused without a question, the kept one stays.
    const QString trusted = StoredCertificate(site);
    ASSERT_TRUE(server.RenewCertificate()) << server.Diagnostics();
    ASSERT_NE(CertificateSha256(server.CertificatePath()), trusted);
    EXPECT_EQ(Download(server), TTaskStatus::tsFailed);
    EXPECT_FALSE(QFile::exists(Local.filePath(Q("a.txt"))));
    EXPECT_EQ(StoredCertificate(site), trusted);
}
