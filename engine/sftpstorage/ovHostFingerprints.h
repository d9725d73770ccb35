#pragma once
// The SSH host keys the user accepted: "fingerprints.ini" in the per-user data folder. A server is
// its host and its port, as OpenSSH tells them apart: port 22 goes under the bare host name in
// section "Default", where older versions kept the key of a host whatever its port; any other
// port under "host:port" in section "Ports" (OpenSSH's "[host]:port" cannot be a value name of
// an ini file, where a line that starts with "[" opens a section). So an entry of "Default" never
// stands for another port. The host is the name as the storage reports it; the value the key's
// fingerprint. The main window writes the file; storages without a user to ask only read it.
#include <QString>

QString HostFingerprintsFileName();
// The server as OpenSSH names it to the user: the host for port 22, else "[host]:port".
QString HostKeyServerName(const QString &host, int port);
// Empty when nothing is stored for the host and port.
QString StoredHostFingerprint(const QString &host, int port);
// True only for the fingerprint stored for that host and port: an unknown or changed key fails.
bool IsStoredHostFingerprint(const QString &host, int port, const QString &fingerprint);
// Stores the fingerprint for the host and port, replacing what was there. Raises
// EIniFileException when the file cannot be written or the host name cannot be a value name.
void StoreHostFingerprint(const QString &host, int port, const QString &fingerprint);
