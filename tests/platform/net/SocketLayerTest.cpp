// The seam for layers between the connection and the socket's user (where TLS goes): a layer
// pushed before Connect or onto an open connection transforms the stream both ways, a layer
// that holds its handshake back delays OnSessionConnected, and a failing layer closes the socket.
#include "tests/platform/net/NetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Flips every byte; with one on each end the users see the plain stream.
class TFlipLayer : public TSocketLayer
{
public:
    // Works in the caller's buffer after the lower layer has filled it. A count of zero or less
    // skips the loop, so an end or an error reaches the caller unchanged together with error.
    qint64 Read(char *data, qint64 maxLen, int &error) override
    {
        const qint64 count = Lower()->Read(data, maxLen, error);
        for (qint64 i = 0; i < count; ++i)
            data[i] = static_cast<char>(~data[i]);
        return count;
    }
    // The caller's data is const, so the flip is done on a copy. Each byte is flipped on its own
    // and the length stays the same, so the count from the lower layer also fits the caller's
    // unflipped data, even after a partial write.
    qint64 Write(const char *data, qint64 len, int &error) override
    {
        QByteArray flipped(data, len);
        for (char &c : flipped)
            c = static_cast<char>(~c);
        return Lower()->Write(flipped.constData(), len, error);
    }
};

// Reports connected only after the peer has sent one byte, like a handshake.
class THandshakeLayer : public TSocketLayer
{
public:
    // Only notes the call. Nothing is reported upwards here, and that is what holds
    // OnSessionConnected back until LayerReadable has seen the answer.
    void Start() override { FStarted = true; }
    void LayerReadable() override
    {
        // After the handshake the layer is transparent: it leaves the data unread and passes the
        // notice up.
        if (FDone) {
            Upper()->LayerReadable();
            return;
        }
        char byte;
        int error = 0;
        // Takes exactly one byte, so anything sent behind the answer stays below for the user. If
        // no byte is there yet, the layer stays undone and waits for the next notice.
        if (Lower()->Read(&byte, 1, error) == 1) {
            // Set before the call up, so that a LayerReadable arriving during that call is already
            // passed on and not taken for the answer.
            FDone = true;
            Upper()->LayerConnected(byte == '+' ? 0 : WSAECONNABORTED);
        }
    }
    bool FStarted = false;
    bool FDone = false;
};

// Writes its ShutdownSend and its destruction into a log shared with the other layers.
class TRecordingLayer : public TSocketLayer
{
public:
    TRecordingLayer(QStringList &log, const QString &name) : FLog(log), FName(name) {}
    ~TRecordingLayer() override { FLog << FName + QStringLiteral(" destroyed"); }
    int ShutdownSend() override
    {
        // Logged before the base class passes the call down. The other way round, the lower layer
        // would appear first in the log.
        FLog << FName + QStringLiteral(" shut down");
        return TSocketLayer::ShutdownSend();
    }

private:
    QStringList &FLog;
    QString FName;
};

// A connected client and server on the loopback interface, both in this process and driven by the
// same event loop.
struct TPair
{
    TWSocket Listener, Server, Client;
    TEventLog ServerLog, ClientLog;

    // beforeConnect runs when the client is set up but not yet connecting, the moment to push a
    // first layer. Open returns once the server side is connected; the client may still be
    // waiting, so tests pump for ClientLog.Connected themselves.
    void Open(const std::function<void()> &beforeConnect)
    {
        Listener.SetAddr(QStringLiteral("127.0.0.1"));
        // Port 0 lets the system pick a free one. GetXPort can therefore give the client its port
        // only after Listen.
        Listener.SetPort(QStringLiteral("0"));
        Listener.OnSessionAvailable = [this](TWSocket *sender, int) {
            const NativeSocket::THandle handle = sender->Accept();
            // One connection is enough for a pair, so the listener closes after the first. The
            // accepted handle is separate and lives on in Server.
            sender->Close();
            Server.Dup(handle);
        };
        Listener.Listen();
        ServerLog.Watch(Server);
        ClientLog.Watch(Client);
        Client.SetAddr(QStringLiteral("127.0.0.1"));
        Client.SetPort(QString::number(Listener.GetXPort()));
        beforeConnect();
        Client.Connect();
        PumpUntil([this] { return Server.State() == wsConnected; });
    }
};

