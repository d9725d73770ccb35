#pragma once
// The listener that receives the browser's redirect after the authorisation: plain HTTP on
// 127.0.0.1 only, one GET per connection, read up to a small limit.
#include <QByteArray>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>

class TDropBoxCallbackListener : public QObject
{
public:
    /// Gets the request's query; answers the HTML page sent back, or an empty text for "404".
    using THandler = std::function<QByteArray(const QUrlQuery &AQuery)>;

    explicit TDropBoxCallbackListener(THandler AHandler);

    /// Raises Exception when the port cannot be bound.
    void Listen(quint16 APort);

private:
    void Accept();
    void Serve(class QTcpSocket *ASocket);

    THandler FHandler;
    QTcpServer FServer;
};
