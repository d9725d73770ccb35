#include "client/ovMainUnit.h"

#include "engine/ovClasses.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovRemoteFileStorageSitesTree.h"

#include <QHash>

#include <memory>

bool ApplicationClosing = false;

namespace {

bool HiddenMode = false;
std::unique_ptr<TServers> Personal;
std::unique_ptr<TServers> Shared;
std::unique_ptr<TOrvoFavorites> FavoritesObject;
QHash<quint32, int> TaskDoneCounters;

} // namespace

bool IsHiddenMode()
{
    return HiddenMode;
}

void SetHiddenMode(bool AHidden)
{
    HiddenMode = AHidden;
}

TServers *PersonalServers()
{
    return Personal.get();
}

TServers *SharedServers()
{
    return Shared.get();
}

TOrvoFavorites *Favorites()
{
    return FavoritesObject.get();
}

void RaiseTaskDoneCounter(quint32 ATaskID)
{
    ++TaskDoneCounters[ATaskID];
}

bool IsTaskFinished(quint32 ATaskID, int ACount)
{
    return ApplicationClosing || TaskDoneCounters.value(ATaskID) >= ACount;
}

void InitializeMainUnit()
{
    TaskDoneCounters.clear();
    Personal = std::make_unique<TServers>();
    Personal->Name = QStringLiteral("Servers1");
    Shared = std::make_unique<TServers>();
    Shared->Name = QStringLiteral("Servers2");
    FavoritesObject = std::make_unique<TOrvoFavorites>();
}

void FinalizeMainUnit()
{
    FavoritesObject.reset();
    Personal.reset();
    Shared.reset();
    TaskDoneCounters.clear();
}
