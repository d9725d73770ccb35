// The SFTP branch of the FTP storage against OpenSSH's sshd on loopback: host keys, logins and
// keys, listings, transfers with resume and abort, file operations and attributes, and
// connections through SOCKS and HTTP proxies.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/fixtures/DanteServer.h"
#include "tests/fixtures/NoAttributesFolder.h"
#include "tests/fixtures/SmallFolder.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/fixtures/StallingRelay.h"
#include "tests/fixtures/TestAccount.h"
#include "tests/fixtures/TinyproxyServer.h"
#include "tests/support/PartFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// 5368709120 bytes, beyond 32 bits, so that the size needs both halves of the attributes.
constexpr qint64 FiveGiB = 5LL << 30;

// Hashes the file in hexadecimal. A file that cannot be opened or read gives an empty result,
// which equals no real digest.
QByteArray Sha256(const QString &AFileName)
{
    QFile file(AFileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// The fixed seed gives the same sequence on each call and run, so failures repeat, and two calls
// do not give unrelated contents.
QByteArray RandomBytes(qint64 ASize)
{
    QByteArray bytes(ASize, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes;
}

// Replaces the whole file and answers true only if it could be opened and took the full length.
bool WriteLocal(const QString &AFileName, const QByteArray &ABytes)
{
    QFile file(AFileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ABytes) == ABytes.size();
}

// Takes the place of the main window's dialogs, so that no test waits for a user. Errors are kept
// as "title|text"; a password request is declined and a question is answered with No.
class RecordingPrompts : public IUserPrompts
{
public:
    QStringList Errors;
    bool InputPassword(const QString &, const QString &, const QString &, QString &, bool &, bool) override { return false; }
    TModalResult MessageDlgWithCheck(const QString &, TMsgDlgType, TMsgDlgButtons, bool &, const QString &, int) override
    {
        return mrNo;
    }
    void ErrorTaskDialog(const QString &ATitle, const QString &AText) override { Errors << ATitle + u'|' + AText; }
};

// Gives each test its own sshd, local folder and owner, plus one storage that is set up but not
// yet connected. Tests that need another port, server or proxy replace FStorage with a new one.
class SftpStorage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are global to the process, so they are reset before and after a test. The
        // time-out comes after the reset, which would otherwise undo it.
        ResetSettingsToDefaults();
        g_TimeOut = 30;
        ASSERT_TRUE(FServer.Start()) << FServer.Diagnostics();
        ASSERT_TRUE(FLocal.isValid());
        FStorage = NewStorage();
    }
    void TearDown() override
    {
        // The storage goes first, while the owner and the prompts it may report to are still
        // there.
        FStorage.reset();
        SetUserPrompts(nullptr);
        ResetSettingsToDefaults();
    }

    // A storage of the owner (handlers recorded) that accepts the server's RSA host key.
    std::unique_ptr<TSFTPFileStorage> NewStorage()
    {
        // The storage keeps working with the fixture's owner, and the handler below captures this,
        // so a storage from here must not outlive the fixture.
        auto storage = std::make_unique<TSFTPFileStorage>(&FOwner, TRemoteConnectionProtocol::rcpSFTP);
        storage->SetHostName(SshdServer::Host());
        storage->SetPort(QString::number(FServer.Port()));
        storage->SetUsername(FServer.User());
        storage->SetPassword(FServer.Password());
        // Records each fingerprint shown before judging it. Tests count FOffered to tell whether a
        // key check took place: empty means that the connection did not get as far as the server's
        // key.
        storage->SetOnHostFingerprint([this](QObject *, const QString &AFingerprint, bool &AAccept) {
            FOffered << AFingerprint;
            AAccept = AFingerprint == RsaFingerprint();
        });
        return storage;
    }

    // Connects and goes to the server's folder, which lets tests use bare names such as
    // "source.bin". A failed ASSERT leaves this helper alone, not the test that called it.
    void Connect(TSFTPFileStorage &AStorage)
    {
        ASSERT_TRUE(AStorage.Connect()) << AStorage.LastResponse().toStdString();
        // Sets the name only; the Cwd that follows makes it the current folder.
        AStorage.SetHostDirName(FServer.Root());
        ASSERT_TRUE(AStorage.Cwd());
    }

    QString RsaFingerprint() const { return SshdServer::Fingerprint(FServer.RsaHostPublicKey()); }
    // The server runs on this machine, so the path is valid both for the storage and for direct
    // access with QFile or stat. The tests use it both ways to look behind the server's back.
    QString Remote(const QString &AName) const { return FServer.Root() + u'/' + AName; }
    QString Local(const QString &AName) const { return FLocal.filePath(AName); }

    SshdServer FServer;
    QTemporaryDir FLocal;
    TRecordingOwner FOwner;
    QStringList FOffered;
    // Declared last and so destroyed first, before the owner and the server it works with.
    std::unique_ptr<TSFTPFileStorage> FStorage;
};

} // namespace

TEST_F(SftpStorage, ConnectsAndShowsTheSessionInTheLog)
{
    ASSERT_TRUE(FStorage->Connect()) << FStorage->LastResponse().toStdString();
    EXPECT_TRUE(FStorage->Connected());
    EXPECT_EQ(FStorage->SFTPResult(), 0);
    // The preferred algorithms make the server show its RSA key.
    EXPECT_EQ(FOffered, QStringList{RsaFingerprint()});
    EXPECT_EQ(FOwner.Display.value(0), QStringLiteral("> Connect to: 127.0.0.1"));
    EXPECT_TRUE(FOwner.Display.contains(QStringLiteral("< Connected to: 127.0.0.1")));
    // The owner is told once, with 0 for success; a server that stays silent gives 6 in a later
    // test.
    EXPECT_EQ(FOwner.Connected, QList<int>{0});
    // The second call answers true without a new session: the number of offered keys stays at one.
    EXPECT_TRUE(FStorage->Connect()) << "connected already: nothing more to do";
    EXPECT_EQ(FOffered.size(), 1);

    ASSERT_TRUE(FStorage->Pwd());
    // No folder was set, so this is the login's start folder, which is the server's root here.
    EXPECT_EQ(FStorage->HostDirName(), FServer.Root());
    EXPECT_EQ(FOwner.Display.last(), QStringLiteral("< Remote dir is: ") + FServer.Root());
    // A later Pwd without a folder starts from the home recorded by the first one.
    FStorage->SetHostDirName(QString());
    ASSERT_TRUE(FStorage->Cwd());
    ASSERT_TRUE(FStorage->Pwd());
    EXPECT_EQ(FStorage->HostDirName(), FServer.Root());

    EXPECT_TRUE(FStorage->Disconnect());
    EXPECT_FALSE(FStorage->Connected());
    EXPECT_TRUE(FOwner.Commands().contains(QStringLiteral("QUIT")));
}

