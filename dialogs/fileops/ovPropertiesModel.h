#pragma once
// What Task Properties shows of one or several tasks, how OK writes it back into every task, and
// the next-start preview.
#include "dialogs/tasks/ovTaskAdvanced.h"
#include "dialogs/tasks/ovTaskSchedule.h"
#include "engine/tasks/ovTask.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TTaskProperties
{
    // General
    QString LocalName;
    QString RemoteName;
    bool NamesReadOnly = false; // several tasks: the names are listed, never written
    bool MaskVisible = true;
    QString FileMask;
    int Status = -1;            // index of Pending, Completed, Disabled; -1 no selection
    QString Profile;            // site path
    QString ServerID;
    int TaskType = ttGet;
    // Schedule
    TTaskSchedule Schedule;
    // Advanced
    QString Comments;
    int Notification = smNever;
    TDateTime StartDate = 0;
    bool HasEndDate = false;
    TDateTime EndDate = 0;
    // Results
    QString LastRun;
    QStringList LastResults;
    QStringList Log;
    TTaskAdvanced Advanced;

    /// The values of the tasks: names of all of them, everything else from the first.
    static TTaskProperties Of(const QList<TOrvoFTPTask *> &ATasks);
    /// Writes the values into every task; the names only when a single task is edited.
    void StoreInto(const QList<TOrvoFTPTask *> &ATasks) const;
    /// The values that decide the next start, into the preview task.
    void StorePreview(TOrvoFTPTask &APreview) const;
};

/// The preview line for a next start (1 or less: none).
QString NextStartText(TDateTime ANextTime);
