#pragma once
// The server certificates the user trusts although they failed verification, each pinned to one
// server (host name and port) by its SHA-256 fingerprint:
// - for this run: what the window's certificate question accepted (TrustedCertificates());
// - lastingly: what the user chose to always trust, kept in "trustedcertificates.ini" of the
//   per-user data folder (mode 0600), section "Default", one value per server "host:port"
//   holding the fingerprint. The window, the workers and the service read it.
// A certificate trusted for one server is unknown to every other server, and a server that
// shows another certificate than the one kept for it is asked about again.
#include "engine/globals/ovServices.h"

#include <QSet>
#include <QString>

#include <mutex>

class QObject;

/// The server a certificate came from: the host name connected to and the port.
struct TCertificateServer
{
    QString Host;
    QString Port;

    /// "host:port", the host in lower case; an IPv6 address in brackets ("[::1]:21").
    QString Key() const;
};

/// The server of a certificate check's sender: the FTP engine, or the storage that owns it.
TCertificateServer CertificateServerOf(QObject *ASender);

QString TrustedCertificatesFileName();
/// The fingerprint kept lastingly for the server; empty when there is none.
QString StoredCertificate(const TCertificateServer &AServer);
/// Keeps the fingerprint for the server, replacing the one there was. Raises EIniFileException
/// when the file cannot be written.
void StoreCertificate(const TCertificateServer &AServer, const QString &ASha256);

/// The certificates accepted in this run. Fingerprints compare ignoring case, blanks and colons.
class TTrustedCertificates
{
public:
    void Add(const TCertificateServer &AServer, const QString &ASha256);
    bool Contains(const TCertificateServer &AServer, const QString &ASha256) const;
    void Clear();

private:
    mutable std::mutex FMutex;
    QSet<QString> FEntries; // server key, blank, fingerprint
};

TTrustedCertificates &TrustedCertificates();

/// True when the fingerprint is trusted for the server in this run or lastingly.
bool IsTrustedCertificate(const TCertificateServer &AServer, const QString &ASha256);
/// The same fingerprint, whatever its case and separators.
bool SameFingerprint(const QString &A, const QString &B);

/// The certificate check where nobody can be asked (workers, tasks, the service): a certificate
/// that failed verification passes only when it is trusted for the server it came from.
TSslVerifyPeerEvent TrustedCertificatesCheck();