// Who decides about a host key: the owner's handler if there is one, otherwise the file of keys
// accepted before. Without a handler an unknown key must be refused, not stored silently.
TEST_F(SftpStorage, HostKeyCheck)
{
    enum class TJudge { OwnerKnowsTheKey, OwnerKnowsAnotherKey, NobodyNothingStored, NobodyKeyStored, NobodyOtherKeyStored };
    const struct
    {
        const char *Name;
        TJudge Judge;
        bool Connects;
        const char *Message;
    } cases[] = {
        {"the owner accepts", TJudge::OwnerKnowsTheKey, true, ""},
        {"the owner refuses a changed key", TJudge::OwnerKnowsAnotherKey, false, "was not accepted"},
        {"no owner, nothing stored", TJudge::NobodyNothingStored, false, "not among the keys accepted before"},
        {"no owner, the key stored", TJudge::NobodyKeyStored, true, ""},
        {"no owner, another key stored", TJudge::NobodyOtherKeyStored, false, "not among the keys accepted before"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The stored keys live in a file outside the fixture, so each case begins without it;
        // otherwise the key stored by one case would let a later one connect.
        QFile::remove(HostFingerprintsFileName());
        if (c.Judge == TJudge::NobodyKeyStored || c.Judge == TJudge::NobodyOtherKeyStored) {
            // The other key is the server's second host key: a real fingerprint for the right host
            // and port, but not the one shown in the session.
            StoreHostFingerprint(SshdServer::Host(), FServer.Port(),
                                 c.Judge == TJudge::NobodyKeyStored ? RsaFingerprint()
                                                                     : SshdServer::Fingerprint(FServer.HostPublicKey()));
        }
        // Worker and task storages have no owner to ask.
        TSFTPFileStorage storage(nullptr, TRemoteConnectionProtocol::rcpSFTP);
        storage.SetHostName(SshdServer::Host());
        storage.SetPort(QString::number(FServer.Port()));
        storage.SetUsername(FServer.User());
        storage.SetPassword(FServer.Password());
        if (c.Judge == TJudge::OwnerKnowsTheKey || c.Judge == TJudge::OwnerKnowsAnotherKey) {
            // A text that no real key gives, so the handler refuses as it would after a change of
            // key.
            const QString known = c.Judge == TJudge::OwnerKnowsTheKey ? RsaFingerprint() : QStringLiteral("SHA256:old");
            storage.SetOnHostFingerprint(
                [known](QObject *, const QString &AFingerprint, bool &AAccept) { AAccept = AFingerprint == known; });
        }
        EXPECT_EQ(storage.Connect(), c.Connects) << storage.LastResponse().toStdString();
        EXPECT_EQ(storage.Connected(), c.Connects);
        // Cases that connect have an empty message, which every text contains, so the check has
        // effect for the refusals.
        EXPECT_TRUE(storage.LastResponse().contains(QLatin1String(c.Message))) << storage.LastResponse().toStdString();
        if (!c.Connects) {
            EXPECT_NE(storage.SFTPResult(), 0);
            // The refusal must show the fingerprint that was offered, so that a user can compare
            // it with the right one.
            EXPECT_TRUE(storage.LastResponse().contains(RsaFingerprint()));
        }
    }
    // Leaves no accepted key behind for other tests.
    QFile::remove(HostFingerprintsFileName());
}

// The storage is built from a site here, and its constructor loads the private key. A key problem
// therefore appears before Connect, and the later login failure is a second message. In the table
// Authentication 2 uses the key alone, 1 the password alone and 0 the key and then the password.
TEST_F(SftpStorage, LoginFailuresAndKeys)
{
    TRemoteServers sites{nullptr};
    const auto site = [&](int AAuthentication, const QString &AKey, const QString &APassPhrase, const QString &APassword) {
        TRemoteServerInfo *info = sites.NewItem();
        info->ServerType = TRemoteConnectionProtocol::rcpSFTP;
        info->Hostname = SshdServer::Host();
        info->Port = QString::number(FServer.Port());
        info->Username = FServer.User();
        info->Password = APassword;
        info->Authentication = AAuthentication;
        info->PrivateKey = AKey;
        info->KeyPassword = APassPhrase;
        return info;
    };
    const QString invalidKeyText = QStringLiteral("Looks like you you have selected invalid private key file or entered wrong password.");
    // KeyProblem is the text expected after construction, LoginFailure the one after Connect. A
    // blank key name counts as none, and a public key file is refused as not being a private key.
    const struct
    {
        const char *Name;
        int Authentication;
        QString Key;
        QString PassPhrase;
        QString Password;
        bool Connects;
        QString KeyProblem; // shown at construction
        QString LoginFailure;
    } cases[] = {
        {"key alone", 2, FServer.PrivateKeyPath(), {}, {}, true, {}, {}},
        {"key with its pass phrase", 2, FServer.PassPhraseKeyPath(), SshdServer::PassPhrase(), {}, true, {}, {}},
        {"key, then the password", 0, FServer.PassPhraseKeyPath(), SshdServer::PassPhrase(), FServer.Password(), true, {}, {}},
        {"wrong password", 1, {}, {}, QStringLiteral("wrong"), false, {}, QStringLiteral("Login incorrect")},
        {"wrong pass phrase", 2, FServer.PassPhraseKeyPath(), QStringLiteral("wrong"), {}, false,
         QStringLiteral("Wrong pass phrase"), QStringLiteral("No private key is loaded")},
        {"no key file name", 2, QStringLiteral(" "), {}, {}, false, QStringLiteral("Private key file name have no selected."),
         QStringLiteral("No private key is loaded")},
        {"not a key file", 2, FServer.PublicKeyPath(), {}, {}, false, invalidKeyText, QStringLiteral("No private key is loaded")},
    };
    // The same cases run without and with prompts: without them a key problem goes to LastResponse
    // and the log, with them to a dialog.
    for (const bool withWindow : {false, true}) {
        RecordingPrompts prompts;
        SetUserPrompts(withWindow ? &prompts : nullptr);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (withWindow ? " (main window)" : ""));
            TSFTPFileStorage storage(&FOwner, site(c.Authentication, c.Key, c.PassPhrase, c.Password));
            storage.SetOnHostFingerprint([](QObject *, const QString &, bool &AAccept) { AAccept = true; });
            if (c.KeyProblem.isEmpty()) {
                EXPECT_TRUE(prompts.Errors.isEmpty());
            } else if (withWindow) {
                // takeFirst empties the list again, which the next case needs for its check that
                // there were no errors.
                ASSERT_EQ(prompts.Errors.size(), 1);
                EXPECT_TRUE(prompts.Errors.takeFirst().startsWith(QStringLiteral("Unable to connect using SFTP protocol.|")));
            } else {
                EXPECT_TRUE(storage.LastResponse().startsWith(QStringLiteral("Unable to connect using SFTP protocol.")));
                EXPECT_TRUE(storage.LastResponse().contains(c.KeyProblem)) << storage.LastResponse().toStdString();
                EXPECT_TRUE(FOwner.Display.last().contains(c.KeyProblem));
            }
            // A key that failed to load does not change the way of logging in: the storage stays
            // with the key and fails, instead of falling back to a password.
            EXPECT_EQ(storage.Authentication(), c.Authentication);
            EXPECT_EQ(storage.Connect(), c.Connects) << storage.LastResponse().toStdString();
            if (!c.Connects) {
                EXPECT_TRUE(storage.LastResponse().contains(c.LoginFailure)) << storage.LastResponse().toStdString();
                EXPECT_TRUE(FOwner.Display.last().startsWith(QStringLiteral("!! ")));
            }
        }
    }
}

