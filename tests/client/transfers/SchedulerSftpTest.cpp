// The SFTP family runs at most three transfers at once, whatever the thread setting says; the
// workers run against OpenSSH's sshd.
#include "client/log/ovLogArea.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "tests/client/transfers/SchedulerTesting.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/TestBytes.h"

#include <QFile>
#include <QPlainTextEdit>

namespace {

using P = TRemoteConnectionProtocol;

TEST_F(SchedulerTest, TheSftpFamilyRunsAtMostThree)
{
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    // The workers cannot ask about the host key: it is known.
    StoreHostFingerprint(SshdServer::Host(), server.Port(), SshdServer::Fingerprint(server.RsaHostPublicKey()));
    Sites.MakeSite(P::rcpSFTP, server.Port(), server.User(), server.Password())->Authentication = 1;
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("s%1.bin").arg(i);
        ASSERT_TRUE(server.Folder().WriteFile(name, PseudoRandomBytes(1000, i)));
        AddItem(P::rcpSFTP, server.Root() + u'/' + name);
    }
    g_MaxThreadsCount = 5;
    Pass();
    EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfSFTP)->Maximum(), 3);
    EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfFTP)->Maximum(), 5);
    const QString states = States();
    EXPECT_EQ(states.count(u'K'), 2) << states.toStdString();
    EXPECT_EQ(states.right(2), QStringLiteral("KK"));
    // The passes that parked workers would start run here by hand until all five are done.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([this] {
        Pass();
        return !States().contains(u'K') && !States().contains(u'Q') && !States().contains(u'M');
    }));
    EXPECT_EQ(States(), QStringLiteral("OOOOO")) << Window->LogArea()->ProtocolLog()->toPlainText().toStdString();
    QFile::remove(HostFingerprintsFileName());
}

} // namespace
