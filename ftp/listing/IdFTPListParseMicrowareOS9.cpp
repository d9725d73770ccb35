/*
 * Recognises an OS-9 directory listing by its header lines and turns an entry line into an item.
 * ParseListLine moves one view along the line from left to right, each step taking a column off
 * the front, so the reads must keep the column order. What remains after the byte count is the
 * name.
 */
#include "ftp/listing/IdFTPListParseMicrowareOS9.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"

TIdFTPListItem *TIdFTPLPMicrowareOS9::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdMicrowareOS9FTPListItem>();
}

QString TIdFTPLPMicrowareOS9::GetIdent() const
{
    return QStringLiteral("MicroWare OS-9");
}

bool TIdFTPLPMicrowareOS9::IsHeaderLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    // The path between the first two words and the last goes unchecked; the closing time, such as
    // 12:36:25, is told by its two colons.
    if (words.size() >= 3 && words[0] == u"Directory" && words[1] == u"of"
        && DelimiterCount(QStringLiteral(":"), words.back().toString()) == 2)
        return true;
    return WordsAre(words, {u"Owner", u"Last", u"modified", u"Attributes", u"Sector", u"Bytecount", u"Name"});
}

bool TIdFTPLPMicrowareOS9::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *entry = dynamic_cast<TIdMicrowareOS9FTPListItem *>(&item);
    // The views below point into this string, so it must outlive them.
    const QString data = item.Data();
    QStringView rest = TrimLeftView(data);
    const QStringView owner = CutView(rest, u" ");
    item.SetModifiedDate(ReadYMDDate(NextWordView(rest).toString()));
    NextWordView(rest); // the time column
    const QStringView attributes = NextWordView(rest);
    item.SetItemType(attributes.startsWith(u'd') ? ditDirectory : ditFile);
    item.SetPermissionDisplay(SharedText(attributes));
    const QStringView sector = NextWordView(rest);
    if (entry) {
        entry->SetOwnerName(SharedText(owner));
        // For d-ewrewr the three parts are d-, ewr and ewr; a shorter word gives shorter or empty
        // parts.
        entry->SetOS9MiscPermissions(SharedText(attributes.left(2)));
        entry->SetOS9PublicPermissions(SharedText(attributes.mid(2, 3)));
        entry->SetOS9OwnerPermissions(SharedText(attributes.mid(5, 3)));
        entry->SetOS9Sector(HexWordToCardinal(sector));
    }
    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));
    item.SetFileName(rest.toString());
    return true;
}
