/*
 * Chooses the pass phrase for a given use: an installed lookup hook is asked first, and the
 * built-in phrase is the answer when there is no hook, no value or an empty value. The hook is the
 * only shared state, and the mutex guards both its replacement and its reading.
 */
#include "engine/CipherPassPhrases.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex lookupLock;
TMachineValueLookup machineValueLookup;

} // namespace

QString CipherPassPhraseValueName(TCipherPassPhrase which)
{
    switch (which) {
    case TCipherPassPhrase::cppSites: return QStringLiteral("SitesPassPhrase");
    case TCipherPassPhrase::cppText: return QStringLiteral("TextPassPhrase");
    case TCipherPassPhrase::cppTaskPlanner: return QStringLiteral("TaskPlannerPassPhrase");
    }
    return {};
}

QString BuiltInCipherPassPhrase(TCipherPassPhrase which)
{
    switch (which) {
    case TCipherPassPhrase::cppSites: return QStringLiteral("#!$%&*+-=?ORVOSITE");
    case TCipherPassPhrase::cppText: return QStringLiteral("Orvo#Ftp10-Queue!7");
    case TCipherPassPhrase::cppTaskPlanner: return QStringLiteral("Tp#Smtp-Key10!");
    }
    return {};
}

QString CipherPassPhrase(TCipherPassPhrase which)
{
    TMachineValueLookup lookup;
    {
        // Copies the hook under the lock and calls it after the unlock, so a slow lookup holds up
        // no other thread, and a hook that calls SetCipherPassPhraseLookup does not deadlock on
        // this non-recursive mutex.
        QMutexLocker locker(&lookupLock);
        lookup = machineValueLookup;
    }
    if (lookup) {
        const std::optional<QString> value = lookup(CipherPassPhraseValueName(which));
        if (value && !value->isEmpty())
            return *value;
    }
    return BuiltInCipherPassPhrase(which);
}

void SetCipherPassPhraseLookup(TMachineValueLookup lookup)
{
    QMutexLocker locker(&lookupLock);
    machineValueLookup = std::move(lookup);
}
