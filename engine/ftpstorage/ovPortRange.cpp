/*
 * Moves a client's data port range start past the one last used for the same host, and records the
 * start now in force.
 */
#include "engine/ftpstorage/ovPortRange.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "ftp/engine/OverbyteIcsFtpCli.h"

void AdjustPortRange(TCustomFtpCli &AClient, QStringList &ALastPortsUsed)
{
    if (!g_UsePortRange)
        return;
    const QString prefix = AClient.HostName() + u'=';
    qsizetype entry = -1;
    // The "=" in the prefix keeps a host from matching a longer name that begins with it.
    for (qsizetype i = 0; i < ALastPortsUsed.size() && entry < 0; ++i) {
        if (ALastPortsUsed.at(i).startsWith(prefix))
            entry = i;
    }
    if (entry >= 0) {
        bool ok = false;
        const uint last = ALastPortsUsed.at(entry).mid(prefix.size()).toUInt(&ok);
        // With range 5000 to 5010, an entry of 5003 gives 5004; 5009 gives 5010, which is not
        // below the end, so the client's own start stays.
        const uint start = (ok ? last : AClient.DataPortRangeStart()) + 1;
        if (start < AClient.DataPortRangeEnd())
            AClient.SetDataPortRangeStart(start);
    }
    const QString line = prefix + QString::number(AClient.DataPortRangeStart());
    if (entry >= 0)
        ALastPortsUsed[entry] = line;
    else
        ALastPortsUsed.append(line);
}
