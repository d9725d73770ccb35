#pragma once
// A main form for storage tests: it hands out its handlers, records what reaches them, and
// trusts the certificates whose SHA-1 it was given (the user's trust path).
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "platform/net/TlsCertificateInfo.h"

#include <QFile>
#include <QSslCertificate>
#include <QStringList>

class TRecordingOwner : public QObject, public IMainRemoteFileStorageEvents
{
public:
    QStringList Display;
    QList<qint64> Progress;
    QList<int> Closed;
    QList<int> Connected;
    int RequestsDone = 0;
    QStringList TrustedSha1;
    QList<int> VerifyResults; // of the certificates that failed verification
    QList<QObject *> Senders;

    /// Trusts the certificate of a PEM file.
    void Trust(const QString &APemFile)
    {
        QFile file(APemFile);
        file.open(QIODevice::ReadOnly);
        const QSslCertificate certificate(file.readAll());
        TrustedSha1 << QString::fromLatin1(certificate.digest(QCryptographicHash::Sha1).toHex());
    }

    /// The command lines sent ("> " lines without the prefix).
    QStringList Commands() const
    {
        QStringList commands;
        for (const QString &line : Display) {
            if (line.startsWith(QLatin1String("> ")))
                commands << line.mid(2);
        }
        return commands;
    }

    TFtpDisplay StorageDisplay() const override
    {
        return [self = me()](QObject *Sender, QString &Msg) {
            self->Senders << Sender;
            self->Display << Msg;
        };
    }
    THostFingerprintEvent StorageHostFingerprint() const override { return {}; }
    TFtpProgress64 StorageProgress() const override
    {
        return [self = me()](QObject *, qint64 Count, bool &) { self->Progress << Count; };
    }
    TORequestDone StorageRequestDone() const override
    {
        return [self = me()](QObject *, quint16) { ++self->RequestsDone; };
    }
    TSessionClosed StorageSessionClosed() const override
    {
        return [self = me()](QObject *, quint16 ErrCode) { self->Closed << ErrCode; };
    }
    TSessionConnected StorageSessionConnected() const override
    {
        return [self = me()](QObject *, quint16 ErrCode) { self->Connected << ErrCode; };
    }
    TSslVerifyPeerEvent StorageSslVerifyPeer() const override
    {
        return [self = me()](QObject *, int &Ok, const TlsCertificateInfo &Cert) {
            if (Ok)
                return;
            self->VerifyResults << Cert.VerifyResult();
            Ok = self->TrustedSha1.contains(QString(Cert.Sha1Fingerprint()).remove(u':'), Qt::CaseInsensitive) ? 1 : 0;
        };
    }

private:
    TRecordingOwner *me() const { return const_cast<TRecordingOwner *>(this); }
};

/// The protocol of a server's TLS mode.
inline TRemoteConnectionProtocol ProtocolOf(FtpTls ATls)
{
    switch (ATls) {
    case FtpTls::Explicit:
        return TRemoteConnectionProtocol::rcpFTPES;
    case FtpTls::Implicit:
        return TRemoteConnectionProtocol::rcpFTPS;
    default:
        return TRemoteConnectionProtocol::rcpFTP;
    }
}

/// A new passive site of ASites for the test server on loopback.
inline TRemoteServerInfo *NewLoopbackSite(TRemoteServers &ASites, const TAnyServer &AServer,
                                          TRemoteConnectionProtocol AProtocol)
{
    TRemoteServerInfo *site = ASites.NewItem();
    site->ServerType = AProtocol.ToByte();
    site->Hostname = QStringLiteral("127.0.0.1");
    site->Port = QString::number(AServer.Port());
    site->Username = AServer.User();
    site->Password = AServer.Password();
    site->Passive = true;
    return site;
}
