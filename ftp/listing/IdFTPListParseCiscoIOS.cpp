/*
 * Recognises a Cisco IOS router by the server's system text alone and leaves the reading of its
 * lines to the inherited name-list parser.
 */
#include "ftp/listing/IdFTPListParseCiscoIOS.h"

#include "ftp/listing/IdFTPCommon.h"

TIdFTPListItem *TIdFTPLPCiscoIOS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdCiscoIOSFTPListItem>();
}

QString TIdFTPLPCiscoIOS::GetIdent() const
{
    return QStringLiteral("Cisco IOS");
}

bool TIdFTPLPCiscoIOS::CheckListing(const QStringList &, const QString &sysDescript, bool) const
{
    return StartsText(sysDescript, u"Cisco IOS ");
}
