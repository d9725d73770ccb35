#pragma once
// "connections.txt" in the per-user data folder: the connections to reopen at the next start,
// one line each: the site's ServerID, the character 1, the remote folder (possibly empty).
// Lines end in CR LF; the text is UTF-8.
#include "client/mainform/ovMainFormHooks.h"

#include <QList>
#include <QString>

QString SavedConnectionsFileName();

/// The connections of the file, in order; none when it does not exist. A line without the
/// character 1 is all folder with an empty ServerID. Raises Exception when it cannot be read.
QList<TSavedConnection> ReadSavedConnections(const QString &AFileName);

/// Replaces the file (also with no connection at all); raises Exception when it cannot be
/// written, the old file then stays.
void WriteSavedConnections(const QString &AFileName, const QList<TSavedConnection> &AConnections);
