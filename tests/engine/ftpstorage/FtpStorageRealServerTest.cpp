// The FTP storage against real servers on loopback: vsftpd plain, explicit and implicit TLS,
// pyftpdlib plain and explicit TLS. The fixture's certificate is trusted through the owner's
// trust path; a storage without an owner refuses it.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SmallFolder.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList Verbs(const QStringList &ACommands)
{
    QStringList verbs;
    for (const QString &command : ACommands)
        verbs << (command.startsWith(Q("PBSZ")) || command.startsWith(Q("PROT")) || command.startsWith(Q("AUTH"))
                      ? command
                      : command.section(u' ', 0, 0));
    return verbs;
}

class FtpStorageRealServer : public ::testing::TestWithParam<TServerCase>
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        Server = std::make_unique<TAnyServer>(GetParam());
        ASSERT_TRUE(Server->Start()) << Server->Diagnostics();
        Site = NewLoopbackSite(Sites, *Server, ProtocolOf(GetParam().Tls));
        if (GetParam().Tls != FtpTls::None)
            Owner.Trust(Server->CertificatePath());
    }
    void TearDown() override { ResetSettingsToDefaults(); }

    std::unique_ptr<TAnyServer> Server;
    TRemoteServers Sites{nullptr};
    TRemoteServerInfo *Site = nullptr;
    TRecordingOwner Owner;
};

TEST_P(FtpStorageRealServer, SessionListingAndFileOperations)
{
    const FtpTls tls = GetParam().Tls;
    const QByteArray content(300000, 'x');
    ASSERT_TRUE(Server->WriteFile(Q("in/a.txt"), "data"));
    ASSERT_TRUE(Server->WriteFile(Q("in/put.bin"), content));

    TFTPFileStorage storage(&Owner, Site);
    ASSERT_TRUE(storage.Connect(Site)) << storage.LastResponse().toStdString();
    EXPECT_FALSE(storage.IsOffline);
    QStringList expected;
    if (tls == FtpTls::Explicit)
        expected << Q("AUTH TLS");
    expected << Q("USER") << Q("PASS");
    if (tls != FtpTls::None)
        expected << Q("PBSZ 0") << Q("PROT P");
    expected << Q("FEAT") << Q("SYST");
    EXPECT_EQ(Verbs(Owner.Commands()), expected);
    if (tls != FtpTls::None) {
        EXPECT_FALSE(Owner.VerifyResults.isEmpty()) << "the self-signed certificate went through the trust path";
    }

    // Upload times are kept where the server has MFMT (pyftpdlib, not vsftpd).
    g_PreserveTimeUp = true;
    TTaskInfoContainer container;
    const TTaskInfo *upload =
        storage.CreateUploadTask(&container, Q("/none"), Q("/in/x"), false, false, false, false, false, false, 0);
    EXPECT_EQ(upload->PreserveUploadTime, GetParam().Kind == TServerKind::Pyftpdlib);
    EXPECT_DOUBLE_EQ(upload->UploadTimeOffset,
                     upload->PreserveUploadTime ? -QDateTime::currentDateTime().offsetFromUtc() / 86400.0 : 0.0);

    EXPECT_TRUE(storage.GotoDirectory(Q("/in")));
    EXPECT_EQ(storage.HostDirName(), "/in");
    storage.SetBinary(true);
    EXPECT_TRUE(storage.TypeSet());
    const QTemporaryDir local;
    if (tls == FtpTls::None || Server->DataOverTlsDependable()) {
        std::unique_ptr<TCustomRemoteFileListItem> root(storage.CreateRootFileListItem());
        ASSERT_TRUE(storage.RequestDirectoryContent()) << storage.LastResponse().toStdString();
        storage.LoadRequestedDirectoryContent(root.get());
        ASSERT_EQ(root->SubItems()->Count(), 2) << storage.ListResult().join('\n').toStdString();
        EXPECT_EQ(root->SubItems()->IndexOf(Q("a.txt")) >= 0, true);
        EXPECT_EQ(Site->DirFormat, "Unix");

        EXPECT_TRUE(storage.DownloadFile(Q("/in/put.bin"), local.filePath(Q("got.bin"))));
        QFile got(local.filePath(Q("got.bin")));
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        EXPECT_EQ(got.readAll(), content);
        EXPECT_TRUE(storage.UploadFile(local.filePath(Q("got.bin")), Q("/in/up.bin")));
        EXPECT_FALSE(Owner.Progress.isEmpty());
    } else {
        ASSERT_TRUE(Server->WriteFile(Q("in/up.bin"), content));
    }
    storage.SetHostFileName(Q("/in/up.bin"));
    EXPECT_TRUE(storage.Size());
    EXPECT_EQ(storage.SizeResult(), content.size());
    EXPECT_TRUE(storage.MDTM());
    EXPECT_GT(storage.RemFileDT(), 40000.0);
    EXPECT_TRUE(storage.RenameFile(Q("/in/up.bin"), Q("/in/moved.bin")));
    EXPECT_TRUE(storage.MakeDirectory(Q("/in/newdir")));
    EXPECT_TRUE(storage.RemoveDirectory(Q("/in/newdir")));
    EXPECT_TRUE(storage.DeleteFile(Q("/in/moved.bin")));
    EXPECT_FALSE(storage.DeleteFile(Q("/in/moved.bin")));
    EXPECT_EQ(storage.StatusCode(), 550);
    EXPECT_EQ(storage.HostFileName(), "/in/up.bin") << "names restored";
    storage.DummyCommand();
    EXPECT_TRUE(storage.Connected());

    EXPECT_TRUE(storage.Disconnect());
    EXPECT_FALSE(storage.Connected());
    EXPECT_TRUE(Owner.Closed.isEmpty());
    ASSERT_TRUE(storage.Connect(Site)) << "reconnect: " << storage.LastResponse().toStdString();
    EXPECT_TRUE(storage.Pwd());
    EXPECT_TRUE(storage.Disconnect());
}

