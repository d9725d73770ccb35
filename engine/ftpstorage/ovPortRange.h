#pragma once
// The data port range of connections made without a site: consecutive connections to one host
// start one port higher each time, so that a port still in TIME_WAIT from the last connection is
// not the first one tried. The range itself comes from ConfigPortRange (ovRemoteFTPStorage.h).
#include <QStringList>

class TCustomFtpCli;

/// When ALastPortsUsed ("host=port" lines) has an entry for the client's host, the range starts
/// one above it while that stays below the range's end; the entry then holds the start used.
/// Nothing happens while g_UsePortRange is off.
void AdjustPortRange(TCustomFtpCli &AClient, QStringList &ALastPortsUsed);
