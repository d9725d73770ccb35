#pragma once
// The calls of an accepted recorded script as D-Bus calls of the client's automation object, run
// in script order until the first one that fails.
#include "engine/ovRecordedScriptReader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>

/// Why the script stopped, and at which line of the script (0: the file as a whole).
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
    /// order and waits for each reply; false, with the stop, at the first error.
    bool Run(const QDBusConnection &ABus, TScriptStop &AStop) const;
    /// One call as the runner makes it: blocking, with no time limit of its own.
    static QDBusMessage Call(const QDBusConnection &ABus, const QDBusMessage &AMessage);

private:
    struct TCall
    {
        int Line = 0;
        QDBusMessage Message;
    };
    bool StartClient(const QDBusConnection &ABus, TScriptStop &AStop) const;

    QList<TCall> FCalls;
    int FObjectLine = 0;
};
