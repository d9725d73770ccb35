/*
 * Gives the base worker a constructor that ignores its arguments.
 */
#include "engine/ovRemoteFileStorageThread.h"

TCustomRemoteFileStorageThread::TCustomRemoteFileStorageThread(TMessageReceiver *, PVirtualNode, TTaskInfo *, int)
{
}
