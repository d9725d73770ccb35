#pragma once
// Self-signed certificates made by "openssl req" for the certificate dialog's tests.
#include "platform/net/TlsCertificateInfo.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <openssl/pem.h>

/// A certificate of the subject (in the "-subj" form of openssl req: "\/" for a slash inside a
/// value) with the serial number, as the TLS layer reports it with AVerifyResult.
inline TlsCertificateInfo MakeReqCertificate(const QString &ASubject, const QString &ASerial, int AVerifyResult = 18,
                                             const QList<int> &AVerifyErrors = {})
{
    QTemporaryDir dir;
    const QString certFile = dir.filePath(QStringLiteral("cert.pem"));
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("openssl"),
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"), certFile,
                QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-utf8"), QStringLiteral("-subj"),
                ASubject, QStringLiteral("-set_serial"), ASerial});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "openssl req: " << tool.readAll().toStdString();
        return {};
    }
    QFile file(certFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pem = file.readAll();
    BIO *bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    TlsCertificateInfo info(certificate, AVerifyResult, AVerifyErrors);
    X509_free(certificate);
    return info;
}
