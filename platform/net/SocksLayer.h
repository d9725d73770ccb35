#pragma once
// SOCKS 4, 4A and 5 (with user name and password) as a layer: asks the SOCKS server for a
// connection to the destination, then passes the stream through. Failures carry the error
// numbers below and one of their texts, which the FTP engine copies into its last response.
#include "platform/net/ProxyLayer.h"

enum : int {
    socksNoError = 20000,
    socksProtocolError = 20001,
    socksVersionError = 20002,
    socksAuthMethodError = 20003,
    socksGeneralFailure = 20004,
    socksConnectionNotAllowed = 20005,
    socksNetworkUnreachable = 20006,
    socksHostUnreachable = 20007,
    socksConnectionRefused = 20008,
    socksTtlExpired = 20009,
    socksUnknownCommand = 20010,
    socksUnknownAddressType = 20011,
    socksRequestRejected = 20012,
    socksIdentdUnreachable = 20013,
    socksUserCodeMismatch = 20014,
    socksAuthenticationFailed = 20015,
    socksServerClosed = 20016,
    socksUnknownError = 20017,
};

// The text of a SOCKS error number; empty for numbers outside the range.
QString SocksErrorText(int error);

enum class TSocksVersion { Socks4, Socks4A, Socks5 };

class TSocksLayer : public TProxyLayer
{
public:
    // Host is the destination as a name or a literal address (SOCKS 4: an IPv4 address).
    // User and password are sent when given: the user as SOCKS 4 user id, both for the
    // SOCKS 5 user/password method.
    TSocksLayer(TSocksVersion version, QString host, quint16 port, QString user, QString password);

protected:
    void Begin() override;
    void Parse(QByteArray &in) override;
    qsizetype ReplyBytesWanted(const QByteArray &in) const override;
    int ClosedError() const override { return socksServerClosed; }
    int ProtocolError() const override { return socksProtocolError; }
    QString ErrorText(int error) const override { return SocksErrorText(error); }

private:
    enum class TStep { Socks4Reply, MethodReply, AuthReply, ConnectReply };

    void SendConnectRequest();

    TSocksVersion FVersion;
    QString FHost;
    quint16 FPort;
    QByteArray FUser;
    QByteArray FPassword;
    TStep FStep = TStep::Socks4Reply;
};
