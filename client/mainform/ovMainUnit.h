#pragma once
// The client's process-wide objects: made by InitializeMainUnit before the first main window,
// freed by FinalizeMainUnit after the last one. Everything per window lives in the window, since
// automation sessions are further (hidden) main windows of the same process.
#include "engine/sites/ovRemoteFileStorageSitesLists.h"

#include <QStringList>
#include <QtGlobal>

#include <functional>

class TOrvoFavorites;

/// Set when the main window closes and never cleared: handlers of the panes and the blocking
/// automation calls stop on it.
extern bool ApplicationClosing;

/// The process runs hidden ("/ns" as the first parameter): its main window shows only when
/// automation makes it visible, and everything tied to a visible main window is skipped.
bool IsHiddenMode();
void SetHiddenMode(bool AHidden);

/// The favourites; the two site lists are made and freed with it.
TOrvoFavorites *Favorites();

/// Counts of files finished or failed per transfer id, raised by the transfer-message handlers.
void RaiseTaskDoneCounter(quint32 ATaskID);
/// Counts a file of ATaskID that failed among the finished ones, and keeps its name.
void RaiseTaskFailedCounter(quint32 ATaskID, const QString &AName);
/// True when ATaskID has at least ACount finished files, or when the application is closing.
bool IsTaskFinished(quint32 ATaskID, int ACount);
/// The files of ATaskID that finished (failed ones too), and those that failed, so far.
int TaskDoneCount(quint32 ATaskID);
int TaskFailedCount(quint32 ATaskID);
/// The names of the files of ATaskID that failed so far, in the order they failed.
QStringList TaskFailedFiles(quint32 ATaskID);
/// Called after every raise of a counter (null for none): waits on the counts end then.
void SetTaskDoneListener(std::function<void()> AListener);
/// Called with the transfer id after every raise of its counter (null for none): the reports of
/// folder transfers that end then.
void SetTaskEndWatcher(std::function<void(quint32)> AWatcher);

void InitializeMainUnit();
void FinalizeMainUnit();
