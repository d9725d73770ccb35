#pragma once
// The calls of an accepted recorded script as D-Bus calls of the client's automation object, run
// in script order. A call answered with an error ends the run, as it ends the script; a call that
// was not done (its Result is not 0, files it waited for failed, or it answered with the not-done
// error, which says why) is reported and the run goes on.
#include "engine/script/ovRecordedScriptReader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>

#include <functional>

/// Why the script stopped or a call failed, and at which line of the script (0: the file as a whole).
struct TScriptStop
{
    int Line = 0;
    QString Text;
};

class TScriptRunner
{
public:
    /// Turns every call into its message before anything runs; false, with the stop, when an
    /// argument does not convert to its member's type.
    bool Prepare(const TRecordedScript &AScript, TScriptStop &AStop);
    /// Has the bus start the client when its name has no owner yet, then sends the calls in
    /// order and waits for each reply. Every failure goes to AReport as it comes; an error reply
    /// is the last. True when every call was done.
    bool Run(const QDBusConnection &ABus, const std::function<void(const TScriptStop &)> &AReport) const;
    /// One call as the runner makes it: blocking, with no time limit of its own.
    static QDBusMessage Call(const QDBusConnection &ABus, const QDBusMessage &AMessage);

private:
    struct TCall
    {
        int Line = 0;
        TScriptMember Member = TScriptMember::ConnectToSiteWait;
        QDBusMessage Message;
    };
    bool StartClient(const QDBusConnection &ABus, TScriptStop &AStop) const;

    QList<TCall> FCalls;
    int FObjectLine = 0;
};
