/*
 * Keeps one SSH key fingerprint per host in an ini file. Each lookup opens the file anew, so it
 * sees what an earlier call has stored.
 */
#include "engine/ovHostFingerprints.h"

#include "engine/ovDataFolders.h"
#include "platform/ini/IniFile.h"

QString HostFingerprintsFileName()
{
    return GetUserDataFolder() + QStringLiteral("fingerprints.ini");
}

QString StoredHostFingerprint(const QString &host)
{
    const TIniFile ini(HostFingerprintsFileName(), true);
    return ini.ReadString(QStringLiteral("Default"), host, QString());
}

bool IsStoredHostFingerprint(const QString &host, const QString &fingerprint)
{
    const QString stored = StoredHostFingerprint(host);
    // An unknown host reads as empty text; without the first test it would match an empty
    // fingerprint.
    return !stored.isEmpty() && stored == fingerprint;
}

void StoreHostFingerprint(const QString &host, const QString &fingerprint)
{
    TIniFile ini(HostFingerprintsFileName(), true);
    ini.WriteString(QStringLiteral("Default"), host, fingerprint);
    ini.UpdateFile();
}
