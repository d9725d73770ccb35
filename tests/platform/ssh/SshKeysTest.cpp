// Key pairs made by the generator's wrapper: read back by OpenSSH's own tool and by our key
// loading, kept from other users, and good for a login.
#include "platform/ssh/SshKeys.h"
#include "platform/core/AtomicFile.h"
#include "platform/ssh/SshSession.h"

#include "tests/fixtures/RunCommand.h"
#include "tests/fixtures/SshdServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The first "ssh-rsa ..." line a tool printed.
QString keyLine(const QString &AOutput)
{
    // Multiline mode lets ^ match at each line start, so text printed before the key does no harm.
    // The match ends at the first blank after the base64, which leaves out any comment behind the
    // key. With no such line the result is empty, and a comparison with a real key fails.
    static const QRegularExpression line(QStringLiteral("^ssh-rsa \\S+"), QRegularExpression::MultilineOption);
    return line.match(AOutput).captured();
}

} // namespace

// Makes six pairs, three sizes each with and without a pass phrase, and checks every saved file
// three ways: its mode and content, what ssh-keygen derives from it, and what TSshKey reads back.
TEST(SshKeys, GeneratedPairsReadBackByOpenSshAndByTheKeyLoader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Blanks and a letter outside ASCII show that the phrase reaches the key file in the same
    // encoding ssh-keygen and the key loader use.
    const QString phrase = QStringLiteral("phrase ünd space");
    for (const int bits : {1024, 2048, 3072}) {
        for (const QString &passPhrase : {QString(), phrase}) {
            SCOPED_TRACE(std::to_string(bits) + (passPhrase.isEmpty() ? " plain" : " with pass phrase"));
            // Size and phrase length keep the six files apart in one folder: id_1024_0 is the
            // plain key, id_1024_16 the one with the 16-character phrase.
            const QString privateKey = QDir(dir.path()).filePath(QStringLiteral("id_%1_%2").arg(bits).arg(passPhrase.size()));
            TKeys keys;
            ASSERT_TRUE(keys.Generate(TSshKeyType::ktRSA, bits)) << keys.Error().toStdString();
            ASSERT_TRUE(keys.Save(TSshKeyType::ktRSA, privateKey, passPhrase)) << keys.Error().toStdString();
            const QString publicLine = keys.PublicKeyOpenSSH(TSshKeyType::ktRSA);
            // Just the type, one blank and the base64 text: a comment after the key would fail
            // here.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^ssh-rsa [A-Za-z0-9+/]+=*$")).match(publicLine).hasMatch())
                << publicLine.toStdString();

            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(privateKey).constData(), &status), 0);
            // The mask drops the file type from st_mode, so a regular file's 0100600 compares as
            // 0600: read and write for the owner, nothing for group and others. ssh-keygen itself
            // refuses a private key that others can read.
            EXPECT_EQ(status.st_mode & 07777, 0600u);
            QByteArray saved;
            bool exists = false;
            ASSERT_TRUE(ReadWholeFile(privateKey, saved, exists));
            // Checked both ways: a key with a phrase must carry the word in its header, and a
            // plain key must not.
            EXPECT_EQ(saved.contains("ENCRYPTED"), !passPhrase.isEmpty());

            QStringList derive{QStringLiteral("-y"), QStringLiteral("-f"), privateKey};
            // Passing the phrase as an argument, even an empty one, keeps ssh-keygen from asking
            // at a terminal and blocking the test.
            derive << QStringLiteral("-P") << passPhrase;
            const CommandResult derived = RunCommand(QStringLiteral("ssh-keygen"), derive);
            ASSERT_TRUE(derived.Ok()) << derived.Describe();
            EXPECT_EQ(keyLine(derived.Output), publicLine);

            const QString publicKey = privateKey + QStringLiteral(".pub");
            ASSERT_TRUE(WriteFileAtomically(publicKey, publicLine.toLatin1(), false));
            const CommandResult listed =
                RunCommand(QStringLiteral("ssh-keygen"), {QStringLiteral("-l"), QStringLiteral("-f"), publicKey});
            ASSERT_TRUE(listed.Ok()) << listed.Describe();
            // For 2048 bits the line looks like "2048 SHA256:... comment (RSA)", so the size is
            // confirmed by the tool and not only by the request.
            const QRegularExpression fingerprint(QStringLiteral("^%1 SHA256:\\S+ .*\\(RSA\\)$").arg(bits),
                                                 QRegularExpression::MultilineOption);
            EXPECT_TRUE(fingerprint.match(listed.Output).hasMatch()) << listed.Describe();

            TSshKey loaded;
            EXPECT_EQ(loaded.Load(privateKey, passPhrase), TSshKey::TLoadResult::Loaded) << loaded.Error().toStdString();
            if (!passPhrase.isEmpty()) {
                // Reuses the object that has just loaded the key: the earlier success must not
                // hide the wrong phrase, which has its own result apart from other load failures.
                // A plain key has no phrase to get wrong.
                EXPECT_EQ(loaded.Load(privateKey, QStringLiteral("wrong")), TSshKey::TLoadResult::WrongPassPhrase);
            }
        }
    }
}