TEST_F(SftpStorage, LoadPrivateKeyTellsWhatIsWrong)
{
    // LoadPrivateKey works with the pass phrase held in KeyPassword, so that has to be set before
    // the call.
    FStorage->KeyPassword = QStringLiteral("wrong");
    try {
        FStorage->LoadPrivateKey(FServer.PassPhraseKeyPath());
        ADD_FAILURE() << "a wrong pass phrase must raise";
    } catch (const Exception &error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String("Wrong pass phrase"))) << error.what();
    }
    FStorage->KeyPassword = SshdServer::PassPhrase();
    // The failed attempt does no lasting harm: with the right pass phrase the same storage loads
    // the same file and then names it in PrivateKey().
    EXPECT_TRUE(FStorage->LoadPrivateKey(FServer.PassPhraseKeyPath()));
    EXPECT_EQ(FStorage->PrivateKey(), FServer.PassPhraseKeyPath());
}

// Links carry their targets, with a "/" where the target is a folder: the parser makes such a
// link a folder, and a link with no target leads nowhere; a link to a file has its size. Before, every link ended in a bare
// arrow and a folder download fetched the folder's own path for each.
TEST_F(SftpStorage, ListsTheFolderAsUnixLines)
{
    // The content is five bytes long, the size the link to this file has to show at the end.
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("a.txt"), "hello"));
    ASSERT_TRUE(FServer.Folder().MakeFolder(QStringLiteral("sub")));
    // The first argument is stored as the link's text. The targets are relative, and "nothing"
    // does not exist, which gives the dangling link.
    ASSERT_TRUE(QFile::link(QStringLiteral("sub"), FServer.Folder().FilePath(QStringLiteral("link"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("a.txt"), FServer.Folder().FilePath(QStringLiteral("flink"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("nothing"), FServer.Folder().FilePath(QStringLiteral("gone"))));
    Connect(*FStorage);
    ASSERT_TRUE(FStorage->RequestDirectoryContent()) << FStorage->LastResponse().toStdString();
    EXPECT_EQ(FOwner.Display.last(), QStringLiteral("< Received directory listing"));
    std::unique_ptr<TCustomRemoteFileListItem> root(FStorage->CreateRootFileListItem());
    FStorage->LoadRequestedDirectoryContent(root.get());
    QStringList names;
    // Takes the last word of a line. Empty parts are skipped because a line may be padded with
    // several blanks. For a link this word is the target, so the links are read separately below.
    for (const QString &line : FStorage->ListResult())
        names << line.section(u' ', -1, -1, QString::SectionSkipEmpty);
    EXPECT_TRUE(names.contains(QStringLiteral("a.txt"))) << FStorage->ListResult().join(u'\n').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("sub")));
    QStringList links;
    for (const QString &line : FStorage->ListResult()) {
        // Eight columns precede the name, so the text from the ninth on is "name -> target". Here
        // blanks are not skipped, so a second blank between two columns would shift the result.
        if (line.startsWith(u'l'))
            links << line.section(u' ', 8);
    }
    // The server gives the entries in no fixed order.
    links.sort();
    // The dangling link ends in "-> " with nothing behind it, and the folder's target carries the
    // "/" by which the parser knows it.
    EXPECT_EQ(links, (QStringList{QStringLiteral("flink -> a.txt"), QStringLiteral("gone -> "),
                                  QStringLiteral("link -> sub/")}));
    const struct
    {
        const char *Name;
        TIdDirItemType Type;
        const char *Target;
    } entries[] = {{"link", ditSymbolicLinkDir, "sub"}, {"flink", ditSymbolicLink, "a.txt"}, {"gone", ditSymbolicLink, ""}};
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.Name);
        const int index = root->SubItems()->IndexOf(QString::fromUtf8(entry.Name));
        ASSERT_GE(index, 0);
        EXPECT_EQ(root->SubItems()->Items(index)->ItemType(), entry.Type);
        // LinkPath is "sub" without the "/": the parser uses the slash for the type and then drops
        // it.
        EXPECT_EQ(root->SubItems()->Items(index)->LinkPath(), QString::fromUtf8(entry.Target));
    }
    EXPECT_EQ(root->SubItems()->Items(root->SubItems()->IndexOf(QStringLiteral("flink")))->Size(), 5)
        << "a link to a file has the file's size";

    // Unlike LinkPath, this gives the target as a full path.
    EXPECT_EQ(FStorage->GetLinkTarget(FServer.Root(), QStringLiteral("link")), Remote(QStringLiteral("sub")));
    FStorage->SetHostDirName(FServer.Root() + QStringLiteral("/missing"));
    EXPECT_FALSE(FStorage->RequestDirectoryContent());
    EXPECT_NE(FStorage->SFTPResult(), 0);
    EXPECT_TRUE(FOwner.Display.last().startsWith(QStringLiteral("!! Cannot list"))) << FOwner.Display.last().toStdString();
}

// Names whose bytes are not UTF-8, or that hold a line break, are listed (one character a byte,
// the line break as its symbol) and reached by the bytes the server sent: a download, a folder
// gone into and a rename. Before, each failed with "No such file".
TEST_F(SftpStorage, NamesThatAreNotUtf8OrHoldALineBreakKeepTheirBytes)
{
    const QByteArray root = QFile::encodeName(FServer.Root()) + '/';
    // Bytes is the name on the disk and also the file's content, so a download proves that the
    // right file was reached. A byte that is not UTF-8 is shown as one character, 0xE9 as é; a
    // line feed becomes U+240A and a carriage return U+240D.
    const struct
    {
        QByteArray Bytes;
        QString Text;
    } names[] = {{"caf\xe9.txt", QStringLiteral("café.txt")},
                 {"two\nlines.txt", QStringLiteral("two\u240Alines.txt")},
                 {"cr\rhere", QStringLiteral("cr\u240Dhere")}};
    for (const auto &name : names) {
        // The system call takes the name's bytes as they are, where QFile would encode a QString.
        // O_EXCL makes the test fail if the name is there already.
        const int fd = ::open((root + name.Bytes).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, name.Bytes.constData(), name.Bytes.size()), name.Bytes.size());
        ::close(fd);
    }
    // The literal is split before the e because a hexadecimal escape would take the e as a further
    // digit.
    ASSERT_EQ(::mkdir((root + "Gr\xfc\xdf" "e").constData(), 0755), 0);
    // With mode 0755 the owner alone may add entries, so the folder is given to the test account
    // for the rename at the end.
    ASSERT_EQ(::chown((root + "Gr\xfc\xdf" "e").constData(), TestAccount::Get().Uid(), TestAccount::Get().Gid()), 0);
    // The target's bytes are not UTF-8 either, so LinkPath has to be converted like a name.
    ASSERT_EQ(::symlink("../caf\xe9.txt", (root + "Gr\xfc\xdf" "e/in").constData()), 0);
    Connect(*FStorage);
    ASSERT_TRUE(FStorage->RequestDirectoryContent()) << FStorage->LastResponse().toStdString();
    std::unique_ptr<TCustomRemoteFileListItem> listing(FStorage->CreateRootFileListItem());
    FStorage->LoadRequestedDirectoryContent(listing.get());
    for (const auto &name : names) {
        SCOPED_TRACE(name.Bytes.toStdString());
        EXPECT_GE(listing->SubItems()->IndexOf(name.Text), 0) << FStorage->ListResult().join(u'\n').toStdString();
        // The text from the listing goes back in as the path, and the storage has to turn it into
        // the bytes the server knows.
        EXPECT_TRUE(FStorage->DownloadFile(Remote(name.Text), Local(QStringLiteral("got"))))
            << FStorage->LastResponse().toStdString();
        QFile got(Local(QStringLiteral("got")));
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        EXPECT_EQ(got.readAll(), name.Bytes);
    }
    EXPECT_GE(listing->SubItems()->IndexOf(QStringLiteral("Grüße")), 0);
    ASSERT_TRUE(FStorage->GotoDirectory(Remote(QStringLiteral("Grüße"))));
    EXPECT_EQ(FStorage->HostDirName(), Remote(QStringLiteral("Grüße")));
    ASSERT_TRUE(FStorage->RequestDirectoryContent()) << FStorage->LastResponse().toStdString();
    std::unique_ptr<TCustomRemoteFileListItem> inner(FStorage->CreateRootFileListItem());
    FStorage->LoadRequestedDirectoryContent(inner.get());
    const int link = inner->SubItems()->IndexOf(QStringLiteral("in"));
    ASSERT_GE(link, 0) << FStorage->ListResult().join(u'\n').toStdString();
    EXPECT_EQ(inner->SubItems()->Items(link)->LinkPath(), QStringLiteral("../café.txt"));
    // Both paths need their bytes back: the source for its line feed, the destination for its
    // folder. The last part, "moved", is new to the server.
    EXPECT_TRUE(FStorage->RenameFile(Remote(QStringLiteral("two\u240Alines.txt")), Remote(QStringLiteral("Grüße/moved"))))
        << FStorage->LastResponse().toStdString();
    // Looks on the disk under the raw bytes. A folder made anew under a UTF-8 name would not
    // satisfy this.
    EXPECT_EQ(::access((root + "Gr\xfc\xdf" "e/moved").constData(), F_OK), 0);
}

