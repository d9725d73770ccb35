#include "engine/sftpstorage/ovHostFingerprints.h"

#include "platform/ini/IniFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString Known = QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU");
const QString Other = QStringLiteral("SHA256:uNiVztksCsDhcc0u9e8BujQXVUpKZIDTMczCvj3tD2s");

} // namespace

TEST(HostFingerprints, OnlyTheStoredFingerprintOfTheHostAndPortPasses)
{
    QFile::remove(HostFingerprintsFileName());
    EXPECT_FALSE(IsStoredHostFingerprint(QStringLiteral("sftp.example"), 22, Known)); // no file yet
    StoreHostFingerprint(QStringLiteral("sftp.example"), 22, Known);
    StoreHostFingerprint(QStringLiteral("sftp.example"), 2222, Other);
    StoreHostFingerprint(QStringLiteral("::1"), 2222, Known);
    {
        TIniFile ini(HostFingerprintsFileName(), true);
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("elsewhere.example"), Known);
        // What an older version wrote: the host alone, whatever the port was.
        ini.WriteString(QStringLiteral("Default"), QStringLiteral("older.example"), Known);
        ini.UpdateFile();
    }
    const struct
    {
        const char *Host;
        int Port;
        QString Fingerprint;
        bool Expected;
    } cases[] = {
        {"sftp.example", 22, Known, true},
        {"SFTP.example", 22, Known, true}, // host names know no case
        {"sftp.example", 22, Other, false},
        {"sftp.example", 22, QString(), false},
        {"sftp.example", 2222, Other, true}, // a second server of the host keeps its own key
        {"sftp.example", 2222, Known, false},
        {"sftp.example", 2223, Other, false},
        {"::1", 2222, Known, true},
        {"::1:2222", 22, Known, false}, // an IPv6 address is not read as another's address and port
        {"::1", 22, Known, false},
        {"older.example", 22, Known, true},   // an older entry stands for port 22
        {"older.example", 2222, Known, false}, // and for no other port
        {"unknown.example", 22, Known, false},
        {"unknown.example", 22, QString(), false},
        {"elsewhere.example", 22, Known, false}, // only sections "Default" and "Ports" count
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Host) + " " + std::to_string(c.Port) + " " + c.Fingerprint.toStdString());
        EXPECT_EQ(IsStoredHostFingerprint(QString::fromLatin1(c.Host), c.Port, c.Fingerprint), c.Expected);
    }
    EXPECT_EQ(StoredHostFingerprint(QStringLiteral("sftp.example"), 22), Known);
    EXPECT_EQ(StoredHostFingerprint(QStringLiteral("sftp.example"), 2222), Other);

    // Stored the way OpenSSH tells the servers apart, and readable by older versions.
    const TIniFile ini(HostFingerprintsFileName(), true);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Default"), QStringLiteral("sftp.example"), QString()), Known);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ports"), QStringLiteral("sftp.example:2222"), QString()), Other);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ports"), QStringLiteral("::1:2222"), QString()), Known);
    QFile::remove(HostFingerprintsFileName());
}

TEST(HostFingerprints, TheServerAsOpenSshNamesIt)
{
    EXPECT_EQ(HostKeyServerName(QStringLiteral("sftp.example"), 22), QStringLiteral("sftp.example"));
    EXPECT_EQ(HostKeyServerName(QStringLiteral("sftp.example"), 2222), QStringLiteral("[sftp.example]:2222"));
    EXPECT_EQ(HostKeyServerName(QStringLiteral("::1"), 2222), QStringLiteral("[::1]:2222"));
}
