#include "engine/storage/ovFailureReason.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/translations/ovMessageTexts.h"

#include <QRegularExpression>

namespace {

// The engine's own forms: what follows the prefix is the socket's error text; a connect error
// ends with " to ADDRESS:PORT".
const QLatin1String ConnectError("500 Connect error - ");
const QLatin1String ConnectUnknownError("500 Connect Unknown Error (#");
const QLatin1String ControlClosed("500 Control connection closed - ");
const QLatin1String NoError("No Error");
// A download's local side failed: what follows ": " says why.
const QLatin1String LocalWriteError("550 Error writing local file");

// Splits "TEXT to ADDRESS" at its last " to ".
void SplitAddress(const QString &AText, QString &AError, QString &AAddress)
{
    const qsizetype at = AText.lastIndexOf(QLatin1String(" to "));
    AError = at < 0 ? AText : AText.left(at);
    AAddress = at < 0 ? QString() : AText.mid(at + 4);
}

} // namespace

QString FailureReason(const QString &ALastResponse)
{
    const QString response = ALastResponse.trimmed();
    QString error;
    QString address;
    if (response.startsWith(ConnectError)) {
        SplitAddress(response.mid(ConnectError.size()), error, address);
        return FormatText(MessageText(strReasonConnect), {address, error});
    }
    if (response.startsWith(ConnectUnknownError)) {
        SplitAddress(response.mid(ConnectUnknownError.size()), error, address);
        error.chop(1); // the number's closing ")"
        return FormatText(MessageText(strReasonConnectCode), {address, error});
    }
    if (response.startsWith(ControlClosed)) {
        error = response.mid(ControlClosed.size());
        return error == NoError ? MessageText(strReasonClosed) : FormatText(MessageText(strReasonLost), {error});
    }
    if (response.startsWith(LocalWriteError)) {
        error = response.mid(LocalWriteError.size());
        if (error.startsWith(QLatin1String(": ")))
            error.remove(0, 2);
        return FormatText(MessageText(strReasonLocal), {error.isEmpty() ? MessageText(strReasonNone) : error});
    }
    static const QRegularExpression reply(QStringLiteral("^[1-6]\\d\\d[ -]"));
    if (reply.match(response).hasMatch())
        return FormatText(MessageText(strReasonReply), {response});
    return response.isEmpty() ? MessageText(strReasonNone) : response;
}
