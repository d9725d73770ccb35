#pragma once
// Dialling the default dial-up connection before a connect, when the Preferences ask for it, and
// hanging it up when the window ends.
#include "platform/network/NetworkManagerDialup.h"

#include <memory>
#include <optional>

class TfrmFTPTrakonMain;

class TAutoDialup
{
public:
    // The system bus unless ABus is given; it is joined only when a dial-up is first asked for.
    explicit TAutoDialup(TfrmFTPTrakonMain &AForm, std::optional<QDBusConnection> ABus = {});
    ~TAutoDialup();

    /// False only when a dial-up was needed and failed.
    bool DialupIfNeeded();
    /// Hangs up what DialupIfNeeded dialled, when the Preferences ask for it.
    void HangUpIfAsked();

private:
    // In the simple log, and with "! " in the protocol log.
    void Log(const QString &AText);
    TNetworkManagerDialup &Dialup();

    TfrmFTPTrakonMain &FForm;
    std::optional<QDBusConnection> FBus;
    std::unique_ptr<TNetworkManagerDialup> FDialup;
    bool FDialled = false;
    bool FAbsenceLogged = false;
};
