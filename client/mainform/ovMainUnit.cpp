/*
 * Keeps process-wide state in file-local variables: the hidden flag, the favourites and, per
 * transfer id, a count of finished files and the names of failed ones. A failure stores the name
 * and then raises the finished count, so that count includes failures. Each raise ends by calling
 * the two callbacks, which therefore see the new numbers.
 */
#include "client/mainform/ovMainUnit.h"

#include "dialogs/common/ovDialogs.h"
#include "engine/favorites/ovClasses.h"

#include <QHash>
#include <QStringList>

#include <memory>

bool ApplicationClosing = false;

namespace {

bool HiddenMode = false;
std::unique_ptr<TOrvoFavorites> FavoritesObject;
QHash<quint32, int> TaskDoneCounters;
QHash<quint32, QStringList> TaskFailedFileNames;
std::function<void()> TaskDoneListener;
std::function<void(quint32)> TaskEndWatcher;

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

void RaiseTaskDoneCounter(quint32 ATaskID)
{
    ++TaskDoneCounters[ATaskID];
    if (TaskDoneListener)
        TaskDoneListener();
    if (TaskEndWatcher)
        TaskEndWatcher(ATaskID);
}

void RaiseTaskFailedCounter(quint32 ATaskID, const QString &AName)
{
    TaskFailedFileNames[ATaskID] << AName;
    // Raised after the name is stored, so a listener called from here already finds it among the
    // failed files.
    RaiseTaskDoneCounter(ATaskID);
}

bool IsTaskFinished(quint32 ATaskID, int ACount)
{
    // An id with no count yet gives 0, so a wait for 0 files is over at once.
    return ApplicationClosing || TaskDoneCounters.value(ATaskID) >= ACount;
}

void SetTaskDoneListener(std::function<void()> AListener)
{
    TaskDoneListener = std::move(AListener);
}

void SetTaskEndWatcher(std::function<void(quint32)> AWatcher)
{
    TaskEndWatcher = std::move(AWatcher);
}

int TaskDoneCount(quint32 ATaskID)
{
    return TaskDoneCounters.value(ATaskID);
}

int TaskFailedCount(quint32 ATaskID)
{
    return TaskFailedFiles(ATaskID).size();
}

QStringList TaskFailedFiles(quint32 ATaskID)
{
    return TaskFailedFileNames.value(ATaskID);
}

void InitializeMainUnit()
{
    TaskDoneCounters.clear();
    TaskFailedFileNames.clear();
    CreateSiteLists();
    FavoritesObject = std::make_unique<TOrvoFavorites>();
}

void FinalizeMainUnit()
{
    FavoritesObject.reset();
    FreeSiteLists();
    TaskDoneCounters.clear();
    TaskFailedFileNames.clear();
}
