#pragma once
// The files that keep transfer items across sessions: the queue file ("orvoftp_queue.bin"),
// which mirrors the queue, and the saved transfer lists (".otf") the close prompt writes and
// "Load tasks from file" reads. Both are the stream of a TTaskInfoContainer, written atomically
// with mode 0600 since items hold passwords.
#include "client/ovTransferViewNode.h"

#include <QString>

class TTaskInfo;
class TTransfers;
class TfrmFTPTrakonMain;

/// Reads the queue file into the queue and gives each item a row; a missing or damaged file is
/// ignored and what was read stays.
void LoadQueueFile(TTransfers &ATransfers);
/// Writes the queue; errors are ignored.
void SaveQueueFile(TTransfers &ATransfers);
/// Appends a queue row for the item; with ASave the queue file is written.
PVirtualNode AddQueueNode(TTransfers &ATransfers, TTaskInfo &ATask, bool ASave);
/// Writes the transfer list; a failure is shown and the old file stays.
void SaveTransferList(TfrmFTPTrakonMain &AForm, const QString &AFileName);
/// Hands the items of a saved list to the transfer list, last first, each pending with a new id.
/// A damaged list is reported; the items handed over before the damage stay.
void LoadTransfers(TfrmFTPTrakonMain &AForm, const QString &AFileName);
/// "Load tasks from file": asks for a list and loads it.
void LoadTransfersFromFile(TfrmFTPTrakonMain &AForm);