// A listing stays in the storage: whatever file LocalFileName names (a caller's file left there by
// an earlier transfer) keeps its bytes, and no file of that name is made.
TEST_F(SftpStorage, ListingNeverWritesTheLocalFileName)
{
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("a.txt"), "hello"));
    Connect(*FStorage);
    ASSERT_TRUE(WriteLocal(Local(QStringLiteral("mine.txt")), "the user's own bytes"));
    const struct
    {
        const char *Name;
        QString LocalFileName;
    } cases[] = {
        {"an existing file", Local(QStringLiteral("mine.txt"))},
        {"a file not there", Local(QStringLiteral("new.txt"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Set just before the listing, as a transfer would leave it. The listing must neither use
        // the name nor change it, which the check of LocalFileName confirms.
        FStorage->SetLocalFileName(c.LocalFileName);
        FStorage->SetHostDirName(FServer.Root());
        ASSERT_TRUE(FStorage->RequestDirectoryContent()) << FStorage->LastResponse().toStdString();
        std::unique_ptr<TCustomRemoteFileListItem> root(FStorage->CreateRootFileListItem());
        FStorage->LoadRequestedDirectoryContent(root.get());
        EXPECT_TRUE(FStorage->ListResult().join(u'\n').contains(QLatin1String(" a.txt")));
        EXPECT_EQ(FStorage->LocalFileName(), c.LocalFileName);
    }
    QFile mine(Local(QStringLiteral("mine.txt")));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("the user's own bytes"));
    EXPECT_FALSE(QFile::exists(Local(QStringLiteral("new.txt"))));
}

TEST_F(SftpStorage, TransfersWithResume)
{
    // 3145851 bytes: the odd 123 at the end keep the size off a round block length, so the last
    // piece is a short one.
    const QByteArray content = RandomBytes(3 * 1024 * 1024 + 123);
    const struct
    {
        const char *Name;
        bool Download;
        qint64 AlreadyThere; // bytes at the target before the transfer; -1: no file
        bool Resume;
    } cases[] = {
        {"download", true, -1, false},
        {"download over a longer file", true, 5 * 1024 * 1024, false},
        {"download resumed", true, 1024 * 1024 + 7, true},
        {"upload", false, -1, false},
        {"upload resumed", false, 2 * 1024 * 1024 + 1, true},
    };
    ASSERT_TRUE(WriteLocal(Local(QStringLiteral("source.bin")), content));
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("source.bin"), content));
    const QByteArray expected = Sha256(Local(QStringLiteral("source.bin")));
    Connect(*FStorage);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString target = c.Download ? Local(QStringLiteral("target.bin")) : Remote(QStringLiteral("target.bin"));
        QFile::remove(target);
        if (c.AlreadyThere >= 0) {
            // A start for a resume has to be the true beginning of the content. The longer file
            // comes from the same seed, so what the hash would reveal is mainly a tail left
            // standing behind the new end.
            const QByteArray start = c.AlreadyThere <= content.size() ? content.left(c.AlreadyThere) : RandomBytes(c.AlreadyThere);
            ASSERT_TRUE(c.Download ? WriteLocal(target, start) : FServer.Folder().WriteFile(QStringLiteral("target.bin"), start));
        }
        // Progress is recorded by the owner across transfers, so it is emptied to leave this
        // case's positions alone.
        FOwner.Progress.clear();
        const TFileTransferRequest request{
            .RemoteFile = c.Download ? QStringLiteral("source.bin") : QStringLiteral("target.bin"),
            .LocalFile = c.Download ? target : Local(QStringLiteral("source.bin")), .Resume = c.Resume};
        const bool done = (c.Download ? FStorage->Download(request) : FStorage->Upload(request)).Ok;
        ASSERT_TRUE(done) << FStorage->LastResponse().toStdString();
        EXPECT_EQ(Sha256(target), expected);
        ASSERT_FALSE(FOwner.Progress.isEmpty());
        // Positions count from the beginning of the file, not from the resume point, so the last
        // one is the full size in each case.
        EXPECT_EQ(FOwner.Progress.last(), content.size());
        if (c.Resume) {
            // For the resumed download the first report must lie above 1048583; a transfer from
            // the start would normally report a smaller position first.
            EXPECT_GT(FOwner.Progress.first(), c.AlreadyThere) << "resumed behind what was there";
        }
        // The message names the local file in both directions: target.bin for a download,
        // source.bin for an upload.
        EXPECT_EQ(FOwner.Display.last(), c.Download ? QStringLiteral("< Succesfully saved target.bin")
                                                     : QStringLiteral("< Succesfully saved source.bin"));
    }
    // The public calls the worker threads use.
    ASSERT_TRUE(FStorage->DownloadFile(Remote(QStringLiteral("source.bin")), Local(QStringLiteral("again.bin"))));
    EXPECT_EQ(Sha256(Local(QStringLiteral("again.bin"))), expected);
    ASSERT_TRUE(FStorage->UploadFile(Local(QStringLiteral("again.bin")), Remote(QStringLiteral("again.bin"))));
    EXPECT_EQ(Sha256(Remote(QStringLiteral("again.bin"))), expected);
    // A missing remote file leaves the local one alone.
    ASSERT_TRUE(WriteLocal(Local(QStringLiteral("keep.bin")), "keep"));
    // The remote file is missing, so the transfer has to fail before it touches the local one.
    EXPECT_FALSE(FStorage->DownloadFile(QStringLiteral("missing.bin"), Local(QStringLiteral("keep.bin"))));
    EXPECT_EQ(FStorage->SFTPResult(), 2); // no such file
    QFile keep(Local(QStringLiteral("keep.bin")));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "keep");
}

