/*
 * Handles a bare list of names, where a trailing slash or backslash is the only sign of a
 * directory. Recognition rests on the system text alone.
 */
#include "ftp/listing/IdFTPListParseNCSAForMACOS.h"

#include "ftp/listing/IdFTPCommon.h"

TIdFTPListItem *TIdFTPLPNCSAforMACOS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdNCSAforMACOSFTPListItem>();
}

QString TIdFTPLPNCSAforMACOS::GetIdent() const
{
    return QStringLiteral("NCSA for MACOS");
}

bool TIdFTPLPNCSAforMACOS::CheckListing(const QStringList &, const QString &sysDescript, bool) const
{
    // The blank before MAC-OS is part of the text to match.
    return sysDescript == u"MAC NCSA" || StartsText(sysDescript, u" MAC-OS TCP/Connect");
}

bool TIdFTPLPNCSAforMACOS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString &data = item.Data();
    if (data.endsWith(u'/') || data.endsWith(u'\\')) {
        item.SetItemType(ditDirectory);
        // Drops just the one marker character, so Folder/ becomes Folder.
        item.SetFileName(data.left(data.size() - 1));
    } else {
        item.SetItemType(ditFile);
        item.SetFileName(data);
    }
    return true;
}
