#pragma once
// The files that keep transfer items across sessions: the queue file ("orvoftp_queue.bin"),
// which mirrors the queue, and the saved transfer lists (".otf") the close prompt writes and
// "Load tasks from file" reads. Both are the stream of a TTaskInfoContainer, written atomically
// with mode 0600 since items hold passwords.
#include "client/transfers/ovTransferListReview.h"
#include "engine/transfers/ovTransferViewNode.h"

#include <QList>
#include <QString>

class TTaskInfo;
class TTransfers;
class TfrmFTPTrakonMain;

/// Reads the queue file into the queue and gives each item a row; a missing file is no queue. A
/// damaged or unreadable file is moved aside and reported (platform/core/DamagedFile.h); what was
/// read stays.
void LoadQueueFile(TTransfers &ATransfers);
/// Writes the queue; errors are ignored. Never over a queue file that failed to load and stayed.
void SaveQueueFile(TTransfers &ATransfers);
/// Appends a queue row for the item; with ASave the queue file is written.
PVirtualNode AddQueueNode(TTransfers &ATransfers, TTaskInfo &ATask, bool ASave);
/// Writes the transfer list; a failure is shown and the old file stays.
void SaveTransferList(TfrmFTPTrakonMain &AForm, const QString &AFileName);
/// Writes only these items as a transfer list; a failure is shown and answers false.
bool SaveTransferItems(const QList<const TTaskInfo *> &AItems, const QString &AFileName);
/// Hands the items of a saved list to the transfer list, last first, each pending with a new id,
/// once the review (ovTransferListReview.h) has approved the list and each item. A damaged list
/// is reported and starts nothing.
void LoadTransfers(TfrmFTPTrakonMain &AForm, const QString &AFileName,
                   TTransferListReview::TOrigin AOrigin = TTransferListReview::TOrigin::Saved);
/// "Load tasks from file": asks for a list and loads it.
void LoadTransfersFromFile(TfrmFTPTrakonMain &AForm);
