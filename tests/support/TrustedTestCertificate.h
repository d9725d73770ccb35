#pragma once
// Trust for a test server's certificate as the user gives it: pinned to the server (host and
// port) by the SHA-256 fingerprint, for this run or lastingly ("always trust").
#include "engine/ftpstorage/ovCertificateTrust.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSslCertificate>

/// The SHA-256 fingerprint of the certificate in a PEM file, in the form the client shows.
inline QString CertificateSha256(const QString &APemFile)
{
    QFile file(APemFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(QSslCertificate(file.readAll()).digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

/// The server on loopback at APort (or another host name for the same server).
inline TCertificateServer LoopbackServer(quint16 APort, const QString &AHost = QStringLiteral("127.0.0.1"))
{
    return {AHost, QString::number(APort)};
}

/// Trusts the certificate of a PEM file for the server in this run, as "Accept" does.
inline void TrustForThisRun(const QString &APemFile, quint16 APort)
{
    TrustedCertificates().Add(LoopbackServer(APort), CertificateSha256(APemFile));
}
