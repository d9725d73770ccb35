#pragma once
// A server certificate as the certificate check, its dialog and the logs see it, together with
// OpenSSL's verification result for the connection it came from. A plain value: it can be
// kept, copied and sent to another thread.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

typedef struct x509_st X509;

// One attribute of an X.509 name: its short name ("CN", "O", "emailAddress"; the dotted number
// where OpenSSL knows no name) and its value in UTF-8.
struct TlsNameEntry
{
    QString Key;
    QString Value;

    bool operator==(const TlsNameEntry &) const = default;
};
using TlsNameEntries = QList<TlsNameEntry>;

class TlsCertificateInfo
{
public:
    TlsCertificateInfo() = default;
    // Reads the certificate (the caller keeps its reference). `verifyResult` is X509_V_OK or
    // OpenSSL's verification error number; `verifyErrors` every error it found, the first first
    // (empty: `verifyResult` alone).
    TlsCertificateInfo(X509 *certificate, int verifyResult, const QList<int> &verifyErrors = {});

    bool IsNull() const { return FDer.isEmpty(); }

    // X509_V_OK (0), or the first error OpenSSL found: 10 expired, 18 self-signed,
    // 19 self-signed certificate in the chain, 20 unknown issuer, 62 host name mismatch...
    int VerifyResult() const { return FVerifyResult; }
    bool IsVerified() const { return FVerifyResult == 0; }
    // OpenSSL's text for the result, e.g. "certificate has expired".
    QString VerifyErrorText() const;
    // Every error the verification found, each once, the first (VerifyResult) first; empty when
    // it passed. A self-signed certificate for another name fails twice.
    const QList<int> &VerifyErrors() const { return FVerifyErrors; }

    // The SHA-1 digest in the form of the SHA-256 one below.
    const QString &Sha1Fingerprint() const { return FSha1Fingerprint; }
    // The SHA-256 digest as upper-case hexadecimal pairs separated by colons, the form of
    // "openssl x509 -fingerprint -sha256": what trust is pinned to.
    const QString &Sha256Fingerprint() const { return FSha256Fingerprint; }
    // One-line names: "/CN=name/O=organisation/C=country/emailAddress=...", values in UTF-8.
    const QString &Subject() const { return FSubject; }
    const QString &Issuer() const { return FIssuer; }
    const QString &SubjectCommonName() const { return FSubjectCommonName; }
    // The same names entry by entry, in the certificate's order: a value may hold "/" or "=".
    const TlsNameEntries &SubjectEntries() const { return FSubjectEntries; }
    const TlsNameEntries &IssuerEntries() const { return FIssuerEntries; }
    // Validity dates in UTC.
    const QDateTime &ValidFrom() const { return FValidFrom; }
    const QDateTime &ValidTo() const { return FValidTo; }
    // Upper-case hexadecimal, at least two digits.
    const QString &SerialNumber() const { return FSerialNumber; }
    // The public key's algorithm as OpenSSL names it ("RSA", "ED25519"), an elliptic curve key
    // with its curve ("EC prime256v1"); and its size in bits (0 when unknown).
    const QString &PublicKeyAlgorithm() const { return FPublicKeyAlgorithm; }
    int PublicKeyBits() const { return FPublicKeyBits; }

    const QByteArray &Der() const { return FDer; }
    QByteArray Pem() const;

private:
    int FVerifyResult = 0;
    QList<int> FVerifyErrors;
    QString FSha1Fingerprint;
    QString FSha256Fingerprint;
    QString FSubject;
    QString FIssuer;
    QString FSubjectCommonName;
    TlsNameEntries FSubjectEntries;
    TlsNameEntries FIssuerEntries;
    QDateTime FValidFrom;
    QDateTime FValidTo;
    QString FSerialNumber;
    QString FPublicKeyAlgorithm;
    int FPublicKeyBits = 0;
    QByteArray FDer;
};
