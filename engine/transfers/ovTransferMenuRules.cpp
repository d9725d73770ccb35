/*
 * Works out which transfer commands are enabled from the first item's state and the ends of the
 * selection.
 */
#include "engine/transfers/ovTransferMenuRules.h"

#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

TTransferMenuStates TransferMenuStates(const QList<int> &ASelectedRows, quint8 AFirstState, int ARowCount)
{
    TTransferMenuStates states;
    // With nothing selected every command stays off; first() and last() below need a non-empty
    // list.
    if (ASelectedRows.isEmpty())
        return states;
    const bool running = AFirstState == TTaskInfo::tsUploading || AFirstState == TTaskInfo::tsRetrying
                         || AFirstState == TTaskInfo::tsDownloading;
    states.Delete = !running;
    states.Cancel = running || AFirstState == TTaskInfo::tsPending;
    states.Resubmit = AFirstState == TTaskInfo::tsFailed || AFirstState == TTaskInfo::tsCancelled;
    states.MoveTop = states.Delete && ASelectedRows.first() != 0;
    // Rows count from 0: of 5 rows, a selection ending in row 4 cannot move down.
    states.MoveDown = ASelectedRows.last() != ARowCount - 1;
    return states;
}
