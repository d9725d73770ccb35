#pragma once
// The automation object on the D-Bus session bus, under the bus name, path and interface that
// engine/script/ovRecordedScript.h gives the runner as well.
//
// Every calling peer (unique bus name) counts as one automation object from its first call until
// its name leaves the bus. The Wait members answer with a delayed reply once their transfers are
// done, so the main loop keeps running meanwhile; the reply holds how many of their files failed.
// A call that did not do its work (TOrvo_FTP_Automation::NotDone) ends with the error
// ScriptCallNotDoneError, whose message names what was not done and, for a Wait member, how many
// of its files failed.
// A call during which a question took its unattended answer (a hidden client asks nobody) ends
// with an error that names the question. A call that comes while the window waits on
// remote work of its own is held back until that has ended. Member calls are never logged: their
// arguments can hold passwords.
//
// A hidden client ends once its last caller has left; one that no caller has counted in for the
// idle time given to EndWhenUnused (an Introspect, a call with wrong arguments) ends then.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class QDBusServiceWatcher;
class TOrvo_FTP_Automation;

/// The automation objects the running server counts; 0 without a server.
int AutomationObjectCount();

class TAutomationServer : public QDBusVirtualObject
{
public:
    explicit TAutomationServer(QDBusConnection ABus = QDBusConnection::sessionBus());
    ~TAutomationServer() override;

    /// Registers the object and takes the bus name; false when either fails (another process
    /// holds the name, or there is no bus).
    bool Register();
    /// From now on the hidden window closes, ending the program, when no caller has counted in
    /// within AIdleMs.
    void EndWhenUnused(int AIdleMs);
    int ObjectCount() const { return static_cast<int>(FPeers.size()); }
    /// Wait calls still unanswered.
    int PendingWaitCount() const { return static_cast<int>(FWaits.size()); }

    bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection) override;
    QString introspect(const QString &APath) const override;

private:
    struct TMember;
    struct TWait
    {
        QDBusMessage Call;
        QString Peer;
        quint32 TaskID = 0;
        int Count = 0;
        /// The unattended answers given before the call ran.
        quint64 AnswersBefore = 0;
        /// What the member could not do.
        QStringList NotDone;
    };

    static const QList<TMember> &Members();
    static const TMember *FindMember(const QString &AName);
    /// The main window or a session's window waits on remote work of its own.
    static bool WindowBusy();
    /// Runs the member and answers the call.
    void Run(const TMember &AMember, const QDBusMessage &AMessage);
    void RunDeferredCalls();
    void CountPeer(const QString &APeer);
    void PeerLeft(const QString &APeer);
    /// Answers the call once its task has its count of finished files (at once for task 0).
    void WaitForTaskDone(const TWait &AWait);
    void ReplyToWait(const TWait &AWait);
    /// Ends ACall with an error when a question took its unattended answer since AAnswersBefore.
    bool ReplyUnattended(const QDBusMessage &ACall, quint64 AAnswersBefore);
    /// Ends ACall with the not-done error naming ANotDone; nothing when that is empty.
    bool ReplyNotDone(const QDBusMessage &ACall, const QStringList &ANotDone);
    void CheckWaits();
    /// The main window closes when it is hidden and no object remains.
    void CloseWhenUnused();

    QDBusConnection FBus;
    bool FRegistered = false;
    QSet<QString> FPeers;
    QDBusServiceWatcher *FWatcher;
    QList<TWait> FWaits;
    QTimer FWaitTimer;
    QTimer FWaitCheckSoon;
    /// Calls held back, in the order they came.
    QList<QDBusMessage> FDeferred;
    QTimer FDeferTimer;
    bool FRunningDeferred = false;
    QTimer FIdleTimer;
};
