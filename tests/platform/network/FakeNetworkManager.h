#pragma once
// A stand-in of NetworkManager's D-Bus interface: the manager's State and Connectivity, saved
// connections of given types, and activations that come up at once. It serves on a thread of its
// own, so that the blocking calls of the code under test are answered.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <memory>
#include <vector>

using TConnectionSettings = QMap<QString, QVariantMap>;

class TFakeManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ State)
    Q_PROPERTY(uint Connectivity READ Connectivity)

public:
    uint FState = 20;        // disconnected
    uint FConnectivity = 1;  // none

    uint State() const { return FState; }
    uint Connectivity() const { return FConnectivity; }

    // What the code under test asked for, in order ("activate <path>", "deactivate <path>").
    QStringList Calls() const
    {
        QMutexLocker hold(&FMutex);
        return FCalls;
    }

public slots:
    QDBusObjectPath ActivateConnection(const QDBusObjectPath &AConnection, const QDBusObjectPath &, const QDBusObjectPath &)
    {
        Note(QStringLiteral("activate ") + AConnection.path());
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/1"));
    }
    void DeactivateConnection(const QDBusObjectPath &AActive) { Note(QStringLiteral("deactivate ") + AActive.path()); }

private:
    void Note(const QString &ACall)
    {
        QMutexLocker hold(&FMutex);
        FCalls << ACall;
    }

    mutable QMutex FMutex;
    QStringList FCalls;
};

class TFakeSettings : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Settings")

public:
    QList<QDBusObjectPath> FPaths;

public slots:
    QList<QDBusObjectPath> ListConnections() { return FPaths; }
};

class TFakeConnection : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Settings.Connection")

public:
    explicit TFakeConnection(const TConnectionSettings &ASettings) : FSettings(ASettings) {}

public slots:
    TConnectionSettings GetSettings() { return FSettings; }

private:
    TConnectionSettings FSettings;
};

class TFakeActiveConnection : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Connection.Active")
    Q_PROPERTY(uint State READ State)

public:
    uint State() const { return 2; } // activated
};

class TFakeNetworkManager
{
public:
    // Connections are given as (type, id); a "bluetooth" one is of the DUN kind.
    TFakeNetworkManager(const QString &AAddress, bool AConnected, const QList<QPair<QString, QString>> &AConnections);
    ~TFakeNetworkManager();

    bool Started() const { return FStarted; }
    QStringList Calls() const { return FManager->Calls(); }

private:
    void Serve(QObject *AObject, const QString &APath);

    QThread FThread;
    QDBusConnection FBus;
    TFakeManager *FManager;
    std::vector<std::unique_ptr<QObject>> FObjects;
    bool FStarted = true;
};
