#pragma once
// The SSH host keys the user accepted: "fingerprints.ini" in the per-user data folder, section
// "Default", one value per host name (as the storage reports it) holding the key's fingerprint.
// The main window writes it; storages without a user to ask only read it.
#include <QString>

QString HostFingerprintsFileName();
// Empty when nothing is stored for the host.
QString StoredHostFingerprint(const QString &host);
// True only for the fingerprint stored for that host: an unknown or changed key fails.
bool IsStoredHostFingerprint(const QString &host, const QString &fingerprint);
// Stores the fingerprint for the host, replacing what was there. Raises EIniFileException when
// the file cannot be written or the host name cannot be a value name.
void StoreHostFingerprint(const QString &host, const QString &fingerprint);