// A site without the UTF-8 box: names Windows-1252 cannot hold arrive whole (UTF-8), each its
// own file, and list back as they were. Before, both went as "??.bin".
TEST_P(FtpStorageRealServer, NamesTheCodePageCannotHoldStayTwoFiles)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    ASSERT_TRUE(Server->WriteFile(Q("in/seen.txt"), "x"));
    const QStringList names{Q("日本.bin"), Q("中文.bin")};
    const QTemporaryDir local;
    for (const QString &name : names) {
        QFile file(local.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    TFTPFileStorage storage(&Owner, Site);
    ASSERT_TRUE(storage.Connect(Site)) << storage.LastResponse().toStdString();
    for (const QString &name : names) {
        EXPECT_TRUE(storage.UploadFile(local.filePath(name), Q("/in/") + name)) << storage.LastResponse().toStdString();
        QFile stored(Server->FilePath(Q("in/") + name));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(stored.readAll(), name.toUtf8());
    }
    EXPECT_TRUE(storage.GotoDirectory(Q("/in")));
    std::unique_ptr<TCustomRemoteFileListItem> root(storage.CreateRootFileListItem());
    ASSERT_TRUE(storage.RequestDirectoryContent()) << storage.LastResponse().toStdString();
    storage.LoadRequestedDirectoryContent(root.get());
    for (const QString &name : names) {
        EXPECT_GE(root->SubItems()->IndexOf(name), 0) << name.toStdString();
    }
    EXPECT_TRUE(storage.Disconnect());
}

// A site without the UTF-8 box on a server that takes UTF-8 (it announces UTF8, as pyftpdlib
// does, or accepts "OPTS UTF8 ON", as vsftpd does: "200 Always in UTF8 mode"): a name that
// Windows-1252 could hold goes as UTF-8 too, never as its Latin-1 bytes beside the UTF-8 names.
// vsftpd announces no UTF8: a connection that asked it nothing keeps the code page. A worker's
// connection asks both (AWorkerSendsNamesAsUtf8AndTextWithItsOwnLineEnds).
TEST_P(FtpStorageRealServer, EveryNameGoesAsUtf8ToAServerThatTakesIt)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "pyftpdlib's protected data connections are not dependable";
    const QTemporaryDir local;
    QFile file(local.filePath(Q("source")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    file.close();
    ASSERT_TRUE(Server->WriteFile(Q("in/seen.txt"), "x"));
    const struct {
        const char *name;
        bool connect; // a site connect (FEAT), else a login and "OPTS UTF8 ON"
    } cases[] = {{"Straße café.txt", true}, {"Ça déjà vu.txt", false}};
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        TFTPFileStorage storage(&Owner, Site);
        if (c.connect) {
            ASSERT_TRUE(storage.Connect(Site)) << storage.LastResponse().toStdString();
            if (!storage.FTP()->SupportedExtensions().Has(ftpFeatUtf8))
                continue;
        } else {
            ASSERT_TRUE(storage.LogIn()) << storage.LastResponse().toStdString();
            if (GetParam().Tls != FtpTls::None)
                ASSERT_TRUE(storage.ProtectDataChannel());
            storage.FTP()->SetNewOpts(Q("UTF8 ON"));
            // pyftpdlib refuses it, and announces UTF8 instead.
            if (!storage.FTP()->Opts() && GetParam().Kind == TServerKind::Pyftpdlib)
                continue;
        }
        EXPECT_TRUE(storage.UploadFile(file.fileName(), Q("/in/") + name)) << storage.LastResponse().toStdString();
        EXPECT_TRUE(QFileInfo::exists(Server->FilePath(Q("in/") + name))) << "stored under its UTF-8 bytes";
        EXPECT_TRUE(storage.Disconnect());
    }
}

// Text by the name rule to and from a Unix server keeps every byte: vsftpd (by default) stores
// what the client sends, so ASCII mode would give each line of an edited file a CR. An explicit
// ASCII choice still goes as ASCII.
TEST_P(FtpStorageRealServer, TextByNameKeepsTheLineEndsOfAUnixServer)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "no dependable protected data connections";
    const QByteArray text = "first line\nsecond line\nadded line\n";
    ASSERT_TRUE(Server->WriteFile(Q("in/notes.txt"), text));
    const QTemporaryDir local;
    TFTPFileStorage storage(&Owner, Site);
    ASSERT_TRUE(storage.Connect(Site)) << storage.LastResponse().toStdString();
    const QString copy = local.filePath(Q("notes.txt"));
    EXPECT_TRUE(storage.Download({.RemoteFile = Q("/in/notes.txt"), .LocalFile = copy, .Binary = false,
                                  .TextByName = true}).Ok);
    QFile got(copy);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), text);
    EXPECT_TRUE(storage.Upload({.RemoteFile = Q("/in/edited.txt"), .LocalFile = copy, .Binary = false,
                                .TextByName = true}).Ok) << storage.LastResponse().toStdString();
    QFile stored(Server->FilePath(Q("in/edited.txt")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), text);
    EXPECT_FALSE(Owner.Commands().contains(Q("TYPE A")));

    EXPECT_TRUE(storage.Upload({.RemoteFile = Q("/in/ascii.txt"), .LocalFile = copy, .Binary = false}).Ok);
    EXPECT_TRUE(Owner.Commands().contains(Q("TYPE A"))) << "an explicit ASCII choice";
    EXPECT_TRUE(storage.Disconnect());
}

