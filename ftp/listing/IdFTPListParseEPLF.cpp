/*
 * Reads lines that state their facts in a comma-separated list before a tab and the file name. The
 * first line decides whether the format applies. The parser then handles facts in the order
 * listed, so a repeated fact replaces the earlier value, and a fact that is absent leaves the
 * entry's field as it was.
 */
#include "ftp/listing/IdFTPListParseEPLF.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"

TIdFTPListItem *TIdFTPLPEPLF::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdAEPLFFTPListItem>();
}

QString TIdFTPLPEPLF::GetIdent() const
{
    return QStringLiteral("EPLF");
}

bool TIdFTPLPEPLF::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing.first();
    // The shortest line accepted has three characters, such as "+", a tab and a one-letter name.
    return line.size() > 2 && line.startsWith(u'+') && line.contains(u'\t');
}

bool TIdFTPLPEPLF::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *entry = dynamic_cast<TIdAEPLFFTPListItem *>(&item);
    QStringList facts;
    // The leading "+" is dropped first, as it would otherwise become part of the first fact.
    item.SetFileName(SplitFactsAndName(item.Data().mid(1), facts, QStringLiteral(","), QStringLiteral("\t")));
    for (const QString &fact : facts) {
        if (fact == u"/") {
            item.SetItemType(ditDirectory);
        } else if (fact == u"r") {
            item.SetItemType(ditFile);
        } else if (fact.startsWith(u'i')) {
            if (entry)
                entry->SetUniqueID(fact.mid(1));
        } else if (fact.startsWith(u'm')) {
            // The same seconds fill both dates: 1074256200 is 2004-01-16 12:30 in GMT, and the
            // modified date holds that moment in local time.
            const QString seconds = fact.mid(1);
            item.SetModifiedDate(UnixSecondsToLocalTime(seconds));
            if (entry)
                entry->SetModifiedDateGMT(UnixSecondsToGMTTime(seconds));
        } else if (fact.startsWith(u's')) {
            item.SetSize(ListStrToInt64Def(QStringView(fact).mid(1), 0));
        } else if (fact.startsWith(u"up")) {
            const QString permissions = fact.mid(2);
            if (entry)
                entry->SetEPLFPermissions(permissions);
            item.SetPermissionDisplay(permissions);
        }
    }
    return true;
}