// A download that fails on the way leaves the file that was there as it was, with its bytes in
// the part file beside it; a download with resume goes on from the part file. A replaced target
// keeps its mode, a new one gets the mode of a plain create.
TEST_F(SftpStorage, FailedDownloadKeepsTheTargetAndResumesFromThePartFile)
{
    // Sparse, large enough that the transfer still runs when the fault comes.
    constexpr qint64 size = 64LL << 20;
    const QString remote = Remote(QStringLiteral("big.bin"));
    const QString target = Local(QStringLiteral("big.bin"));
    const QString part = target + QStringLiteral(".part");
    const QByteArray old = RandomBytes(5000);
    // The file comes back as it was, its time included: the part file is still its start.
    QDateTime written;
    // Growing the file again fills the cut half with zeros, which is what the sparse file held,
    // but it also changes the time. The time is put back because a part file is matched by size
    // and time, and a mismatch would start the download anew.
    const auto restore = [&] {
        QFile file(remote);
        ASSERT_TRUE(file.resize(size));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(written, QFileDevice::FileModificationTime));
    };
    const struct
    {
        const char *Name;
        std::function<void()> Fault;
        std::function<void()> Mend;
    } cases[] = {
        {"the server's file cut short", [&] { QFile(remote).resize(size / 2); }, restore},
        {"the server killed", [&] { FServer.Stop(); },
         [&] {
             // After the restart a new storage is made: it takes the port the server has now and
             // carries none of the old session's handlers.
             ASSERT_TRUE(FServer.Start()) << FServer.Diagnostics();
             FStorage = NewStorage();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(part);
        // The file is created empty by the fixture and then stretched, which needs no 64 MiB of
        // real data.
        ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("big.bin"), {}));
        ASSERT_TRUE(QFile(remote).resize(size));
        // Noted before the fault, for restore to set again.
        written = QFileInfo(remote).lastModified();
        ASSERT_TRUE(WriteLocal(target, old));
        // 0640 differs from what a plain create usually gives, so a target made anew in place of
        // the old one would be noticed at the end.
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        Connect(*FStorage);
        bool faulted = false;
        FStorage->SetOnProgress([&](QObject *, qint64 APosition, bool &) {
            // The fault strikes once, from inside the running transfer and after the first bytes
            // have arrived, so there is something for the part file to keep. Without the flag each
            // later report would repeat it.
            if (!faulted && APosition > 0) {
                faulted = true;
                c.Fault();
            }
        });
        EXPECT_FALSE(FStorage->DownloadFile(remote, target));
        ASSERT_TRUE(faulted);
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), old) << "the old file stays until the new one is whole";
        EXPECT_GT(QFileInfo(part).size(), 0) << "the bytes that came stay for a resume";

        c.Mend();
        Connect(*FStorage);
        QList<qint64> positions;
        FStorage->SetOnProgress([&](QObject *, qint64 APosition, bool &) { positions << APosition; });
        // Read before the download, which removes the part file when it succeeds.
        const qint64 there = QFileInfo(part).size();
        ASSERT_TRUE(FStorage->Download({.RemoteFile = remote, .LocalFile = target, .Resume = true}).Ok)
            << FStorage->LastResponse().toStdString();
        ASSERT_FALSE(positions.isEmpty());
        // The first position must lie beyond what the part file held, else its bytes were fetched
        // again.
        EXPECT_GT(positions.first(), there) << "resumed behind the part file";
        EXPECT_EQ(Sha256(target), Sha256(remote));
        EXPECT_FALSE(QFile::exists(part));
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // The handler refers to positions, which ends with this round of the loop.
        FStorage->SetOnProgress(nullptr);
    }
    // umask can be read only by setting it, so 0 is set for a moment and the old value put back at
    // once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("small.bin"), "small"));
    ASSERT_TRUE(FStorage->DownloadFile(Remote(QStringLiteral("small.bin")), Local(QStringLiteral("new.bin"))));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(Local(QStringLiteral("new.bin"))).constData(), &st), 0);
    // A mask of 022, for example, gives 0644 for the new file.
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

// A part file goes on only as the start of the file it was kept for (its size and time as the
// listing gave them): a stray part file, one of another version of the file and one as long as
// the file start anew, and none of their bytes reach the target.
TEST_F(SftpStorage, APartFileGoesOnOnlyAsTheStartOfItsFile)
{
    const QByteArray content = RandomBytes(71680);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("data.bin"), content));
    // The time is passed both to the part file and to the request, so the two can be compared. A
    // TDateTime counts days, so "listed - 1" in the table is the same time one day earlier.
    const TDateTime listed = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 0, 999);
    // Where the file system keeps no extended attributes (a ramfs), what the part file belongs to
    // lies in the small file beside it, which goes with the part file.
    const QTemporaryDir plainDir;
    const TNoAttributesFolder plain(plainDir.path());
    ASSERT_TRUE(plain.Ready());
    // The first case has the content's true first 40960 bytes. The others are filled with one
    // letter, so a byte taken over from them would change the hash. The last one matches in size
    // and time, yet has no bytes left to fetch and so cannot be continued.
    const struct
    {
        const char *Name;
        QByteArray Part;
        TPartSource PartOf;
        bool Resumes;
    } cases[] = {
        {"its own file", content.left(40960), {71680, listed}, true},
        {"a stray part file", QByteArray(40960, 's'), {}, false},
        {"another version", QByteArray(40960, 'v'), {71680, listed - 1}, false},
        {"as long as the file", QByteArray(71680, 'l'), {71680, listed}, false},
    };
    Connect(*FStorage);
    // The cases run in a folder with extended attributes and in one without, as the part file's
    // origin is kept in a different place in each.
    for (const QString &folder : {Local(QString()), plainDir.path()}) {
        const bool attributes = folder != plainDir.path();
        SCOPED_TRACE(attributes ? "with attributes" : "without attributes");
        const QString target = QDir(folder).filePath(QStringLiteral("data.bin"));
        const QString beside = TPartFile::NameFor(target) + QStringLiteral(".id");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Name);
            // The old target is three bytes that are no start of the content, so a resume has to
            // come from the part file.
            ASSERT_TRUE(WriteLocal(target, "old"));
            ASSERT_TRUE(WritePartFile(target, c.Part, c.PartOf));
            // The file beside it exists only where attributes are missing and the part has a known
            // origin; the stray part has size 0 in PartOf and gets none.
            EXPECT_EQ(QFile::exists(beside), !attributes && c.PartOf.Size > 0);
            QList<qint64> positions;
            FStorage->SetOnProgress([&](QObject *, qint64 APosition, bool &) { positions << APosition; });
            // ExpectedSize and RemoteModified are what the part file's origin is compared with, so
            // a caller has to pass them from the listing for a resume like this.
            ASSERT_TRUE(FStorage
                            ->Download({.RemoteFile = Remote(QStringLiteral("data.bin")), .LocalFile = target,
                                        .Resume = true, .ExpectedSize = 71680, .RemoteModified = listed})
                            .Ok)
                << FStorage->LastResponse().toStdString();
            EXPECT_EQ(Sha256(target), QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
            if (c.Resumes) {
                ASSERT_FALSE(positions.isEmpty());
                EXPECT_GT(positions.first(), 40960) << "resumed behind the part file";
            }
            // Used or refused, the part file and the record of its origin are gone after a
            // download that succeeded.
            EXPECT_FALSE(QFile::exists(TPartFile::NameFor(target)));
            EXPECT_FALSE(QFile::exists(beside));
            FStorage->SetOnProgress(nullptr);
        }
    }
}

