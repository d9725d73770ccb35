#include "engine/ovHostFingerprints.h"

#include "platform/ini/IniFile.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(HostFingerprints, OnlyTheStoredFingerprintOfTheHostPasses)
{
    const QString known = QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU");
    QFile::remove(HostFingerprintsFileName());
    EXPECT_FALSE(IsStoredHostFingerprint(QStringLiteral("sftp.example"), known)); // no file yet
    {
        TIniFile ini(HostFingerprintsFileName(), true);
        ini.WriteString(QStringLiteral("Default"), QStringLiteral("sftp.example"), known);
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("elsewhere.example"), known);
        ini.UpdateFile();
    }
    const struct
    {
        QString Host;
        QString Fingerprint;
        bool Expected;
    } cases[] = {
        {QStringLiteral("sftp.example"), known, true},
        {QStringLiteral("sftp.example"), QStringLiteral("SHA256:changed"), false},
        {QStringLiteral("sftp.example"), QString(), false},
        {QStringLiteral("unknown.example"), known, false},
        {QStringLiteral("unknown.example"), QString(), false},
        {QStringLiteral("elsewhere.example"), known, false}, // only section "Default" counts
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Host.toStdString() + " " + c.Fingerprint.toStdString());
        EXPECT_EQ(IsStoredHostFingerprint(c.Host, c.Fingerprint), c.Expected);
    }
    EXPECT_EQ(StoredHostFingerprint(QStringLiteral("sftp.example")), known);
}
