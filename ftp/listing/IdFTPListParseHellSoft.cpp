/*
 * Recognises Netware-style lines with seven rights letters; the rest is inherited from the Novell
 * Netware parser.
 */
#include "ftp/listing/IdFTPListParseHellSoft.h"

TIdFTPListItem *TIdFTPLPHellSoft::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdHellSoftFTPListItem>();
}

QString TIdFTPLPHellSoft::GetIdent() const
{
    return QStringLiteral("Hellsoft");
}

bool TIdFTPLPHellSoft::IsListingLine(const QString &line) const
{
    // Twelve characters just cover "- [RWCEAFM] ", so brackets later in the line do not count.
    return BeginsWithNetwareKind(line)
        && HasNetwareRights(line.left(12), 7);
}
