#pragma once
// The common part of the proxy layers (SOCKS, HTTP tunnel): once the connection to the proxy
// is made, a handshake asks the proxy for a connection to the destination; after it the layer
// passes the stream through, so the socket behaves like a direct one. Replies are read no
// further than their end: what the destination sends after the proxy's last reply stays unread
// in the connection, so that the connected handle can also be handed to another owner.
#include "platform/net/SocketLayer.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TProxyLayer : public TSocketLayer
{
public:
    // Told once when the handshake fails, before the failure goes up as LayerConnected(error).
    using TErrorHandler = std::function<void(int error, const QString &text)>;
    void SetErrorHandler(TErrorHandler handler) { FOnError = std::move(handler); }

    void Start() override;
    qint64 Read(char *data, qint64 maxLen, int &error) override;
    qint64 Write(const char *data, qint64 len, int &error) override;
    bool HasBufferedData() const override;
    void LayerReadable() override;
    void LayerWritable() override;
    void LayerClosed(int error) override;

protected:
    // Sends the first request.
    virtual void Begin() = 0;
    // Reads replies from In (consuming what it used) and sends further requests; ends with
    // Succeed() or Fail(). Leaving In untouched means "wait for more bytes".
    virtual void Parse(QByteArray &in) = 0;
    // How many bytes may be read next without reading past the end of the reply that In has
    // begun (at least 1).
    virtual qsizetype ReplyBytesWanted(const QByteArray &in) const = 0;
    // The layer's error numbers for a proxy that closes during the handshake and for one that
    // does not speak the protocol, and the text of each of the layer's numbers.
    virtual int ClosedError() const = 0;
    virtual int ProtocolError() const = 0;
    virtual QString ErrorText(int error) const = 0;

    void SendHandshake(const QByteArray &bytes);
    void Succeed();
    void Fail(int error, const QString &text);
    bool Negotiating() const { return FState == TState::Negotiating; }

private:
    enum class TState { Idle, Negotiating, Done, Failed };

    void FlushHandshake();

    // A proxy that sends more than this before its reply ends is not speaking the protocol.
    static constexpr qsizetype MaxReplySize = 16384;

    TState FState = TState::Idle;
    QByteArray FIn;
    QByteArray FOut;
    TErrorHandler FOnError;
};