// In a folder others may write to, a link or another account's file at the part file's name is
// left as it is, a matching identity too: the download goes whole into a new file and says so once.
TEST_F(SftpStorage, APartFileThatIsNotTheUsersOwnIsLeftAlone)
{
    const TestAccount &other = TestAccount::Get();
    ASSERT_TRUE(other.IsReady()) << other.Error().toStdString();
    const QByteArray content = RandomBytes(71680);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("c3.bin"), content));
    const TDateTime listed = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0);
    Connect(*FStorage);
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "another account's file");
        const QTemporaryDir shared;
        // Qt's permission flags use one hexadecimal digit for each class, so 0x7777 opens the
        // folder to everybody, like mode 0777.
        ASSERT_TRUE(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        const QString target = QDir(shared.path()).filePath(QStringLiteral("c3.bin"));
        const QString part = TPartFile::NameFor(target);
        const QString elsewhere = QDir(shared.path()).filePath(QStringLiteral("elsewhere"));
        if (link) {
            // The link leads to a file of this user's, which a download that followed it would
            // overwrite or extend.
            ASSERT_TRUE(WriteLocal(elsewhere, "secret"));
            ASSERT_TRUE(QFile::link(elsewhere, part));
        } else {
            // Content, size and time all fit, so the owner of the file is the one reason left to
            // refuse it. It is written first and given away afterwards, while it can still be
            // written as the user's own.
            ASSERT_TRUE(WritePartFile(target, content.left(40960), {71680, listed}));
            ASSERT_TRUE(other.GiveTo(part));
            // Everybody may read and write it, so a refusal cannot come from a lack of access.
            ASSERT_TRUE(QFile::setPermissions(part, QFileDevice::Permissions(0x6666)));
        }
        FOwner.Display.clear();
        EXPECT_TRUE(FStorage
                        ->Download({.RemoteFile = Remote(QStringLiteral("c3.bin")), .LocalFile = target,
                                    .Resume = true, .ExpectedSize = 71680, .RemoteModified = listed})
                        .Ok)
            << FStorage->LastResponse().toStdString();
        EXPECT_EQ(Sha256(target), QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        if (link) {
            EXPECT_TRUE(QFileInfo(part).isSymLink());
            EXPECT_EQ(Sha256(elsewhere), QCryptographicHash::hash("secret", QCryptographicHash::Sha256).toHex());
        } else {
            // Neither taken over nor continued: the owner and the 40960 bytes are as they were.
            EXPECT_EQ(QFileInfo(part).ownerId(), other.Uid());
            EXPECT_EQ(QFileInfo(part).size(), 40960);
        }
        // The notice appears once in the log, not once for each attempt or block.
        EXPECT_EQ(FOwner.Display.filter(QStringLiteral("is not a plain file of this user's own")).size(), 1)
            << FOwner.Display.join(u'\n').toStdString();
        // The pattern needs a dot behind "c3.bin", so it passes over the target and finds the
        // planted part file. A second match would be a leftover of the download.
        EXPECT_EQ(QDir(shared.path()).entryList({QStringLiteral("c3.bin.*")}, QDir::Files | QDir::System).size(), 1)
            << "nothing of the download's is left";
    }
}

// A download into a full disk (a real one: a small tmpfs) fails with the system's own words for
// it, and leaves the file that was there as it was.
TEST_F(SftpStorage, FullDiskSaysSo)
{
    // 3 MiB, more than the small folder can hold.
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("big.bin"), RandomBytes(3 << 20)));
    const QTemporaryDir local;
    // Declared after the temporary folder it lies on, so it is destroyed before that folder is
    // removed.
    const TSmallFolder disk(local.path(), 1);
    ASSERT_TRUE(disk.Mounted());
    const QString target = local.filePath(QStringLiteral("big.bin"));
    // Written after the mount: a file put there earlier would be hidden beneath it.
    ASSERT_TRUE(WriteLocal(target, "old"));
    Connect(*FStorage);
    EXPECT_FALSE(FStorage->Download({.RemoteFile = Remote(QStringLiteral("big.bin")), .LocalFile = target}).Ok);
    EXPECT_TRUE(FStorage->LastResponse().contains(QStringLiteral("No space left on device")))
        << FStorage->LastResponse().toStdString();
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

TEST_F(SftpStorage, AbortInTheMiddleLeavesTheStorageUsable)
{
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("big.bin"), RandomBytes(32 * 1024 * 1024)));
    // Large enough that the transfer is still under way when the first progress report asks for
    // the abort.
    ASSERT_TRUE(WriteLocal(Local(QStringLiteral("big.bin")), RandomBytes(32 * 1024 * 1024)));
    Connect(*FStorage);
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        int reports = 0;
        bool busyRefused = false;
        // The first report also tries a Size request. It has to be refused with its own message,
        // as its answer would mix with those of the running transfer. The abort is asked for in
        // that report too, after the attempt.
        FStorage->SetOnProgress([&](QObject *, qint64, bool &AAbort) {
            // A handler cannot start a second request while this one runs.
            if (++reports == 1)
                busyRefused = !FStorage->Size() && FStorage->LastResponse().contains(QLatin1String("still running"));
            AAbort = true;
        });
        const bool done = download ? FStorage->DownloadFile(QStringLiteral("big.bin"), Local(QStringLiteral("part.bin")))
                                   : FStorage->UploadFile(Local(QStringLiteral("big.bin")), QStringLiteral("part.bin"));
        EXPECT_FALSE(done);
        EXPECT_TRUE(busyRefused);
        EXPECT_NE(FStorage->SFTPResult(), 0);
        // The final text is the abort's: the refused Size request wrote to LastResponse as well
        // and must not be what remains.
        EXPECT_EQ(FStorage->LastResponse(), QStringLiteral("Transfer aborted"));
        // The handler refers to variables of this round and would abort the later transfers as
        // well.
        FStorage->SetOnProgress(nullptr);
        EXPECT_TRUE(FStorage->Connected());
        FStorage->SetHostFileName(QStringLiteral("big.bin"));
        // An abort ends the transfer, not the session. A Size request on the same connection shows
        // that no late answer of the transfer is taken for its own.
        ASSERT_TRUE(FStorage->Size()) << FStorage->LastResponse().toStdString();
        EXPECT_EQ(FStorage->SizeResult(), 32 * 1024 * 1024);
    }
    ASSERT_TRUE(FStorage->DownloadFile(QStringLiteral("big.bin"), Local(QStringLiteral("whole.bin"))));
    EXPECT_EQ(Sha256(Local(QStringLiteral("whole.bin"))), Sha256(Remote(QStringLiteral("big.bin"))));
}

