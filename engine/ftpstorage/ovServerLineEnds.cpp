/*
 * Lets the SYST answer decide first, with or without its "215 " code, and asks the site's listing
 * format only when that answer does not begin with UNIX.
 */
#include "engine/ftpstorage/ovServerLineEnds.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

bool ServerEndsLinesWithLF(const QString &ASystemDesc, const TRemoteServerInfo *ASite)
{
    QString system = ASystemDesc.trimmed();
    if (system.startsWith(QLatin1String("215 ")))
        system = system.mid(4);
    if (system.startsWith(QLatin1String("UNIX"), Qt::CaseInsensitive))
        return true;
    return ASite && ASite->ListingFormat() == QLatin1String("Unix");
}
