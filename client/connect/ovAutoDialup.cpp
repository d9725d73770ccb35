/*
 * Asks NetworkManager whether there is a network and, when there is none, has it dial. A missing
 * manager or a missing saved connection counts as "go on", so the connect itself shows whether the
 * server can be reached. FDialled links the two public methods: it is set by a successful dial and
 * cleared by the hang-up.
 */
#include "client/connect/ovAutoDialup.h"

#include "client/mainform/ovMainForm.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"

TAutoDialup::TAutoDialup(TfrmFTPTrakonMain &AForm, std::optional<QDBusConnection> ABus)
    : FForm(AForm), FBus(std::move(ABus))
{
}

TAutoDialup::~TAutoDialup() = default;

bool TAutoDialup::DialupIfNeeded()
{
    // After a successful dial the network is not asked again until HangUpIfAsked clears FDialled.
    if (!g_DialupDial || FDialled)
        return true;
    switch (Dialup().Network()) {
    case TNetworkManagerDialup::TNetwork::Connected:
        return true;
    case TNetworkManagerDialup::TNetwork::NoManager:
        // Without NetworkManager the network is whatever the system has: once in the log is enough.
        if (!FAbsenceLogged)
            Log(QStringLiteral("NetworkManager is not running: no automatic dial-up."));
        FAbsenceLogged = true;
        return true;
    case TNetworkManagerDialup::TNetwork::Offline:
        break;
    }
    Log(MainText(QStringLiteral("IDS_336"), QStringLiteral("Dialing to default dial-up connection...")));
    switch (Dialup().Dial()) {
    case TNetworkManagerDialup::TOutcome::Dialled:
        FDialled = true;
        Log(MainText(QStringLiteral("IDS_339"), QStringLiteral("Successfully connected to default dial-up connection.")));
        return true;
    case TNetworkManagerDialup::TOutcome::NoDialupConnection:
        // Nothing to dial: the connect itself tells whether the server is reachable.
        Log(QStringLiteral("NetworkManager has no saved dial-up connection."));
        return true;
    case TNetworkManagerDialup::TOutcome::Failed:
        break;
    }
    Log(MainText(QStringLiteral("IDS_337"), QStringLiteral("Unable to connect by dial-up.")));
    // A hidden window gets no box, which would wait for an answer; the log lines above are written
    // either way.
    if (FForm.isVisible())
        Dialogs().MessageDlg(MainText(QStringLiteral("IDS_338"), QStringLiteral("Unable to establish dial-up connection.")),
                             TMsgDlgType::mtWarning, mbOK, 0);
    return false;
}

void TAutoDialup::HangUpIfAsked()
{
    // FDialled is tested first, so a connection that was already up is left alone and the bus is
    // not joined just to end the window.
    if (FDialled && g_DialupHangUp)
        Dialup().HangUp();
    FDialled = false;
}

TNetworkManagerDialup &TAutoDialup::Dialup()
{
    if (!FDialup)
        FDialup = std::make_unique<TNetworkManagerDialup>(FBus.value_or(QDBusConnection::systemBus()));
    return *FDialup;
}

void TAutoDialup::Log(const QString &AText)
{
    FForm.AddSimpleLogEvent(AText);
    FForm.AddLogEvent(QStringLiteral("! ") + AText);
}