// Covers both ways a save can fail: no key made yet, and a key made but no folder to put it in.
TEST(SshKeys, NothingToSaveOrShowBeforeGenerate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = QDir(dir.path()).filePath(QStringLiteral("id_rsa"));
    TKeys keys;
    EXPECT_TRUE(keys.PublicKeyOpenSSH(TSshKeyType::ktRSA).isEmpty());
    EXPECT_FALSE(keys.Save(TSshKeyType::ktRSA, target, QString()));
    EXPECT_FALSE(keys.Error().isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    // A folder that is not there: the error names the file, and nothing is left behind.
    ASSERT_TRUE(keys.Generate(TSshKeyType::ktRSA, 1024));
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("missing/id_rsa"));
    EXPECT_FALSE(keys.Save(TSshKeyType::ktRSA, missing, QStringLiteral("secret phrase")));
    EXPECT_TRUE(keys.Error().contains(missing)) << keys.Error().toStdString();
    // Error texts get shown and logged, so the phrase given to the failed Save must not turn up in
    // one.
    EXPECT_FALSE(keys.Error().contains(QStringLiteral("secret phrase")));
    // Lists the folder instead of asking for one name, so a half-written file under another name
    // counts too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Takes a key the whole way: generated, saved with a phrase, authorised on a running sshd, loaded
// from the file again and used for a login.
TEST(SshKeys, GeneratedKeyLogsIn)
{
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString privateKey = QDir(dir.path()).filePath(QStringLiteral("id_rsa"));
    const QString passPhrase = QStringLiteral("login phrase");
    TKeys keys;
    ASSERT_TRUE(keys.Generate(TSshKeyType::ktRSA, 2048)) << keys.Error().toStdString();
    ASSERT_TRUE(keys.Save(TSshKeyType::ktRSA, privateKey, passPhrase)) << keys.Error().toStdString();
    // sshd reads the authorised keys at each login, so the new key counts from now on.
    QFile authorized(server.AuthorizedKeysPath());
    ASSERT_TRUE(authorized.open(QIODevice::Append));
    // Appending leaves the keys already listed in place, and the newline closes the entry so that
    // a later one starts on its own line.
    ASSERT_GT(authorized.write(keys.PublicKeyOpenSSH(TSshKeyType::ktRSA).toLatin1() + '\n'), 0);
    // QFile buffers its writes, so the file has to be closed before the login for sshd to see the
    // whole entry.
    authorized.close();

    TSshKey key;
    ASSERT_EQ(key.Load(privateKey, passPhrase), TSshKey::TLoadResult::Loaded) << key.Error().toStdString();
    TSshSession session;
    session.SetHost(SshdServer::Host());
    session.SetPort(server.Port());
    session.SetUser(server.User());
    // With a wrong password set, a successful login can only come from the key.
    session.SetPassword(QStringLiteral("not the password"));
    session.SetAuthentication(TSshAuthentication::PublicKey);
    session.SetKey(key);
    session.SetTimeout(30);
    EXPECT_TRUE(session.Connect([](const QString &) { return true; })) << session.LastError().toStdString();
    EXPECT_TRUE(session.IsConnected());
    // The server's own log confirms the method, independent of what the session reports.
    EXPECT_TRUE(QString::fromStdString(server.Diagnostics()).contains(QStringLiteral("Accepted publickey")))
        << server.Diagnostics();
}
