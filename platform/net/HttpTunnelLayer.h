#pragma once
// An HTTP CONNECT tunnel as a layer, with optional Basic authentication: asks the HTTP proxy
// for a connection to the destination, then passes the stream through. A proxy that refuses
// gives 21000 + its HTTP status (21407: authentication required); the texts go into the FTP
// engine's last response.
#include "platform/net/ProxyLayer.h"

enum : int {
    httpTunnelNoError = 21000,
    httpTunnelProtocolError = 21001,
    httpTunnelServerClosed = 21002,
    httpTunnelBadRequest = 21003,
    // 21100 to 21599: the proxy answered with the HTTP status error - 21000.
};

// The fixed text of the layer's own error numbers; empty for the status numbers.
QString HttpTunnelErrorText(int error);

enum THttpTunnelAuthType { htatNone, htatBasic };

class THttpTunnelLayer : public TProxyLayer
{
public:
    THttpTunnelLayer(QString host, quint16 port, THttpTunnelAuthType authType, QString user, QString password);

protected:
    void Begin() override;
    void Parse(QByteArray &in) override;
    qsizetype ReplyBytesWanted(const QByteArray &in) const override;
    int ClosedError() const override { return httpTunnelServerClosed; }
    int ProtocolError() const override { return httpTunnelProtocolError; }
    QString ErrorText(int error) const override { return HttpTunnelErrorText(error); }

private:
    QString FHost;
    quint16 FPort;
    THttpTunnelAuthType FAuthType;
    QString FUser;
    QString FPassword;
};
