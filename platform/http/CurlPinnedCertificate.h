#pragma once
// A server certificate pinned by its SHA-256 fingerprint for one libcurl transfer: a relay with a
// certificate of its own passes when it shows exactly that certificate, whatever its authority,
// names and dates; any other certificate ends the handshake before anything is sent.
#include "platform/http/CurlLibrary.h"

#include <QByteArray>
#include <QString>

/// The 32 bytes of a SHA-256 fingerprint written as hex digits in any case, colons or blanks
/// between them allowed ("AB:CD:..." as OpenSSL and the certificate dialog show it); empty when
/// the text is no such fingerprint.
QByteArray Sha256FingerprintBytes(const QString &AText);

/// Has the transfer of AHandle accept only the certificate whose SHA-256 digest is ADigest, which
/// must outlive the transfer. Needs libcurl's OpenSSL backend.
void PinCertificate(const TCurlLibrary &ALibrary, CURL *AHandle, const QByteArray &ADigest);
