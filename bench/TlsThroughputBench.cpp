// TLS download throughput of one loopback connection: our TlsSession over a plain blocking
// socket against `openssl s_server -WWW`, and curl against the same server for comparison;
// then against a peer that sends as fast as OpenSSL encrypts (on its own thread), which shows
// the layer's own limit. Every iteration makes a new connection with a full handshake, and only
// the file's bytes count (not the HTTP reply's header). Compare with `openssl speed -evp
// aes-256-gcm` (the cipher TLS 1.3 negotiates by default).
#include "platform/net/TlsContext.h"
#include "platform/net/TlsSession.h"

#include <benchmark/benchmark.h>
#include <openssl/ssl.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr qint64 FileSize = 256LL << 20;

// openssl s_server serving a file of FileSize bytes from a temporary folder.
class WebServer
{
public:
    WebServer()
    {
        const QString dir = FDir.path();
        const QString make = QStringLiteral(
            "cd '%1' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes "
            "-keyout key.pem -out cert.pem -subj /CN=localhost -addext subjectAltName=DNS:localhost "
            "-days 2 2>/dev/null && head -c %2 /dev/urandom > data.bin").arg(dir).arg(FileSize);
        if (std::system(make.toLocal8Bit().constData()) != 0)
            return;
        Port = FreePort();
        FPid = fork();
        if (FPid == 0) {
            if (chdir(dir.toLocal8Bit().constData()) != 0)
                _exit(127);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const QByteArray accept = QStringLiteral("127.0.0.1:%1").arg(Port).toLatin1();
            execlp("openssl", "openssl", "s_server", "-accept", accept.constData(), "-cert", "cert.pem",
                   "-key", "key.pem", "-WWW", "-quiet", static_cast<char *>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && !Listening(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~WebServer()
    {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }

    QString CaFile() const { return QDir(FDir.path()).filePath(QStringLiteral("cert.pem")); }
    QString KeyFile() const { return QDir(FDir.path()).filePath(QStringLiteral("key.pem")); }

    int Connect() const
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(Port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return fd;
    }

    quint16 Port = 0;

private:
    static quint16 FreePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }
    bool Listening() const
    {
        const int fd = Connect();
        if (fd < 0)
            return false;
        close(fd);
        return true;
    }

    QTemporaryDir FDir;
    pid_t FPid = -1;
};

WebServer &Server()
{
    static WebServer server;
    return server;
}

bool SendAll(int fd, const QByteArray &bytes)
{
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        const ssize_t sent = send(fd, bytes.constData() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        offset += sent;
    }
    return true;
}

// "MB": 10^6 payload bytes, shown per second of wall-clock time (the unit of "openssl speed").
void ReportRate(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * FileSize);
    state.counters["MB"] = benchmark::Counter(double(state.iterations() * FileSize) / 1e6, benchmark::Counter::kIsRate);
}

// One download through a new TlsSession on a connected socket; gives the payload bytes received
// (with `httpReply`, those after the reply's header), -1 when the session failed.
qint64 Download(int fd, TlsContext &context, const QByteArray &request, bool httpReply, QString &handshake,
                QString &error)
{
    if (fd < 0) {
        error = QStringLiteral("cannot connect");
        return -1;
    }
    TlsSession session;
    session.StartClient(context, QStringLiteral("localhost"));
    session.Write(request);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    QByteArray plain(256 * 1024, Qt::Uninitialized);
    QByteArray header; // the reply's start until its blank line
    bool inHeader = httpReply;
    qint64 received = 0;
    // Reads the plain text into one buffer, as the socket's user does.
    const auto take = [&] {
        for (qint64 count; (count = session.Read(plain.data(), plain.size())) > 0;) {
            if (!inHeader) {
                received += count;
                continue;
            }
            header.append(plain.constData(), count);
            const qsizetype end = header.indexOf("\r\n\r\n");
            if (end >= 0) {
                inHeader = false;
                received += header.size() - (end + 4);
            }
        }
    };
    for (;;) {
        if (session.State() == TlsState::VerifyingPeer)
            session.SetPeerVerdict(session.PeerCertificate().IsVerified());
        if (!SendAll(fd, session.TakeCiphertext()))
            break;
        take();
        const TlsState state = session.State();
        if (state == TlsState::PeerClosed || state == TlsState::Failed || state == TlsState::Closed)
            break;
        const ssize_t read = recv(fd, buffer.data(), buffer.size(), 0);
        if (read <= 0) {
            session.FeedEndOfStream();
            take();
            break;
        }
        session.FeedCiphertext(buffer.constData(), read);
    }
    close(fd);
    handshake = session.HandshakeMessage();
    error = session.ErrorText();
    return session.State() == TlsState::Failed ? -1 : received;
}

// Downloads of FileSize payload bytes, each through a session of its own (no resumption).
template <class Connect>
void RunDownloads(benchmark::State &state, Connect connect, const QByteArray &request, bool httpReply)
{
    TlsContext context;
    context.SetCaFile(Server().CaFile());
    QString handshake;
    for (auto _ : state) {
        QString error;
        const qint64 received = connect([&](int fd) { return Download(fd, context, request, httpReply, handshake, error); });
        if (received != FileSize) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 bytes: %3").arg(received).arg(FileSize).arg(error)));
            return;
        }
    }
    ReportRate(state);
    state.SetLabel(handshake.toStdString());
}

void TlsSessionDownload(benchmark::State &state)
{
    RunDownloads(state, [](const auto &download) { return download(Server().Connect()); },
                 "GET /data.bin HTTP/1.0\r\n\r\n", true);
}
BENCHMARK(TlsSessionDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void CurlDownload(benchmark::State &state)
{
    const QByteArray command = QStringLiteral("curl -s --cacert '%1' -o /dev/null https://localhost:%2/data.bin")
                                   .arg(Server().CaFile())
                                   .arg(Server().Port)
                                   .toLocal8Bit();
    for (auto _ : state) {
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    ReportRate(state);
}
BENCHMARK(CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The server side of the peers below, with the web server's certificate.
SSL_CTX *NewServerContext()
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(context, Server().CaFile().toLocal8Bit().constData(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(context, Server().KeyFile().toLocal8Bit().constData(), SSL_FILETYPE_PEM);
    return context;
}

// A peer on its own thread that sends FileSize bytes of plain text through OpenSSL as fast as it
// can: no file reading, 16 KiB records.
class FastPeer
{
public:
    FastPeer()
    {
        FContext = NewServerContext();
        FListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length);
        listen(FListener, 1);
        FPort = ntohs(address.sin_port);
    }
    ~FastPeer()
    {
        close(FListener);
        SSL_CTX_free(FContext);
    }

    // Connects, and serves the connection on a thread of its own.
    int Connect(std::thread &serving)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(FPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        const int peer = accept(FListener, nullptr, nullptr);
        serving = std::thread([this, peer] { Serve(peer); });
        return fd;
    }

private:
    void Serve(int fd)
    {
        SSL *ssl = SSL_new(FContext);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            const QByteArray block(256 * 1024, 'x');
            for (qint64 sent = 0; sent < FileSize; sent += block.size()) {
                if (SSL_write(ssl, block.constData(), static_cast<int>(block.size())) <= 0)
                    break;
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(fd);
    }

    SSL_CTX *FContext = nullptr;
    int FListener = -1;
    quint16 FPort = 0;
};

void TlsSessionFromFastPeer(benchmark::State &state)
{
    FastPeer peer;
    RunDownloads(state,
                 [&peer](const auto &download) {
                     std::thread serving;
                     const qint64 received = download(peer.Connect(serving));
                     serving.join();
                     return received;
                 },
                 QByteArray(), false);
}
BENCHMARK(TlsSessionFromFastPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

namespace {

// Everything a server sends for FileSize bytes of plain text after the handshake with `session`,
// made in memory: the records, ready to be fed. Empty when the handshake failed.
QByteArray RecordsFromMemoryPeer(SSL_CTX *serverContext, TlsSession &session)
{
    SSL *server = SSL_new(serverContext);
    BIO *toServer = BIO_new(BIO_s_mem());
    BIO *fromServer = BIO_new(BIO_s_mem());
    SSL_set_bio(server, toServer, fromServer);
    SSL_set_accept_state(server);
    const auto fromServerBytes = [&] {
        QByteArray bytes(static_cast<qsizetype>(BIO_ctrl_pending(fromServer)), Qt::Uninitialized);
        BIO_read(fromServer, bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    };
    bool serverDone = false;
    for (int round = 0; round < 10 && !(serverDone && session.State() == TlsState::Established); ++round) {
        const QByteArray toServerBytes = session.TakeCiphertext();
        BIO_write(toServer, toServerBytes.constData(), static_cast<int>(toServerBytes.size()));
        serverDone = SSL_do_handshake(server) == 1;
        session.FeedCiphertext(fromServerBytes());
        if (session.State() == TlsState::VerifyingPeer)
            session.SetPeerVerdict(session.PeerCertificate().IsVerified());
    }
    QByteArray records;
    if (serverDone && session.State() == TlsState::Established) {
        records.reserve(FileSize + FileSize / 256);
        const QByteArray block(256 * 1024, 'x');
        for (qint64 sent = 0; sent < FileSize; sent += block.size()) {
            SSL_write(server, block.constData(), static_cast<int>(block.size()));
            records += fromServerBytes();
        }
    }
    SSL_free(server);
    return records;
}

// The session's own cost, without a socket or a peer: records made beforehand are fed in pieces
// of the size a socket read gives, and the plain text is read into one buffer.
void TlsSessionFromMemory(benchmark::State &state)
{
    SSL_CTX *serverContext = NewServerContext();
    TlsContext context;
    context.SetCaFile(Server().CaFile());
    constexpr qsizetype Piece = 256 * 1024;
    QByteArray plain(Piece, Qt::Uninitialized);
    for (auto _ : state) {
        state.PauseTiming();
        TlsSession session;
        session.StartClient(context, QStringLiteral("localhost"));
        const QByteArray records = RecordsFromMemoryPeer(serverContext, session);
        state.ResumeTiming();
        qint64 received = 0;
        for (qsizetype offset = 0; offset < records.size(); offset += Piece) {
            session.FeedCiphertext(records.constData() + offset, qMin(Piece, records.size() - offset));
            for (qint64 count; (count = session.Read(plain.data(), plain.size())) > 0;)
                received += count;
        }
        if (received != FileSize) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 bytes: %3").arg(received).arg(FileSize).arg(session.ErrorText())));
            break;
        }
    }
    SSL_CTX_free(serverContext);
    ReportRate(state);
}
BENCHMARK(TlsSessionFromMemory)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
