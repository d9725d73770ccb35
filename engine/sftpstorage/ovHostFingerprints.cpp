/*
 * Keeps one fingerprint per host and port in an ini file of the user data folder. Reading and
 * storing both take section and name from EntryOf, so a key is looked up exactly where it was put.
 * Each call opens the file anew, so no state is held between calls.
 */
#include "engine/sftpstorage/ovHostFingerprints.h"

#include "engine/options/ovDataFolders.h"
#include "platform/ini/IniFile.h"

#include <utility>

namespace {

constexpr int kSshPort = 22;

const QString &DefaultSection()
{
    static const QString name = QStringLiteral("Default");
    return name;
}

const QString &PortsSection()
{
    static const QString name = QStringLiteral("Ports");
    return name;
}

// Where the entry of a host and port lies: its section and value name.
std::pair<QString, QString> EntryOf(const QString &host, int port)
{
    // For host "h", port 22 gives "h" in "Default", port 2222 gives "h:2222" in "Ports".
    if (port == kSshPort)
        return {DefaultSection(), host};
    return {PortsSection(), host + u':' + QString::number(port)};
}

} // namespace

QString HostFingerprintsFileName()
{
    return GetUserDataFolder() + QStringLiteral("fingerprints.ini");
}

QString HostKeyServerName(const QString &host, int port)
{
    return port == kSshPort ? host : u'[' + host + QStringLiteral("]:") + QString::number(port);
}

QString StoredHostFingerprint(const QString &host, int port)
{
    const TIniFile ini(HostFingerprintsFileName(), true);
    const auto [section, name] = EntryOf(host, port);
    return ini.ReadString(section, name, QString());
}

bool IsStoredHostFingerprint(const QString &host, int port, const QString &fingerprint)
{
    const QString stored = StoredHostFingerprint(host, port);
    // Without the empty check, an empty fingerprint would match a host that has no entry.
    return !stored.isEmpty() && stored == fingerprint;
}

void StoreHostFingerprint(const QString &host, int port, const QString &fingerprint)
{
    TIniFile ini(HostFingerprintsFileName(), true);
    const auto [section, name] = EntryOf(host, port);
    ini.WriteString(section, name, fingerprint);
    ini.UpdateFile();
}
