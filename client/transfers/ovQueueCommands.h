#pragma once
// The commands that hand saved or queued items to the transfer list: the queue's "Activate" and
// the transfer list's "Load tasks from file". The queue file is written after every command that
// changes the queue.
class TTransfers;
class TfrmFTPTrakonMain;

/// Adds the two commands to the views' context menus.
void AddQueueFileCommands(TfrmFTPTrakonMain &AForm);
/// The selected queue items go to the transfer list (they stay the queue's items).
void ActivateQueueItems(TTransfers &ATransfers);