TEST(SocketLayerTest, LayersBeforeConnectAndOnAnOpenConnection)
{
    TPair pair;
    pair.Open([&] { pair.Client.PushLayer(std::make_unique<TFlipLayer>()); });
    ASSERT_TRUE(PumpUntil([&] { return pair.ClientLog.Connected.has_value(); }));
    ASSERT_EQ(*pair.ClientLog.Connected, 0);
    // Without a layer on the server the bytes arrive flipped.
    pair.Client.SendStr("AB");
    ASSERT_TRUE(PumpUntil([&] { return pair.ServerLog.Received.size() == 2; }));
    // 'A' is 0x41 and flips to 0xBE, 'B' is 0x42 and flips to 0xBD.
    EXPECT_EQ(pair.ServerLog.Received, QByteArray("\xBE\xBD"));
    pair.Server.PushLayer(std::make_unique<TFlipLayer>());
    const QByteArray data = Pattern(2 * 1024 * 1024);
    pair.Client.SendStr(data);
    pair.Server.SendStr("back");
    // The log still holds the two flipped bytes from before the push, hence 2 + 2097152 on the
    // server and mid(2) below.
    ASSERT_TRUE(PumpUntil([&] { return pair.ServerLog.Received.size() == 2 + data.size() && pair.ClientLog.Received.size() == 4; }));
    EXPECT_EQ(pair.ServerLog.Received.mid(2), data);
    EXPECT_EQ(pair.ClientLog.Received, "back");
    // Taken off again: plain bytes.
    EXPECT_NE(pair.Server.PopLayer(), nullptr);
    EXPECT_EQ(pair.Server.TopLayer(), nullptr);
}

TEST(SocketLayerTest, HandshakeLayerDelaysConnectedOrFailsIt)
{
    for (const char answer : {'+', '-'}) {
        SCOPED_TRACE(answer);
        TPair pair;
        // The socket takes ownership; the raw pointer is kept only to look at FStarted while the
        // layer is still in place.
        auto *layer = new THandshakeLayer;
        pair.Open([&] { pair.Client.PushLayer(std::unique_ptr<TSocketLayer>(layer)); });
        // Gives a connected event that comes too early the time to show up; checking at once would
        // prove nothing.
        PumpFor(50);
        EXPECT_TRUE(layer->FStarted);
        EXPECT_FALSE(pair.ClientLog.Connected.has_value());
        EXPECT_EQ(pair.Client.State(), wsSocksConnected);
        pair.Server.SendStr(QByteArray(1, answer));
        ASSERT_TRUE(PumpUntil([&] { return pair.ClientLog.Connected.has_value(); }));
        EXPECT_EQ(*pair.ClientLog.Connected, answer == '+' ? 0 : WSAECONNABORTED);
        // With '-' the error arrives through OnSessionConnected and the socket ends up closed, not
        // left half open.
        EXPECT_EQ(pair.Client.State(), answer == '+' ? wsConnected : wsClosed);
    }
}

TEST(SocketLayerTest, LayerFailingOnAnOpenConnectionClosesIt)
{
    TPair pair;
    pair.Open([] {});
    ASSERT_TRUE(PumpUntil([&] { return pair.ClientLog.Connected.has_value(); }));
    // The session was already reported as connected, so this layer's failure has to come out as a
    // close with the same error code.
    pair.Client.PushLayer(std::make_unique<THandshakeLayer>());
    pair.Server.SendStr("-");
    ASSERT_TRUE(PumpUntil([&] { return pair.ClientLog.Closed.has_value(); }));
    EXPECT_EQ(*pair.ClientLog.Closed, WSAECONNABORTED);
}

TEST(SocketLayerTest, SendingEndsTopFirstAndReadingGoesOn)
{
    QStringList log; // outlives the layers
    TPair pair;
    pair.Open([] {});
    ASSERT_TRUE(PumpUntil([&] { return pair.ClientLog.Connected.has_value(); }));
    pair.Client.PushLayer(std::make_unique<TRecordingLayer>(log, QStringLiteral("lower")));
    pair.Client.PushLayer(std::make_unique<TRecordingLayer>(log, QStringLiteral("upper")));
    EXPECT_EQ(pair.Client.ShutDown(1), 0);
    // Checked without pumping: the shutdown has to pass through both layers before ShutDown
    // returns.
    EXPECT_EQ(log, QStringList({QStringLiteral("upper shut down"), QStringLiteral("lower shut down")}));
    pair.Server.SendStr("after");
    EXPECT_TRUE(PumpUntil([&] { return pair.ClientLog.Received == "after"; }));
}

TEST(SocketLayerTest, LayersAreDestroyedTopFirst)
{
    for (const bool destroySocket : {false, true}) {
        SCOPED_TRACE(destroySocket ? "socket destroyed" : "socket closed");
        QStringList log;
        // On the heap, so that one of the two runs can destroy the sockets at a chosen point while
        // log lives on.
        auto pair = std::make_unique<TPair>();
        pair->Open([] {});
        ASSERT_TRUE(PumpUntil([&] { return pair->ClientLog.Connected.has_value(); }));
        pair->Client.PushLayer(std::make_unique<TRecordingLayer>(log, QStringLiteral("lower")));
        pair->Client.PushLayer(std::make_unique<TRecordingLayer>(log, QStringLiteral("upper")));
        if (destroySocket) {
            // No event loop turn follows, so the layers must be gone by the time the destructors
            // have run.
            pair.reset();
        } else {
            pair->Client.Close();
            EXPECT_TRUE(log.isEmpty()); // freed on a later turn of the event loop
            PumpUntil([&] { return log.size() == 2; });
        }
        EXPECT_EQ(log, QStringList({QStringLiteral("upper destroyed"), QStringLiteral("lower destroyed")}));
    }
}

} // namespace