TEST_F(SftpStorage, FileOperations)
{
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("a.txt"), "hello"));
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("gone.txt"), "bye"));
    Connect(*FStorage);
    // The rows run in order and build on each other: the folder has to be made before it is made
    // again and then removed. An empty Exists or Missing skips that check.
    const struct
    {
        const char *Name;
        std::function<bool(TSFTPFileStorage &)> Run;
        QString Exists;
        QString Missing;
        QString Display;
    } cases[] = {
        {"delete", [](TSFTPFileStorage &s) { return s.DeleteFile(QStringLiteral("gone.txt")); }, {}, QStringLiteral("gone.txt"),
         QStringLiteral("< Successfully deleted gone.txt")},
        {"rename", [](TSFTPFileStorage &s) { return s.RenameFile(QStringLiteral("a.txt"), QStringLiteral("b.txt")); },
         QStringLiteral("b.txt"), QStringLiteral("a.txt"), QStringLiteral("< Successfully renamed b.txt")},
        {"make a folder", [this](TSFTPFileStorage &s) { return s.MakeDirectory(Remote(QStringLiteral("made"))); },
         QStringLiteral("made"), {}, QStringLiteral("< Successfully created ") + Remote(QStringLiteral("made"))},
        {"make it again", [this](TSFTPFileStorage &s) { return s.MakeDirectory(Remote(QStringLiteral("made"))); },
         QStringLiteral("made"), {}, QStringLiteral("!! Cannot create ") + Remote(QStringLiteral("made")) + QStringLiteral(": File already exists")},
        {"remove it", [this](TSFTPFileStorage &s) { return s.RemoveDirectory(Remote(QStringLiteral("made"))); }, {},
         QStringLiteral("made"), QStringLiteral("< Successfully removed ") + Remote(QStringLiteral("made"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts the storage back into the root before each row, as the names in the delete and
        // rename rows are relative to it.
        FStorage->SetHostDirName(FServer.Root());
        FStorage->Cwd();
        // Making a folder that exists answers true as well, although the log shows the server's
        // refusal with "!!". A caller that must know whether the folder is new cannot tell from
        // the result.
        ASSERT_TRUE(c.Run(*FStorage)) << FStorage->LastResponse().toStdString();
        if (!c.Exists.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(Remote(c.Exists)));
        }
        if (!c.Missing.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(Remote(c.Missing)));
        }
        EXPECT_EQ(FOwner.Display.last(), c.Display);
    }
    // A failure after a success answers False.
    EXPECT_FALSE(FStorage->DeleteFile(QStringLiteral("gone.txt")));
    // 2 is SFTP's status for a missing file; StatusCode gives the same number.
    EXPECT_EQ(FStorage->SFTPResult(), 2);
    EXPECT_EQ(FStorage->StatusCode(), 2);
    EXPECT_TRUE(FStorage->LastResponse().contains(QLatin1String("No such file")));
}

TEST_F(SftpStorage, ChmodAndAttributes)
{
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("a.txt"), "hello"));
    QFile big(FServer.Folder().FilePath(QStringLiteral("big.bin")));
    // Stretched without writing data, so the 5 GiB take up next to no space.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(FiveGiB)); // sparse
    big.close();
    Connect(*FStorage);
    FStorage->SetHostFileName(QStringLiteral("big.bin"));
    ASSERT_TRUE(FStorage->Size()) << FStorage->LastResponse().toStdString();
    EXPECT_EQ(FStorage->SizeResult(), FiveGiB);
    ASSERT_TRUE(FStorage->MDTM());
    // 5 GiB is 1 * 2^32 + 2^30, hence 1 in the high half and 2^30 in the low one.
    EXPECT_EQ(FStorage->Attributes().SizeHi, 1u);
    EXPECT_EQ(FStorage->Attributes().SizeLo, 1u << 30);
    // The difference is in days, so 1/24 allows one hour. The file was made just now; a time wrong
    // by several hours, as from a mixed-up time zone, would fail.
    EXPECT_NEAR(FStorage->RemFileDT(), Now(), 1.0 / 24);

    const struct
    {
        QString Permissions;
        uint Mode;
    } cases[] = {{QStringLiteral("640"), 0640}, {QStringLiteral("755"), 0755}, {QStringLiteral("600"), 0600},
                 // A short mode is read right-aligned, as SITE CHMOD reads it.
                 {QStringLiteral("75"), 0075}, {QStringLiteral("4"), 04}};
    FStorage->SetHostFileName(QStringLiteral("a.txt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Permissions.toStdString());
        TRemoteAttributes attributes;
        attributes.Permissions = c.Permissions;
        ASSERT_TRUE(FStorage->chmod(attributes)) << FStorage->LastResponse().toStdString();
        struct stat info{};
        // Reads the mode from the disk, so the check does not rest on what the storage reports.
        ASSERT_EQ(::stat(QFile::encodeName(Remote(QStringLiteral("a.txt"))).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.Mode);
        EXPECT_EQ(FOwner.Display.last(), QStringLiteral("< Successfully chmod a.txt"));
        // The attributes are filled after the change as well and show the file's owner.
        EXPECT_EQ(FStorage->Attributes().uId, TestAccount::Get().Uid());
    }
    TRemoteAttributes invalid;
    // Refused before any request: the mode of a.txt stays.
    for (const char *text : {"7a5", "789", "", "6440", " 64"}) {
        invalid.Permissions = QString::fromLatin1(text);
        EXPECT_FALSE(FStorage->chmod(invalid)) << text;
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(Remote(QStringLiteral("a.txt"))).constData(), &info), 0);
        // 04 is left from the last row of the table above, "4". A row added behind it changes the
        // value expected here.
        EXPECT_EQ(info.st_mode & 07777, 04u) << text;
    }
    FStorage->SetHostFileName(QStringLiteral("missing.txt"));
    // The mode is valid this time, so the failure comes from the missing file.
    invalid.Permissions = QStringLiteral("644");
    EXPECT_FALSE(FStorage->chmod(invalid));
    EXPECT_FALSE(FStorage->Size());
}

TEST_F(SftpStorage, SilentServerEndsAtTheTimeOut)
{
    // The system completes the TCP connection for a listening socket, but nobody sends the SSH
    // greeting. The connect therefore succeeds and the wait for the first answer has to run out.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    g_TimeOut = 1;
    TSFTPFileStorage storage(&FOwner, TRemoteConnectionProtocol::rcpSFTP);
    storage.SetHostName(SshdServer::Host());
    storage.SetPort(QString::number(silent.serverPort()));
    storage.SetUsername(FServer.User());
    storage.SetPassword(FServer.Password());
    EXPECT_FALSE(storage.Connect());
    EXPECT_FALSE(storage.Connected());
    EXPECT_NE(storage.SFTPResult(), 0);
    EXPECT_FALSE(storage.LastResponse().isEmpty());
    // The owner hears of the failure once, with 6 in place of the 0 of a successful connect.
    EXPECT_EQ(FOwner.Connected, QList<int>{6});
}