// A download into a full disk (a real one: a small tmpfs) fails with the system's own words for
// it, and leaves the file that was there as it was.
TEST_P(FtpStorageRealServer, FullDiskSaysSo)
{
    if (GetParam().Tls != FtpTls::None && !Server->DataOverTlsDependable())
        GTEST_SKIP() << "no dependable protected data connections";
    ASSERT_TRUE(Server->WriteFile(Q("in/big.bin"), PseudoRandomBytes(3 << 20, 11)));
    const QTemporaryDir local;
    const TSmallFolder disk(local.path(), 1);
    ASSERT_TRUE(disk.Mounted());
    const QString target = local.filePath(Q("big.bin"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    TFTPFileStorage storage(&Owner, Site);
    ASSERT_TRUE(storage.Connect(Site)) << storage.LastResponse().toStdString();
    EXPECT_FALSE(storage.Download({.RemoteFile = Q("/in/big.bin"), .LocalFile = target}).Ok);
    EXPECT_TRUE(storage.LastResponse().contains(Q("No space left on device"))) << storage.LastResponse().toStdString();
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

const TServerCase Cases[] = {
    {"VsftpdPlain", TServerKind::Vsftpd, FtpTls::None},
    {"VsftpdExplicitTls", TServerKind::Vsftpd, FtpTls::Explicit},
    {"VsftpdImplicitTls", TServerKind::Vsftpd, FtpTls::Implicit},
    {"PyftpdlibPlain", TServerKind::Pyftpdlib, FtpTls::None},
    {"PyftpdlibExplicitTls", TServerKind::Pyftpdlib, FtpTls::Explicit},
};

INSTANTIATE_TEST_SUITE_P(Servers, FtpStorageRealServer, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(FtpStorageCertificates, UntrustedCertificateRefused)
{
    ResetSettingsToDefaults();
    VsftpdServer server({.Tls = FtpTls::Explicit});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    TRemoteServers sites(nullptr);
    TRemoteServerInfo *site = sites.NewItem();
    site->ServerType = TRemoteConnectionProtocol::rcpFTPES;
    site->Hostname = Q("127.0.0.1");
    site->Port = QString::number(server.Port());
    site->Username = server.User();
    site->Password = server.Password();
    site->Passive = true;
    site->SSLConnectionInfo().Active = false; // no longer turns verification off

    // Without an owner nobody can trust it.
    TFTPFileStorage alone(nullptr, site);
    EXPECT_FALSE(alone.Connect(site));
    EXPECT_EQ(alone.StatusCode(), 535);
    EXPECT_TRUE(alone.IsOffline);

    // An owner that does not trust it is asked and refuses.
    TRecordingOwner owner;
    TFTPFileStorage asked(&owner, site);
    EXPECT_FALSE(asked.Connect(site));
    EXPECT_EQ(owner.VerifyResults, QList<int>{18}) << "self-signed";
    EXPECT_FALSE(owner.Commands().contains(Q("USER ") + server.User()));
}

} // namespace
