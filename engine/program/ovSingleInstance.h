#pragma once
// One client per user: the first start holds an exclusive lock on "instance.lock" in the private
// runtime folder (engine/options/ovRuntimeFolder.h) and listens on "instance.sock" beside it; a second
// start finds the lock taken, asks the first over the socket to come to the front and ends.
//
// The kernel drops a flock when its process ends in any way, so a crashed first instance blocks
// no later start; the socket file it leaves is replaced by the next lock holder.
#include <QLocalServer>
#include <QString>

class TMessageReceiver;

/// The lock of the first instance, held until this object goes.
class TInstanceLock
{
public:
    TInstanceLock() = default;
    TInstanceLock(const TInstanceLock &) = delete;
    TInstanceLock &operator=(const TInstanceLock &) = delete;
    ~TInstanceLock();

    /// Takes the lock in AFolder without waiting; false when another process holds it (or the
    /// lock file cannot be opened).
    bool Acquire(const QString &AFolder);

private:
    int FFd = -1;
};

/// The first instance's end of the socket. A request "activate" from a process of the same
/// user is sent to the target as WM_ACTIVATE_RUNNING_INSTANCE, and "done" goes back once it was
/// handled; a connection of any other user is closed unanswered.
class TInstanceServer : public QObject
{
public:
    explicit TInstanceServer(TMessageReceiver &ATarget, QObject *AParent = nullptr);

    /// Listens in AFolder; only the holder of the lock may call this.
    bool Listen(const QString &AFolder);

private:
    void Accept();

    TMessageReceiver &FTarget;
    QLocalServer FServer;
};

/// A second start: sends "activate" to the first instance in AFolder and waits for its answer,
/// connecting again while the first one has not started listening yet. All of it within
/// ATimeoutMs; false when no answer came.
bool ActivateRunningInstance(const QString &AFolder, int ATimeoutMs);
