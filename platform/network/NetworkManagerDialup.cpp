/*
 * Drives NetworkManager through blocking D-Bus calls, to learn whether the machine is connected
 * and to bring up a saved dial-up profile. Dial picks the profile, asks for its activation and
 * then polls the resulting active connection until it is up, fails or runs out of time. Only a
 * success is remembered in FActive, which HangUp uses once and then forgets. D-Bus errors are
 * turned into invalid values, empty paths or outcomes, so callers test results instead of catching
 * exceptions.
 */
#include "platform/network/NetworkManagerDialup.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

namespace {

const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");

// NetworkManager's NMState and NMConnectivityState values, and NMActiveConnectionState.
constexpr uint StateConnectedLocal = 50;
// Compared for equality only: an unknown connectivity (0) does not count as having none.
constexpr uint ConnectivityNone = 1;
constexpr uint ActiveActivated = 2;
// The activation states are ordered, so this value and those above it mean the connection is going
// down or gone, while those below ActiveActivated mean it may still come up.
constexpr uint ActiveDeactivating = 3;

// Blocks the calling thread until the reply arrives or D-Bus times out. A failure comes back as a
// message that is not a ReplyMessage, so callers check the type before they touch the arguments.
QDBusMessage Call(const QDBusConnection &ABus, const QString &APath, const QString &AInterface,
                  const QString &AMethod, const QVariantList &AArguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, APath, AInterface, AMethod);
    message.setArguments(AArguments);
    return ABus.call(message);
}

// Invalid when the property cannot be read.
QVariant Property(const QDBusConnection &ABus, const QString &APath, const QString &AInterface, const QString &AName)
{
    const QDBusMessage reply = Call(ABus, APath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {AInterface, AName});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps its result in a D-Bus variant, which has to be unwrapped before toUInt
    // can work on it.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

bool IsDialupKind(const QMap<QString, QVariantMap> &ASettings)
{
    // A missing group or key reads as an empty string and so matches no kind.
    const QString type = ASettings.value(QStringLiteral("connection")).value(QStringLiteral("type")).toString();
    // Bluetooth profiles may also be of the network (PAN) sort, so the sub-type decides.
    if (type == QLatin1String("bluetooth"))
        return ASettings.value(QStringLiteral("bluetooth")).value(QStringLiteral("type")).toString() == QLatin1String("dun");
    return type == QLatin1String("gsm") || type == QLatin1String("cdma") || type == QLatin1String("pppoe");
}

} // namespace

TNetworkManagerDialup::TNetworkManagerDialup(const QDBusConnection &ABus)
    : FBus(ABus)
{
}

TNetworkManagerDialup::TNetwork TNetworkManagerDialup::Network() const
{
    // An unreadable State is taken to mean that no manager is running, and so is a bus that is not
    // connected.
    const QVariant state = FBus.isConnected() ? Property(FBus, ManagerPath, ManagerInterface, QStringLiteral("State"))
                                              : QVariant();
    if (!state.isValid())
        return TNetwork::NoManager;
    const QVariant connectivity = Property(FBus, ManagerPath, ManagerInterface, QStringLiteral("Connectivity"));
    // Connectivity can only veto. State 70 with connectivity 1 gives Offline, while state 50 with
    // an unreadable connectivity still gives Connected.
    const bool connected = state.toUInt() >= StateConnectedLocal
                           && !(connectivity.isValid() && connectivity.toUInt() == ConnectivityNone);
    return connected ? TNetwork::Connected : TNetwork::Offline;
}

TNetworkManagerDialup::TOutcome TNetworkManagerDialup::Dial(int AWaitMs)
{
    QString name;
    const QString connection = FindDialupConnection(name);
    if (connection.isEmpty())
        return TOutcome::NoDialupConnection;
    // The path "/" stands for "none" here: NetworkManager picks the device itself and gets no
    // specific object to connect to.
    const QDBusObjectPath none(QStringLiteral("/"));
    const QDBusMessage reply = Call(FBus, ManagerPath, ManagerInterface, QStringLiteral("ActivateConnection"),
                                    {QVariant::fromValue(QDBusObjectPath(connection)), QVariant::fromValue(none),
                                     QVariant::fromValue(none)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return TOutcome::Failed;
    // A reply means only that activation has begun. It names the active connection object, which
    // differs from the saved profile's path and is the one to poll and to deactivate.
    const QString active = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!WaitActivated(active, AWaitMs)) {
        // An attempt that is still dialling after the wait is not left behind.
        Call(FBus, ManagerPath, ManagerInterface, QStringLiteral("DeactivateConnection"),
             {QVariant::fromValue(QDBusObjectPath(active))});
        return TOutcome::Failed;
    }
    // Set only after success, so HangUp cannot act on an attempt that failed.
    FActive = active;
    FDialledName = name;
    return TOutcome::Dialled;
}

bool TNetworkManagerDialup::HangUp()
{
    if (FActive.isEmpty())
        return false;
    const QDBusMessage reply = Call(FBus, ManagerPath, ManagerInterface, QStringLiteral("DeactivateConnection"),
                                    {QVariant::fromValue(QDBusObjectPath(FActive))});
    // Forgotten even when the call failed, so a second HangUp returns false without asking
    // NetworkManager again.
    FActive.clear();
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString TNetworkManagerDialup::FindDialupConnection(QString &AName) const
{
    const QDBusMessage list = Call(FBus, ManagerPath + QStringLiteral("/Settings"),
                                   QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                   QStringLiteral("ListConnections"));
    if (list.type() != QDBusMessage::ReplyMessage || list.arguments().isEmpty())
        return {};
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(list.arguments().constFirst());
    for (const QDBusObjectPath &path : paths) {
        const QDBusMessage reply = Call(FBus, path.path(), QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                                        QStringLiteral("GetSettings"));
        // One unreadable profile is skipped and does not end the search.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        const auto settings = qdbus_cast<QMap<QString, QVariantMap>>(reply.arguments().constFirst());
        if (IsDialupKind(settings)) {
            AName = settings.value(QStringLiteral("connection")).value(QStringLiteral("id")).toString();
            return path.path();
        }
    }
    return {};
}

// Reads the state before looking at the deadline, so a wait of 0 ms still notices a connection
// that is already up.
bool TNetworkManagerDialup::WaitActivated(const QString &AActive, int AWaitMs) const
{
    const QDeadlineTimer deadline(AWaitMs);
    for (;;) {
        const QVariant state = Property(FBus, AActive, QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
                                        QStringLiteral("State"));
        // An unreadable state ends the wait at once, since NetworkManager removes the object of an
        // activation that has ended.
        if (!state.isValid() || state.toUInt() >= ActiveDeactivating)
            return false;
        if (state.toUInt() == ActiveActivated)
            return true;
        if (deadline.hasExpired())
            return false;
        // Limits the polling: a wait of 60,000 ms makes about 300 reads at most, and may overrun
        // by one pause and one call.
        QThread::msleep(200);
    }
}
