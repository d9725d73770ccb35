/*
 * Checks the pass phrases that the ciphers start from. Each kind has a built-in phrase, which is
 * in use as long as the machine-wide registry hive holds no usable value for it. The tests write
 * that hive as a file and reload the phrases, then compare the phrase in use and the texts
 * encrypted with it.
 */
#include "engine/ciphers/CipherPassPhrases.h"

#include "engine/ciphers/hashtools.h"
#include "platform/registry/RegistryHive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const TCipherPassPhrase kAll[] = {TCipherPassPhrase::cppSites, TCipherPassPhrase::cppText,
                                  TCipherPassPhrase::cppTaskPlanner};

// Writes the machine-wide hive as an administrator would, and makes the next use read it.
void writeMachineHive(const QByteArray &text)
{
    const QString fileName = RegistryHive::FileNameOf(HKEY_LOCAL_MACHINE);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    // Without the reload the phrases read earlier would stay in use and the new file would have no
    // effect.
    ReloadCipherPassPhrases();
}

} // namespace

TEST(CipherPassPhrases, BuiltInPhrasesHaveTheirShapes)
{
    const QString sites = BuiltInCipherPassPhrase(TCipherPassPhrase::cppSites);
    // 18 characters: ten signs followed by eight capital letters, as the two loops check.
    ASSERT_EQ(sites.size(), 18);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(sites.at(i).isPunct() || sites.at(i).isSymbol()) << i;
    for (int i = 10; i < 18; ++i)
        EXPECT_TRUE(sites.at(i).isUpper()) << i;
    EXPECT_EQ(BuiltInCipherPassPhrase(TCipherPassPhrase::cppText).size(), 18);
    EXPECT_EQ(BuiltInCipherPassPhrase(TCipherPassPhrase::cppTaskPlanner).size(), 14);
    for (const TCipherPassPhrase which : kAll)
        EXPECT_EQ(CipherPassPhrase(which), BuiltInCipherPassPhrase(which));
}

TEST(CipherPassPhrases, MachineValuesReplaceTheBuiltInOnes)
{
    // Starts from an empty hive, so that the first text is surely made under the built-in phrase.
    writeMachineHive(QByteArray());
    const QString before = EncryptText(QStringLiteral("queue password"));
    // An empty value and a value of another type leave the built-in phrase.
    writeMachineHive("ORVO-FTP Registry 1\n"
                     "[Software\\Keltrix\\ORVO-FTP 10]\n"
                     "\"TextPassPhrase\"=\"site-specific phrase\"\n"
                     "\"SitesPassPhrase\"=\"\"\n"
                     "\"TaskPlannerPassPhrase\"=dword:00000001\n");
    EXPECT_EQ(CipherPassPhrase(TCipherPassPhrase::cppText), QStringLiteral("site-specific phrase"));
    EXPECT_EQ(CipherPassPhrase(TCipherPassPhrase::cppSites), BuiltInCipherPassPhrase(TCipherPassPhrase::cppSites));
    EXPECT_EQ(CipherPassPhrase(TCipherPassPhrase::cppTaskPlanner),
              BuiltInCipherPassPhrase(TCipherPassPhrase::cppTaskPlanner));

    // Texts made under one phrase do not read back under another.
    const QString after = EncryptText(QStringLiteral("queue password"));
    EXPECT_NE(after, before);
    EXPECT_EQ(DecryptText(after), QStringLiteral("queue password"));
    // Emptying the hive brings the built-in phrase back, which makes the first text readable
    // again. It also leaves no replaced phrase behind for tests that run later.
    writeMachineHive(QByteArray());
    EXPECT_EQ(DecryptText(before), QStringLiteral("queue password"));
}
