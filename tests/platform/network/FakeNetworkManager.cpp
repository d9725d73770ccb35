/*
 * Puts a small set of objects on a given bus under NetworkManager's own name and paths, so that a
 * client finds them where it would find the real service. The constructor builds them, hands them
 * through Serve to the worker thread and claims the bus name at the end. The result of each export
 * and of the claim is folded into FStarted, which a test checks before it goes on.
 */
#include "tests/platform/network/FakeNetworkManager.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>

TFakeNetworkManager::TFakeNetworkManager(const QString &AAddress, bool AConnected,
                                         const QList<QPair<QString, QString>> &AConnections)
    : FBus(QDBusConnection::connectToBus(AAddress, QStringLiteral("fake-network-manager")))
{
    // GetSettings returns this type over D-Bus, and QtDBus can marshal it only once it is
    // registered.
    qDBusRegisterMetaType<TConnectionSettings>();
    FThread.start();
    auto manager = std::make_unique<TFakeManager>();
    FManager = manager.get();
    if (AConnected) {
        FManager->FState = 70;
        FManager->FConnectivity = 4;
    }
    auto settings = std::make_unique<TFakeSettings>();
    int number = 0;
    for (const auto &[type, id] : AConnections) {
        // Numbers start at 1 in the order given, so the second pair is served at Settings/2.
        const QString path = QStringLiteral("/org/freedesktop/NetworkManager/Settings/%1").arg(++number);
        TConnectionSettings values{{QStringLiteral("connection"), {{QStringLiteral("type"), type}, {QStringLiteral("id"), id}}}};
        if (type == QLatin1String("bluetooth"))
            values.insert(QStringLiteral("bluetooth"), {{QStringLiteral("type"), QStringLiteral("dun")}});
        settings->FPaths << QDBusObjectPath(path);
        Serve(new TFakeConnection(values), path);
    }
    Serve(manager.release(), QStringLiteral("/org/freedesktop/NetworkManager"));
    Serve(settings.release(), QStringLiteral("/org/freedesktop/NetworkManager/Settings"));
    Serve(new TFakeActiveConnection, QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/1"));
    // Claimed last, so a client that sees the name finds the objects in place; after a failed
    // export it is not claimed at all.
    FStarted = FStarted && FBus.registerService(QStringLiteral("org.freedesktop.NetworkManager"));
}

TFakeNetworkManager::~TFakeNetworkManager()
{
    FBus.unregisterService(QStringLiteral("org.freedesktop.NetworkManager"));
    // connectToBus returns the existing connection for a known name, so the next fake gets a fresh
    // one only if this is dropped.
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-network-manager"));
    FThread.quit();
    // FObjects is destroyed after this body, when the thread can no longer be running a slot.
    FThread.wait();
}

void TFakeNetworkManager::Serve(QObject *AObject, const QString &APath)
{
    // Ownership passes to FObjects here; FManager stays a plain pointer into it.
    FObjects.emplace_back(AObject);
    AObject->moveToThread(&FThread);
    FStarted = FStarted && FBus.registerObject(APath, AObject, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
}
