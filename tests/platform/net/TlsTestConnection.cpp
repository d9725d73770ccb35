/*
 * Connects the TlsSession to the socket by polling, with no event loop of its own. Handshake,
 * PumpUntil and ReadUntil all advance through Step, which answers a pending certificate check,
 * sends ciphertext, feeds what arrived and collects plain text in Received. Connect must succeed
 * before Handshake.
 */
#include "tests/platform/net/TlsTestConnection.h"

#include <QElapsedTimer>

bool TlsTestConnection::Connect(quint16 port)
{
    Socket.connectToHost(QHostAddress::LocalHost, port);
    return Socket.waitForConnected(5000);
}

bool TlsTestConnection::Handshake(TlsContext &context, const QString &hostName,
                                  std::shared_ptr<TlsSessionCache> cache, TlsCacheUse cacheUse)
{
    Session.StartClient(context, hostName, std::move(cache), cacheUse);
    return PumpUntil([this] {
        return Session.State() != TlsState::Handshaking && Session.State() != TlsState::VerifyingPeer;
    });
}

void TlsTestConnection::Step(int waitMs)
{
    // Answered before ciphertext is taken, so whatever the verdict makes the session produce can
    // leave in the same step.
    if (Session.State() == TlsState::VerifyingPeer) {
        VerifyAsked = true;
        Seen = Session.PeerCertificate();
        Session.SetPeerVerdict(Verdict(Seen));
    }
    const QByteArray out = Session.TakeCiphertext();
    if (!out.isEmpty() && Socket.state() == QAbstractSocket::ConnectedState) {
        Socket.write(out);
        Socket.flush();
    }
    // Buffered bytes are fed first; the end of stream is passed on only once none are left, and
    // only once.
    if (Socket.bytesAvailable() > 0 || Socket.waitForReadyRead(waitMs)) {
        Session.FeedCiphertext(Socket.readAll());
    } else if (Socket.state() != QAbstractSocket::ConnectedState && !FEndFed) {
        FEndFed = true;
        Session.FeedEndOfStream();
    }
    Received += Session.Read();
}

bool TlsTestConnection::PumpUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        Step(0);
        if (done())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        Step(20);
        if (done())
            return true;
    }
}

QByteArray TlsTestConnection::ReadUntil(const QByteArray &text, int timeoutMs)
{
    // A failed session ends the wait early, so callers must check the text returned.
    PumpUntil([&] { return Received.contains(text) || Session.State() == TlsState::Failed; }, timeoutMs);
    return Received;
}
