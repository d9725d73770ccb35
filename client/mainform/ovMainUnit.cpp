#include "client/mainform/ovMainUnit.h"

#include "dialogs/common/ovDialogs.h"
#include "engine/favorites/ovClasses.h"

#include <QHash>

#include <memory>

bool ApplicationClosing = false;

namespace {

bool HiddenMode = false;
std::unique_ptr<TOrvoFavorites> FavoritesObject;
QHash<quint32, int> TaskDoneCounters;
QHash<quint32, int> TaskFailedCounters;
std::function<void()> TaskDoneListener;

} // namespace

bool IsHiddenMode()
{
    return HiddenMode;
}

void SetHiddenMode(bool AHidden)
{
    HiddenMode = AHidden;
    // Nobody sees a dialog of a hidden client: none may wait for an answer.
    SetDialogsUnattended(AHidden);
}

TOrvoFavorites *Favorites()
{
    return FavoritesObject.get();
}

void RaiseTaskDoneCounter(quint32 ATaskID, bool AFailed)
{
    ++TaskDoneCounters[ATaskID];
    if (AFailed)
        ++TaskFailedCounters[ATaskID];
    if (TaskDoneListener)
        TaskDoneListener();
}

bool IsTaskFinished(quint32 ATaskID, int ACount)
{
    return ApplicationClosing || TaskDoneCounters.value(ATaskID) >= ACount;
}

void SetTaskDoneListener(std::function<void()> AListener)
{
    TaskDoneListener = std::move(AListener);
}

int TaskFailedCount(quint32 ATaskID)
{
    return TaskFailedCounters.value(ATaskID);
}

void InitializeMainUnit()
{
    TaskDoneCounters.clear();
    TaskFailedCounters.clear();
    CreateSiteLists();
    FavoritesObject = std::make_unique<TOrvoFavorites>();
}

void FinalizeMainUnit()
{
    FavoritesObject.reset();
    FreeSiteLists();
    TaskDoneCounters.clear();
    TaskFailedCounters.clear();
}
