// The machine-wide Dropbox settings: defaults without the hive, values that replace them, and
// values that are empty, of another type or no port, which leave the defaults.
#include "engine/dropbox/ovRemoteDropBoxStorageSettings.h"
#include "platform/registry/RegistryHive.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Replaces the whole machine hive, so a value from an earlier call does not linger. The folder is
// created first because it may not exist yet.
void WriteMachineHive(const QByteArray &AText)
{
    const QString fileName = RegistryHive::FileNameOf(HKEY_LOCAL_MACHINE);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText);
}

TEST(DropBoxSettings, HiveValuesReplaceTheDefaults)
{
    // A hive left by an earlier run would hide the defaults.
    QFile::remove(RegistryHive::FileNameOf(HKEY_LOCAL_MACHINE));
    const TDropBoxSettings defaults = TDropBoxSettings::Load();
    EXPECT_TRUE(defaults.AppKey.isEmpty());
    EXPECT_TRUE(defaults.AppSecret.isEmpty());
    EXPECT_EQ(defaults.ApiURL, Q("https://api.dropboxapi.com"));
    EXPECT_EQ(defaults.ContentURL, Q("https://content.dropboxapi.com"));
    EXPECT_EQ(defaults.AuthorizeURL, Q("https://www.dropbox.com"));
    EXPECT_EQ(defaults.CallBackPort, 49232);
    EXPECT_TRUE(defaults.CAFile.isEmpty());

    // The key is stored with spaces around it and read trimmed. The empty ContentURL and the
    // AuthorizeURL stored as a number are passed over, while the port is a number written as text.
    WriteMachineHive("ORVO-FTP Registry 1\n"
                     "[Software\\Keltrix\\ORVO-FTP 10\\Dropbox]\n"
                     "\"AppKey\"=\" key15characters \"\n"
                     "\"AppSecret\"=\"secret\"\n"
                     "\"ApiURL\"=\"http://127.0.0.1:1\"\n"
                     "\"ContentURL\"=\"\"\n"
                     "\"AuthorizeURL\"=dword:00000001\n"
                     "\"CallBackPort\"=\"8080\"\n"
                     "\"CAFile\"=\"/etc/ca.pem\"\n");
    // Load reads the file anew on each call, so the values just written apply at once.
    const TDropBoxSettings set = TDropBoxSettings::Load();
    EXPECT_EQ(set.AppKey, Q("key15characters"));
    EXPECT_EQ(set.AppSecret, Q("secret"));
    EXPECT_EQ(set.ApiURL, Q("http://127.0.0.1:1"));
    EXPECT_EQ(set.ContentURL, defaults.ContentURL);
    EXPECT_EQ(set.AuthorizeURL, defaults.AuthorizeURL);
    EXPECT_EQ(set.CallBackPort, 8080);
    EXPECT_EQ(set.CAFile, Q("/etc/ca.pem"));

    // A port is valid from 1 to 65535. The first two values lie just outside that range, the third
    // is no number and the last is negative.
    for (const char *port : {"0", "65536", "port", "-1"}) {
        SCOPED_TRACE(port);
        WriteMachineHive(QByteArray("ORVO-FTP Registry 1\n[Software\\Keltrix\\ORVO-FTP 10\\Dropbox]\n"
                                    "\"CallBackPort\"=\"")
                         + port + "\"\n");
        EXPECT_EQ(TDropBoxSettings::Load().CallBackPort, 49232);
    }
    // Without this, whatever loads the settings next would still find the last of these hives.
    QFile::remove(RegistryHive::FileNameOf(HKEY_LOCAL_MACHINE));
}

} // namespace
