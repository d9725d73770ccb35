#pragma once
// Backups of a whole site list: the list as its sites file form writes it, chosen by the file
// name (XML for ".config", else the component stream), without the list's component name.
#include <QString>

class TServers;

/// Writes AList to AFileName (atomically, mode 0600) with its component name empty; the name is
/// back also when the write fails, which raises with the reason.
void SaveServersBackup(TServers &AList, const QString &AFileName);
/// Reads a backup into AFresh, a list of its own: a missing, unreadable or damaged file raises
/// with the reason (AFresh then holds what was read), so a restore can leave its list alone.
void LoadServersBackup(const QString &AFileName, TServers &AFresh);
