#pragma once
// A TlsSession driven over a blocking loopback QTcpSocket, standing in for the socket layer:
// ciphertext goes out as soon as the session has some, received bytes are fed at once, the
// end of the TCP stream is passed on, and the certificate check answers with `Verdict`.
#include "platform/net/TlsSession.h"

#include <QTcpSocket>

#include <functional>

class TlsTestConnection
{
public:
    bool Connect(quint16 port);
    // StartClient, then pumps until the handshake is over (done or failed).
    bool Handshake(TlsContext &context, const QString &hostName,
                   std::shared_ptr<TlsSessionCache> cache = nullptr,
                   TlsCacheUse cacheUse = TlsCacheUse::StoreNew);
    // Moves bytes both ways until `done` holds; false when the time ran out first.
    bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 10000);
    // Pumps until the received plain text holds `text`; gives all plain text received.
    QByteArray ReadUntil(const QByteArray &text, int timeoutMs = 10000);

    TlsSession Session;
    QTcpSocket Socket;
    // Accepts what OpenSSL verified unless a test says otherwise.
    std::function<bool(const TlsCertificateInfo &)> Verdict = [](const TlsCertificateInfo &info) {
        return info.IsVerified();
    };
    // Whether the certificate check ran, and what it was shown.
    bool VerifyAsked = false;
    TlsCertificateInfo Seen;
    QByteArray Received;

private:
    void Step(int waitMs);
    bool FEndFed = false;
};