TEST_F(SftpStorage, ServerSilentInTheMiddleOfATransferEndsAtTheTimeOut)
{
    const qint64 size = 8 * 1024 * 1024;
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("big.bin"), RandomBytes(size)));
    // One time-out serves the login and the transfer: it must leave room for a login on a
    // loaded machine.
    g_TimeOut = 6;
    // The relay stands between the storage and sshd, so the stream can be halted while the server
    // itself stays healthy. The storage has to be pointed at the relay's port for that.
    TStallingRelay relay(FServer.Port());
    FStorage = NewStorage();
    FStorage->SetPort(QString::number(relay.Port()));
    Connect(*FStorage);
    qint64 received = 0;
    FStorage->SetOnProgress([&](QObject *, qint64 position, bool &) { received = position; });
    // The server falls silent a little way into the file.
    relay.StallAfter(512 * 1024);
    EXPECT_FALSE(FStorage->DownloadFile(QStringLiteral("big.bin"), Local(QStringLiteral("big.bin"))));
    EXPECT_GT(received, 0);
    EXPECT_LT(received, size);
    EXPECT_TRUE(FStorage->LastResponse().contains(QLatin1String("did not answer"))) << FStorage->LastResponse().toStdString();
    EXPECT_NE(FStorage->SFTPResult(), 0);
    // Unlike an abort by the user, the time-out ends the session: the storage is no longer
    // connected, and the owner is told so once, with 421.
    EXPECT_FALSE(FStorage->Connected());
    EXPECT_EQ(FOwner.Closed, QList<int>{421});
}

TEST_F(SftpStorage, ProxySettingsAreKeptButNotBypassed)
{
    using C = TOFtpConnectionType;
    // Kinds read back as they were written, except ftpWebStandard, which becomes ftpProxy.
    const struct
    {
        C Written;
        C Read;
    } cases[] = {{C::ftpDirect, C::ftpDirect}, {C::ftpWebStandard, C::ftpProxy}, {C::ftpProxy, C::ftpProxy},
                 {C::ftpSocks4, C::ftpSocks4}, {C::ftpSocks4A, C::ftpSocks4A}, {C::ftpSocks5, C::ftpSocks5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Written));
        FStorage->SetConnectionType(c.Written);
        EXPECT_EQ(FStorage->ConnectionType(), c.Read);
    }
    FStorage->SetProxyServer(QStringLiteral("proxy.example"));
    // A port that is no number reads back as "1" instead of raising.
    FStorage->SetProxyPort(QStringLiteral("x"));
    EXPECT_EQ(FStorage->ProxyServer(), QStringLiteral("proxy.example"));
    EXPECT_EQ(FStorage->ProxyPort(), QStringLiteral("1"));
    // A proxy kind without a proxy server fails the connect instead of going around it.
    FStorage->SetProxyServer(QString());
    // The kind is still ftpSocks5 from the last row of the loop, so a proxy is demanded although
    // none is named.
    EXPECT_FALSE(FStorage->Connect());
    EXPECT_TRUE(FStorage->LastResponse().contains(QLatin1String("No proxy server is set")))
        << FStorage->LastResponse().toStdString();
    // No host key was seen, so the storage did not reach the server directly.
    EXPECT_TRUE(FOffered.isEmpty());
}

// dante (SOCKS 4 and 5, with and without a password) and tinyproxy (HTTP CONNECT, with and
// without Basic authentication) in front of sshd: connect, list and download, or a clear error.
TEST_F(SftpStorage, ConnectsThroughProxies)
{
    using C = TOFtpConnectionType;
    enum class TProxy { Dante, DanteWithPassword, Tinyproxy, TinyproxyWithPassword };
    // Password is what the storage sends; the password a proxy expects is fixed when it is started
    // below. The two differ in the "wrong password" rows, and there the proxy's own refusal has to
    // show in the message.
    const struct
    {
        const char *Name;
        TProxy Proxy;
        C Kind;
        QString Password; // of the proxy user
        const char *Error; // empty: connects
    } cases[] = {
        {"socks5", TProxy::Dante, C::ftpSocks5, {}, ""},
        {"socks4", TProxy::Dante, C::ftpSocks4, {}, ""},
        {"socks5 with password", TProxy::DanteWithPassword, C::ftpSocks5, DanteServer::Password, ""},
        {"socks5, wrong password", TProxy::DanteWithPassword, C::ftpSocks5, QStringLiteral("wrong"),
         "SOCKS authentication failed (user code or password refused)"},
        {"http", TProxy::Tinyproxy, C::ftpProxy, {}, ""},
        {"http with password", TProxy::TinyproxyWithPassword, C::ftpProxy, QStringLiteral("tunnelsecret"), ""},
        {"http, wrong password", TProxy::TinyproxyWithPassword, C::ftpProxy, QStringLiteral("wrong"),
         "HTTP proxy answered 401"},
    };
    const QByteArray payload = RandomBytes(3 << 20);
    ASSERT_TRUE(FServer.Folder().WriteFile(QStringLiteral("proxied.bin"), payload));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // One of the two is started for each case and ends with it, so a case cannot get through
        // by way of an earlier proxy.
        std::unique_ptr<DanteServer> dante;
        std::unique_ptr<TinyproxyServer> tinyproxy;
        QString user;
        quint16 port = 0;
        if (c.Proxy == TProxy::Tinyproxy || c.Proxy == TProxy::TinyproxyWithPassword) {
            const bool password = c.Proxy == TProxy::TinyproxyWithPassword;
            user = password ? QStringLiteral("tunneluser") : QString();
            tinyproxy = std::make_unique<TinyproxyServer>(user, password ? QStringLiteral("tunnelsecret") : QString());
            ASSERT_TRUE(tinyproxy->Start()) << tinyproxy->Output().toStdString();
            port = tinyproxy->Port();
        } else {
            const bool password = c.Proxy == TProxy::DanteWithPassword;
            user = password ? DanteServer::User : QString();
            dante = std::make_unique<DanteServer>(password ? DanteServer::TAuth::Password : DanteServer::TAuth::None);
            ASSERT_TRUE(dante->Start()) << dante->Output().toStdString();
            port = dante->Port();
        }
        // Emptied so that exactly one key check can be demanded of this case.
        FOffered.clear();
        FStorage = NewStorage();
        FStorage->SetConnectionType(c.Kind);
        FStorage->SetProxyServer(QStringLiteral("127.0.0.1"));
        FStorage->SetProxyPort(QString::number(port));
        FStorage->SetProxyUser(user);
        FStorage->SetProxyPassword(c.Password);
        if (*c.Error) {
            EXPECT_FALSE(FStorage->Connect());
            EXPECT_TRUE(FStorage->LastResponse().contains(QLatin1String(c.Error)))
                << FStorage->LastResponse().toStdString();
            EXPECT_NE(FStorage->SFTPResult(), 0);
            // The refusal comes before the SSH session starts, so no host key is seen.
            EXPECT_TRUE(FOffered.isEmpty());
            continue;
        }
        Connect(*FStorage);
        EXPECT_EQ(FOffered, QStringList{RsaFingerprint()});
        ASSERT_TRUE(FStorage->RequestDirectoryContent()) << FStorage->LastResponse().toStdString();
        std::unique_ptr<TCustomRemoteFileListItem> root(FStorage->CreateRootFileListItem());
        FStorage->LoadRequestedDirectoryContent(root.get());
        EXPECT_TRUE(FStorage->ListResult().join(u'\n').contains(QLatin1String(" proxied.bin")));
        const QString local = Local(QStringLiteral("proxied.bin"));
        // Removes the file of the case before, which would otherwise pass for this one's download.
        QFile::remove(local);
        ASSERT_TRUE(FStorage->DownloadFile(QStringLiteral("proxied.bin"), local))
            << FStorage->LastResponse().toStdString();
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE, so that a failure does not print 3 MiB of bytes twice.
        EXPECT_TRUE(file.readAll() == payload);
        EXPECT_TRUE(FStorage->Disconnect());
    }
}
