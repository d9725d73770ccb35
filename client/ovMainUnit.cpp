/*
 * Keeps state for the whole program: the closing flag, hidden mode, the favourites and a count of
 * completions per task. Favorites returns null before InitializeMainUnit and after
 * FinalizeMainUnit.
 */
#include "client/ovMainUnit.h"

#include "engine/ovClasses.h"

#include <QHash>

#include <memory>

bool ApplicationClosing = false;

namespace {

bool HiddenMode = false;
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
    // An unknown task counts as 0, so ACount 1 needs one raise first. Closing the program makes
    // every task count as finished.
    return ApplicationClosing || TaskDoneCounters.value(ATaskID) >= ACount;
}

void InitializeMainUnit()
{
    TaskDoneCounters.clear();
    CreateSiteLists();
    FavoritesObject = std::make_unique<TOrvoFavorites>();
}

void FinalizeMainUnit()
{
    // Released in the reverse order of creation, the favourites before the site lists.
    FavoritesObject.reset();
    FreeSiteLists();
    TaskDoneCounters.clear();
}
