#pragma once
// TSslFtpClient: the engine with FTPS. This part holds the TLS commands (AUTH, PROT, PBSZ,
// CCC), the data-protection level and the settings; the TLS work on the sockets (the
// handshake after AUTH or at connect, the shutdown after CCC, TLS on data connections) is
// started through StartControlTls and StartControlTlsShutdown.
#include "ftp/engine/OverbyteIcsFtpCliSync.h"

#include <QStringList>

class TSslFtpClient : public TFtpClient
{
public:
    explicit TSslFtpClient(QObject *owner = nullptr) : TFtpClient(owner) {}

    void SetSslType(TFtpCliSslType value) override { FSslType = value; }
    /// "P" or "C"; anything else raises Exception and keeps the old level.
    const QString &ProtLevel() const { return FProtLevel; }
    void SetProtLevel(const QString &value);
    int PBSZSize() const { return FPBSZSize; }
    void SetPBSZSize(int value) { FPBSZSize = value; }
    const QStringList &SslAcceptableHosts() const { return FSslAcceptableHosts; }
    void SetSslAcceptableHosts(const QStringList &value) { FSslAcceptableHosts = value; }
    /// Hosts separated by ";"; blanks around them are dropped, empty parts skipped.
    void SetAcceptableHostsList(const QString &text);
    /// Data connections use TLS (PROT P was accepted on this connection).
    bool ProtDataFlag() const { return FProtDataFlag; }

    void OpenAsync() override;
    void AuthAsync() override;
    void ProtAsync() override;
    void PbszAsync() override;
    void CccAsync() override;

protected:
    bool HandleReplyExtension() override;
    /// Starts the TLS handshake on the control connection (client mode, server name
    /// HostName); the step ends when it is done. Raises when TLS cannot start.
    virtual void StartControlTls();
    /// Starts the two-way TLS shutdown of the control connection after CCC; the step ends
    /// when it is done. Raises when it cannot start.
    virtual void StartControlTlsShutdown();
    /// The control connection already runs TLS.
    virtual bool ControlTlsActive() const;

    QString FProtLevel = QStringLiteral("C");
    QString FProtLevelSent;
    bool FProtDataFlag = false;
    bool FRenegInitFlag = false;
    int FPBSZSize = 0;
    QStringList FSslAcceptableHosts;
};
