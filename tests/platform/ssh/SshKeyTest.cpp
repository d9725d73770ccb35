/*
 * Loads keys made by ssh-keygen, and files that are no private keys, and checks which of four
 * results comes back: loaded, wrong pass phrase, not a key or unreadable. The files live in a
 * temporary folder that goes away with the test.
 */
#include "platform/ssh/SshKey.h"

#include "tests/fixtures/RunCommand.h"
#include "tests/fixtures/SshdServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString makeKey(const QDir &dir, const QString &name, const QString &passPhrase, const QString &type)
{
    const QString path = dir.filePath(name);
    const CommandResult made = RunCommand(QStringLiteral("ssh-keygen"),
        {QStringLiteral("-q"), QStringLiteral("-t"), type, QStringLiteral("-N"), passPhrase, QStringLiteral("-f"), path});
    EXPECT_TRUE(made.Ok()) << made.Describe();
    return path;
}

} // namespace

TEST(SshKey, LoadTellsWrongPassPhraseFromBadFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    const QString plain = makeKey(folder, QStringLiteral("plain"), QString(), QStringLiteral("ed25519"));
    const QString locked = makeKey(folder, QStringLiteral("locked"), QStringLiteral("secret"), QStringLiteral("ed25519"));
    const QString lockedRsa = makeKey(folder, QStringLiteral("locked_rsa"), QStringLiteral("secret"), QStringLiteral("rsa"));
    const QString text = folder.filePath(QStringLiteral("text"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("not a key\n") > 0);
    file.close();

    using R = TSshKey::TLoadResult;
    // A pass phrase given for an unencrypted key is ignored, while an empty one for an encrypted
    // key counts as wrong. A public key can be read but is not accepted, and a folder is as
    // unreadable as a missing file.
    const struct
    {
        QString File;
        QString PassPhrase;
        R Expected;
    } cases[] = {
        {plain, QString(), R::Loaded},
        {plain, QStringLiteral("ignored"), R::Loaded},
        {locked, QStringLiteral("secret"), R::Loaded},
        {lockedRsa, QStringLiteral("secret"), R::Loaded},
        {locked, QStringLiteral("wrong"), R::WrongPassPhrase},
        {locked, QString(), R::WrongPassPhrase},
        {lockedRsa, QStringLiteral("wrong"), R::WrongPassPhrase},
        {plain + QStringLiteral(".pub"), QString(), R::NotAKey},
        {text, QString(), R::NotAKey},
        {folder.filePath(QStringLiteral("missing")), QString(), R::Unreadable},
        {dir.path(), QString(), R::Unreadable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString() + " / " + c.PassPhrase.toStdString());
        TSshKey key;
        EXPECT_EQ(key.Load(c.File, c.PassPhrase), c.Expected);
        EXPECT_EQ(key.IsLoaded(), c.Expected == R::Loaded);
        // An error text is there exactly when the load failed.
        EXPECT_EQ(key.Error().isEmpty(), c.Expected == R::Loaded);
    }
}
