#pragma once
// What every storage copies from its site into a new transfer item.
#include <QtGlobal>

class TRemoteServerInfo;
class TTaskInfo;

/// Profile name, site, speed limit and TLS settings of the site. The limit is the global one of
/// the direction (KiB/s, when limits are on), or the site's own when the site does not use the
/// global limits; -1 for none.
void ApplySiteToTask(TTaskInfo &ATask, TRemoteServerInfo &ASite, int AGlobalLimit, int ASiteLimit);

/// The millisecond tick count that names unique files and new task ids.
quint32 TaskTickCount();
