#pragma once
// The end of a folder transfer of the panes: once every file it queued has ended, one simple-log
// line counts the files done, failed and passed over (a skip answer, a link that leads nowhere,
// a name that cannot be a file's), so that the counts can be held against what lies on disk.
#include <QtGlobal>

class TfrmFTPTrakonMain;

/// Reports the operation of ATaskID (0: it queued nothing) with AQueued files queued, ASkipped
/// passed over and AUnread entries whose listing lines could not be read (counted as failed): at
/// once when no file is left to end, else when its last file ends.
void ReportFolderTransferEnd(TfrmFTPTrakonMain &AForm, quint32 ATaskID, int AQueued, int ASkipped, int AUnread = 0);
