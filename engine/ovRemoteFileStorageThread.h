#pragma once
// The worker thread that moves the file of one transfer item. The FTP and Dropbox workers
// derive from it; the base class is what the factory gives for protocols it does not know.
#include <QThread>

class TMessageReceiver;
class TTaskInfo;

/// The item's node in the main window's transfer view: carried back in messages, never
/// dereferenced by a worker.
using PVirtualNode = struct TTransferViewNode *;

class TCustomRemoteFileStorageThread : public QThread
{
public:
    /// The base body starts nothing; a worker's constructor prepares the item and starts itself.
    TCustomRemoteFileStorageThread(TMessageReceiver *AParentWnd, PVirtualNode AItem, TTaskInfo *ATaskInfo,
                                   int ASubPart);
};
