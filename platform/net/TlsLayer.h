#pragma once
// TTlsLayer: a TLS client session (TlsSession) run as a layer of a TWSocket. It reads ciphertext
// from the layer below, writes the session's records to it, and gives the socket's user plain
// text. Pushed before Connect it starts when the connection is made and holds OnSessionConnected
// back until the handshake is done; pushed onto an open connection it starts at once.
//
// - Nothing of the user's data enters the session before the certificate check and the
//   handshake-done handler have accepted the peer: until then Write takes nothing.
// - A full handshake asks TTlsLayerEvents::TlsVerifyPeer; a failed handshake fails the connect
//   (OnSessionConnected(error)) or closes an open connection (OnSessionClosed(error)).
// - The peer's close-notify is answered at once. Afterwards the stream ends cleanly at the end of
//   the TCP connection; data the peer sends in plain text is held until Shutdown asks for it.
// - The end of the TCP connection without a close-notify after the handshake reads as the error
//   TlsErrTruncated (after every plain byte that came before it); a broken record as
//   TlsErrProtocol.
// - ShutdownSend (TWSocket::ShutDown(1), the end of an upload) sends a close-notify before the
//   TCP end; the peer's direction then ends cleanly at the end of the TCP connection.
// - Shutdown (FTP's CCC) runs the two-way close; once it went through, the layer passes the
//   plain connection through, starting with the plain bytes that came behind the peer's
//   close-notify.
#include "platform/net/SocketLayer.h"
#include "platform/net/TlsSession.h"

#include <QByteArray>

#include <memory>

class TlsSessionCache;

// What the layer reports to its owner, on the socket's thread.
class TTlsLayerEvents
{
public:
    virtual ~TTlsLayerEvents() = default;
    // A full handshake reached the certificate check. `ok` starts as 1 when OpenSSL verified the
    // certificate (CA store and host name), else 0; the handshake goes on only when it is not 0.
    virtual void TlsVerifyPeer(int &ok, const TlsCertificateInfo &certificate) = 0;
    // The handshake ended: 0, or the error number (the text is the session's HandshakeMessage).
    // Setting `disconnect` after a successful handshake ends the connection with
    // TlsErrHandshakeFailed before any user data has passed.
    virtual void TlsHandshakeDone(int error, const TlsCertificateInfo &certificate, bool &disconnect) = 0;
    // The two-way close asked for with Shutdown ended: 0 (the connection is plain from now on) or
    // the error.
    virtual void TlsShutdownDone(int error) = 0;
};

class TTlsLayer : public TSocketLayer
{
public:
    // `session` must have been started (TlsSession::StartClient); its first records wait until
    // Start. The owner may keep the session to look at it after the layer has gone.
    TTlsLayer(std::shared_ptr<TlsSession> session, TTlsLayerEvents *events);
    ~TTlsLayer() override;

    const TlsSession &Session() const { return *FSession; }
    // The two-way close (CCC); TlsShutdownDone follows.
    void Shutdown();
    // After a completed Shutdown: the layer passes plain bytes through.
    bool IsPlain() const { return FPlain; }

    void Start() override;
    qint64 Read(char *data, qint64 maxLen, int &error) override;
    qint64 Write(const char *data, qint64 len, int &error) override;
    int ShutdownSend() override;
    bool HasBufferedData() const override;
    void LayerReadable() override;
    void LayerWritable() override;

private:
    void ReadLower();
    void FlushCiphertext();
    void Pump();
    bool Step(bool &again);
    bool ReportHandshake(int error);
    void CollectPlainText();
    // 0: the stream ended cleanly; an error number; -1: not at its end.
    int EndOfStream() const;
    bool Gone(const std::shared_ptr<bool> &alive) const { return !*alive || IsDetached(); }

    std::shared_ptr<TlsSession> FSession;
    TTlsLayerEvents *FEvents;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    QByteArray FCipherIn;  // room for the ciphertext read in one event, on its way to the session
    QByteArray FCipherOut; // records the layer below has not taken yet
    qsizetype FCipherOffset = 0;
    qint64 FPlainAnnounced = 0; // plain text in the session that LayerReadable has told of
    QByteArray FTrailing;  // plain bytes behind the peer's close-notify

    bool FStarted = false;           // the connection below is there
    bool FHandshakeReported = false;
    bool FAccepted = false;          // the handshake-done handler let the connection go on
    bool FRefused = false;           // the handshake-done handler asked to disconnect
    bool FUpperWantsWrite = false;   // Write took less than offered: LayerWritable is due
    bool FReadableDue = false;       // plain text or the end arrived: LayerReadable is due
    bool FEndSignalled = false;      // LayerReadable has told of the end of the stream
    bool FEndDelivered = false;      // Read has given the end of the stream
    bool FLowerEnded = false;        // the layer below gave its end or an error
    int FLowerError = 0;
    int FWriteError = 0;             // the layer below refused our records
    bool FHalfClosed = false;        // ShutdownSend ran: our direction is over
    bool FLowerShutdownDue = false;  // end the TCP direction once our records are out
    bool FShutdownRequested = false; // Shutdown (CCC) ran
    bool FShutdownReported = false;
    bool FPlain = false;
    bool FInPump = false;
    bool FPumpAgain = false;
};
