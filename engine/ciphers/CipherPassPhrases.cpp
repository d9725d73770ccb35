/*
 * Picks the pass phrase for a given use: a non-empty string in the machine's registry wins,
 * otherwise the built-in phrase applies. The first lookup reads the values for all uses into one
 * array indexed by the enum, and later lookups answer from it. One mutex guards that array
 * together with its loaded flag. A reload only clears the flag, so the next lookup does the
 * reading.
 */
#include "engine/ciphers/CipherPassPhrases.h"

#include "platform/registry/Registry.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>

namespace {

// The enum values index an array of this size, so a new enumerator must be added here too, and
// numbering must run from 0 without gaps.
constexpr std::array kAll = {TCipherPassPhrase::cppSites, TCipherPassPhrase::cppText,
                             TCipherPassPhrase::cppTaskPlanner};

QMutex cacheLock;
bool cacheLoaded = false;
std::array<QString, kAll.size()> machineValues;

// Runs with cacheLock held by the caller.
void loadMachineValues()
{
    // Cleared first, so a reload also forgets values since deleted, even when the key no longer
    // opens.
    machineValues = {};
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Keltrix\\ORVO-FTP 10")))
        return;
    for (const TCipherPassPhrase which : kAll) {
        const QString name = CipherPassPhraseValueName(which);
        // A value of another type is no pass phrase: the built-in one applies.
        if (registry.GetDataType(name) == rdString)
            machineValues[static_cast<std::size_t>(which)] = registry.ReadString(name);
    }
}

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
    QMutexLocker locker(&cacheLock);
    if (!cacheLoaded) {
        loadMachineValues();
        // Set even when the key could not be opened: the built-in phrases then hold until a
        // reload.
        cacheLoaded = true;
    }
    const QString &value = machineValues[static_cast<std::size_t>(which)];
    // The returned copy is made before the lock is released.
    return value.isEmpty() ? BuiltInCipherPassPhrase(which) : value;
}

void ReloadCipherPassPhrases()
{
    QMutexLocker locker(&cacheLock);
    cacheLoaded = false;
}
