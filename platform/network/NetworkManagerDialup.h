#pragma once
// The default dial-up connection of a Linux desktop: NetworkManager's first saved connection of a
// dial-up kind (mobile broadband, PPPoE, Bluetooth DUN), brought up over the system bus when
// NetworkManager has no connectivity, and taken down again on request.
#include <QDBusConnection>
#include <QString>

class TNetworkManagerDialup
{
public:
    enum class TNetwork { NoManager, Connected, Offline };
    enum class TOutcome {
        Dialled,
        NoDialupConnection,
        Failed // activation refused, or the connection did not come up in time
    };

    // The system bus by default; tests give a private one.
    explicit TNetworkManagerDialup(const QDBusConnection &ABus = QDBusConnection::systemBus());

    // Whether NetworkManager runs and has connectivity.
    TNetwork Network() const;
    // Blocks until the connection is up, fails, or AWaitMs have passed.
    TOutcome Dial(int AWaitMs = 60'000);
    // Takes down what Dial brought up; false when there is nothing to take down.
    bool HangUp();

    // The saved connection Dial chose (its id), for the log.
    QString DialledName() const { return FDialledName; }

private:
    // The object path of the first dial-up connection and its id; empty when there is none.
    QString FindDialupConnection(QString &AName) const;
    bool WaitActivated(const QString &AActive, int AWaitMs) const;

    QDBusConnection FBus;
    QString FActive;
    QString FDialledName;
};
