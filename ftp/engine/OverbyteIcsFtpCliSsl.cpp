#include "ftp/engine/OverbyteIcsFtpCliSsl.h"

#include "platform/core/StrUtils.h"

void TSslFtpClient::SetProtLevel(const QString &value)
{
    if (value != QLatin1String("P") && value != QLatin1String("C"))
        throw Exception(QStringLiteral("Protection level must be 'P' or 'C'."));
    FProtLevel = value;
}

void TSslFtpClient::SetAcceptableHostsList(const QString &text)
{
    FSslAcceptableHosts.clear();
    for (const QString &part : text.split(u';')) {
        const QString host = Trim(part);
        if (!host.isEmpty())
            FSslAcceptableHosts << host;
    }
}

void TSslFtpClient::OpenAsync()
{
    // Every new connection starts with plain data connections.
    FProtLevelSent.clear();
    FProtDataFlag = false;
    TFtpClient::OpenAsync();
}

void TSslFtpClient::AuthAsync()
{
    if (!ControlTlsActive()) {
        const QString command = FSslType == sslTypeAuthSsl ? QStringLiteral("AUTH SSL") : QStringLiteral("AUTH TLS");
        IssueCommand(ftpAuthAsync, ftpFctAuth, command, {234, 334});
        return;
    }
    if (!IsReadyForRequest()) {
        TriggerDisplay(QStringLiteral("Not ready for Auth"));
        return;
    }
    SetupCommandStep(ftpAuthAsync, ftpFctAuth);
    FOkResponses = {234};
    FStatusCode = 234;
    FLastMultiResponse.clear();
    FLastResponse = QStringLiteral("234 OK Secure connection already established");
    SetEngineState(ftpWaitingResponse);
    FinishRequest(0);
}

void TSslFtpClient::ProtAsync()
{
    FProtLevelSent = FProtLevel;
    IssueCommand(ftpProtAsync, ftpFctProt, QStringLiteral("PROT ") + FProtLevel, {200});
}

void TSslFtpClient::PbszAsync()
{
    IssueCommand(ftpPbszAsync, ftpFctPbsz, QStringLiteral("PBSZ ") + QString::number(FPBSZSize), {200});
}

void TSslFtpClient::CccAsync() { IssueCommand(ftpCccAsync, ftpFctCcc, QStringLiteral("CCC"), {200}); }

bool TSslFtpClient::HandleReplyExtension()
{
    if (FRequestResult != 0)
        return false;
    if (FFctPrv == ftpFctProt && FStatusCode == 200) {
        FProtDataFlag = FProtLevelSent == QLatin1String("P");
        return false;
    }
    const bool authAccepted = FFctPrv == ftpFctAuth && (FStatusCode == 234 || FStatusCode == 334);
    const bool cccAccepted = FFctPrv == ftpFctCcc && FStatusCode == 200;
    if (!authAccepted && !cccAccepted)
        return false;
    if (authAccepted && ControlTlsActive()) {
        RaiseEngineError(QStringLiteral("! Ssl Renegotiation Not Supported"));
        return true;
    }
    try {
        if (authAccepted) {
            StartControlTls();
        } else {
            TriggerDisplay(QStringLiteral("! SSL shutdown control channel started"));
            StartControlTlsShutdown();
        }
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        TriggerDisplay(QStringLiteral("! Init SSL failed ") + message);
        FNextRequest = nullptr;
        FailStep(QStringLiteral("550 ") + message);
    }
    return true;
}

void TSslFtpClient::StartControlTls()
{
    throw Exception(QStringLiteral("TLS is not available"));
}

void TSslFtpClient::StartControlTlsShutdown()
{
    throw Exception(QStringLiteral("TLS is not available"));
}

bool TSslFtpClient::ControlTlsActive() const
{
    return false;
}
