#pragma once
// What every storage copies from its site into a new transfer item.
#include "engine/storage/ovRemoteFileStorageTypes.h"

#include <QString>

class TRemoteServerInfo;
class TTaskInfo;

class TTaskInfoContainer;

/// A new pending item of the direction in the container, with the site's settings
/// (ApplySiteToTask with the direction's limits) when there is a site.
TTaskInfo &NewTransferItem(TTaskInfoContainer &AContainer, TTaskType ADirection, TRemoteServerInfo *ASite);

/// The speed limit in bytes per second of one direction at the site: the global limit (KiB/s)
/// when ALimitOn, or the site's own (KiB/s) when the site does not use the global limits; -1
/// for none.
int SiteSpeedLimit(const TRemoteServerInfo &ASite, bool ALimitOn, int AGlobalLimit, int ASiteLimit);

/// Profile name, site, speed limit and TLS settings of the site. The limit is the global one of
/// the direction (KiB/s, when limits are on), or the site's own when the site does not use the
/// global limits; -1 for none.
void ApplySiteToTask(TTaskInfo &ATask, TRemoteServerInfo &ASite, int AGlobalLimit, int ASiteLimit);

/// The millisecond tick count that names unique files.
quint32 TaskTickCount();

/// The local file of a download: with AUnique the folder of ALocalFileName + the tick count +
/// "_" + its name; the site's name conversion applied when there is a site.
QString DownloadTarget(const QString &ALocalFileName, bool AUnique, const TRemoteServerInfo *ASite);

/// Decryption (only with a method above 0 and a pass phrase), resume, unpacking, deletion of the
/// source and the task id (the tick count when ATaskID is 0) of a download item.
void ApplyDownloadOptions(TTaskInfo &ATask, bool AResume, bool ADoDecrypt, bool AUnpack, bool ADoDeleteSource,
                          int AEncryptionMethod, const QString &AEncryptionPassword, quint32 ATaskID);
