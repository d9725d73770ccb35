#include "platform/net/HttpTunnelLayer.h"

#include <QHostAddress>

namespace {

// A CR, LF or NUL would let a host name or a user name add lines to the request.
bool HasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// The reason phrase of a status line, shown in a reply text: printable ASCII only, short.
QString Reason(const QByteArray &phrase)
{
    QString result;
    for (char c : phrase.left(100))
        if (c >= 0x20 && c < 0x7F)
            result.append(QLatin1Char(c));
    return result.trimmed();
}

} // namespace

QString HttpTunnelErrorText(int error)
{
    switch (error) {
    case httpTunnelNoError: return QStringLiteral("No error");
    case httpTunnelProtocolError: return QStringLiteral("Invalid reply from the HTTP proxy");
    case httpTunnelServerClosed: return QStringLiteral("The HTTP proxy closed the connection");
    case httpTunnelBadRequest: return QStringLiteral("The destination or the user code cannot be sent to the HTTP proxy");
    default: return QString();
    }
}

THttpTunnelLayer::THttpTunnelLayer(QString host, quint16 port, THttpTunnelAuthType authType, QString user,
                                   QString password)
    : FHost(std::move(host)), FPort(port), FAuthType(authType), FUser(std::move(user)), FPassword(std::move(password))
{
}

void THttpTunnelLayer::Begin()
{
    if (FHost.isEmpty() || HasLineBreak(FHost) || HasLineBreak(FUser) || HasLineBreak(FPassword)) {
        Fail(httpTunnelBadRequest, HttpTunnelErrorText(httpTunnelBadRequest));
        return;
    }
    QHostAddress address;
    const bool isIPv6 = address.setAddress(FHost) && address.protocol() == QAbstractSocket::IPv6Protocol;
    const QByteArray authority = (isIPv6 ? '[' + FHost.toUtf8() + ']' : FHost.toUtf8()) + ':' + QByteArray::number(FPort);
    QByteArray request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    if (FAuthType == htatBasic)
        request += "Proxy-Authorization: Basic " + (FUser + QLatin1Char(':') + FPassword).toUtf8().toBase64() + "\r\n";
    request += "\r\n";
    SendHandshake(request);
}

void THttpTunnelLayer::Parse(QByteArray &in)
{
    const qsizetype end = in.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = in.left(end);
    in.remove(0, end + 4);
    // "HTTP/1.x <status> <reason>"
    const qsizetype lineEnd = head.indexOf("\r\n");
    const QByteArray statusLine = lineEnd < 0 ? head : head.left(lineEnd);
    const QList<QByteArray> parts = statusLine.split(' ');
    bool ok = false;
    const int status = parts.size() >= 2 ? parts.at(1).toInt(&ok) : 0;
    if (!statusLine.startsWith("HTTP/1.") || !ok || status < 100 || status > 599) {
        Fail(httpTunnelProtocolError, HttpTunnelErrorText(httpTunnelProtocolError));
        return;
    }
    if (status >= 200 && status < 300) {
        Succeed();
        return;
    }
    const qsizetype reasonStart = statusLine.indexOf(' ', statusLine.indexOf(' ') + 1);
    const QString reason = reasonStart < 0 ? QString() : Reason(statusLine.mid(reasonStart + 1));
    Fail(httpTunnelNoError + status,
         QStringLiteral("HTTP proxy answered %1 %2").arg(status).arg(reason).trimmed());
}

qsizetype THttpTunnelLayer::ReplyBytesWanted(const QByteArray &in) const
{
    // The reply ends with an empty line: when In ends with a part of "\r\n\r\n", only the rest
    // of it is sure to belong to the reply.
    static const QByteArray end("\r\n\r\n");
    for (qsizetype part = end.size() - 1; part > 0; --part)
        if (in.endsWith(end.left(part)))
            return end.size() - part;
    return end.size();
}
