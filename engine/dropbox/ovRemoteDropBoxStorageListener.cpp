/*
 * Takes loopback connections, gathers each one's bytes until the request header is complete,
 * passes the query of a GET to the handler and sends the page it answers. The work after Listen
 * runs from socket signals, so the listener needs a running event loop in its thread.
 */
#include "engine/dropbox/ovRemoteDropBoxStorageListener.h"

#include "platform/core/Exception.h"

#include <QTcpSocket>
#include <QUrl>

namespace {

// A redirect carries a short query; anything longer is no redirect of ours.
constexpr qsizetype kMaxRequest = 16384;

} // namespace

TDropBoxCallbackListener::TDropBoxCallbackListener(THandler AHandler) : FHandler(std::move(AHandler))
{
    connect(&FServer, &QTcpServer::newConnection, this, &TDropBoxCallbackListener::Accept);
}

void TDropBoxCallbackListener::Listen(quint16 APort)
{
    if (!FServer.listen(QHostAddress::LocalHost, APort))
        throw Exception(QStringLiteral("Could not bind socket. Address and port are already in use: ")
                        + FServer.errorString());
}

void TDropBoxCallbackListener::Accept()
{
    while (QTcpSocket *socket = FServer.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
    }
}

void TDropBoxCallbackListener::Serve(QTcpSocket *ASocket)
{
    // A request may arrive in several pieces, so the bytes so far are kept as a property of their
    // own socket, and connections open at the same time do not mix.
    QByteArray request = ASocket->property("request").toByteArray() + ASocket->readAll();
    ASocket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) {
        if (request.size() > kMaxRequest)
            ASocket->abort();
        return;
    }
    // "GET /path?query HTTP/1.1"
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    // Another method, or a request line that is not three words, leaves the page empty and so is
    // answered with 404, like an empty page from the handler.
    QByteArray page;
    if (words.size() == 3 && words[0] == "GET")
        page = FHandler(QUrlQuery(QUrl::fromEncoded(words[1])));
    const QByteArray status = page.isEmpty() ? "404 Not Found" : "200 OK";
    ASocket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                   + QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
    // Qt sends the answer still waiting in the socket's buffer before it closes the connection.
    ASocket->disconnectFromHost();
}
