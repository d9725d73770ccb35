#pragma once
// The keep-alive of idle connections: each tick of the window's timer sends a harmless command
// (the storage's DummyCommand) over connections that have been idle for a while, so that servers
// do not drop them, and arms the timer again for a random interval between half and the whole
// keep-alive period (g_RefreshTime). Nothing is sent while a connect runs or the window's actions
// are locked, and one command at a time.
#include <QObject>
#include <QRandomGenerator>

#include <functional>

class QTimer;
class TCustomRemoteFileStorage;
class TfrmFTPTrakonMain;

/// The next interval in ms: h plus a random number from 0 to h - 1, where h is half the period
/// ARefreshTime (seconds). A period below 1 s counts as 1 s, so the timer never spins.
int ReanimateInterval(int ARefreshTime, QRandomGenerator &ARandom);

class TKeepAlive : public QObject
{
public:
    /// Handles the ticks of ATimer (the window's timReanimate).
    TKeepAlive(TfrmFTPTrakonMain &AForm, QTimer &ATimer);

    /// One tick: the timer stops, the idle connections are kept alive, the timer is armed again
    /// (started only while g_Reanimate is on).
    void Tick();
    /// A keep-alive command is under way.
    bool Running() const { return FRunning; }

    /// The active tab is left alone while its file list's refresh is locked; filled by the code
    /// that owns that state.
    std::function<bool()> RefreshFilesLocked;

private:
    void KeepConnectionsAlive();
    void SendDummyCommand(TCustomRemoteFileStorage &AStorage);

    TfrmFTPTrakonMain &FForm;
    QTimer &FTimer;
    bool FRunning = false;
    QRandomGenerator FRandom;
};
