#pragma once
// What a row of the Task Planner's list shows of its task, and how two rows compare.
#include "engine/tasks/ovTask.h"

#include <QStringList>

/// The columns of the task list.
enum TTaskListColumn : int {
    tlcTaskID,
    tlcLocalName,
    tlcHostProfile,
    tlcRemoteName,
    tlcTaskType,
    tlcSchedule,
    tlcLastTime,
    tlcNextTime,
    tlcStatus,
    TaskListColumnCount
};

/// The column captions.
QStringList TaskListCaptions();

/// A filled row: the task's id, its texts, its picture and the times the date columns sort by.
struct TTaskRow
{
    quint32 TaskID = 0;
    QStringList Texts;
    int Image = -1;
    TDateTime LastTime = 0;
    TDateTime NextTime = 0;
};

/// Fills a row from ATask; the task's NextTime is worked out again first (at ANow).
TTaskRow FillTaskRow(TOrvoFTPTask &ATask, TDateTime ANow);

/// The toolbar picture of a task: by its status, an active one by its transfer direction.
int TaskRowImage(const TOrvoFTPTask &ATask);

/// Negative, 0 or positive as A sorts before, with or after B by the column ascending: the task
/// number as a number, the date columns by their times, the others by their texts without regard
/// to case.
int CompareTaskRows(const TTaskRow &A, const TTaskRow &B, int AColumn);
