#pragma once
// Dialling the default dial-up connection before a connect, when the Preferences ask for it, and
// hanging it up when the window ends.
#include "platform/network/NetworkManagerDialup.h"

class TfrmFTPTrakonMain;

class TAutoDialup
{
public:
    explicit TAutoDialup(TfrmFTPTrakonMain &AForm, const QDBusConnection &ABus = QDBusConnection::systemBus());

    /// False only when a dial-up was needed and failed.
    bool DialupIfNeeded();
    /// Hangs up what DialupIfNeeded dialled, when the Preferences ask for it.
    void HangUpIfAsked();

private:
    // In the simple log, and with "! " in the protocol log.
    void Log(const QString &AText);

    TfrmFTPTrakonMain &FForm;
    TNetworkManagerDialup FDialup;
    bool FDialled = false;
    bool FAbsenceLogged = false;
};
