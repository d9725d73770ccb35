/*
 * Recognises two Netware listing layouts and turns their lines into list items. In both classes
 * CheckListing judges the first line, CreateListItem supplies an item class with room for the
 * extra fields, and ParseListLine eats the line from left to right through a view that shrinks
 * with each field. The order of the reads is therefore the grammar of the line, and a field taken
 * too early or too late shifts those after it.
 */
#include "ftp/listing/IdFTPListParseNovellNetwarePSU.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonHosts.h"
#include "ftp/listing/IdFTPCommonModes.h"
#include "ftp/listing/IdFTPListParseNovellNetware.h"
#include "platform/core/StrUtils.h"

namespace {

bool isDayHalf(QStringView word)
{
    return word.compare(u"AM", Qt::CaseInsensitive) == 0 || word.compare(u"PM", Qt::CaseInsensitive) == 0;
}

// Merges the time into the date that the item already holds, so SetModifiedDate must have run
// before.
void addClockTime(TIdFTPListItem &item, const QString &text)
{
    item.SetModifiedDate(ComposeDateTime(item.ModifiedDate(), ReadClockTime(text)));
}

} // namespace

// ---- DOS name space ---------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPNetwarePSUDos::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdNovellPSU_DOSFTPListItem>();
}

QString TIdFTPLPNetwarePSUDos::GetIdent() const
{
    return QStringLiteral("Novell Netware Print Services for Unix:  DOS Namespace");
}

bool TIdFTPLPNetwarePSUDos::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return true;
    const QString &line = listing[0];
    // The kind letter, the bracketed rights and a blank make up the 12 characters: "d[RWCEAFMS] "
    // is 1 + 10 + 1.
    return BeginsWithNetwareKind(line) && HasNetwareRights(line.left(12), 8) && LooksLikeNetwarePSULine(line);
}

bool TIdFTPLPNetwarePSUDos::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    QStringView rest = data;
    item.SetItemType(StartsText(rest, u"D") ? ditDirectory : ditFile);
    rest = rest.mid(1);

    const QString rights = TextBetweenBrackets(NextWordView(rest).toString());
    // The rights and the owner need the Netware item class; with another class the cast gives null
    // and the common fields are still filled.
    auto *novell = dynamic_cast<TIdNovellBaseFTPListItem *>(&item);
    if (novell)
        novell->SetNovellPermissions(rights);
    item.SetPermissionDisplay(u'[' + rights + u']');
    const QStringView owner = NextWordView(rest);
    if (novell)
        novell->SetOwnerName(owner.toString());
    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));

    // The month is cut to three letters and the comma goes, so "Jan 16, 1999" reaches the date
    // reader as "Jan 16 1999".
    QString date = NextWordView(rest).left(3).toString();
    date += u' ';
    date += NextWordView(rest);
    date = Cut(date, u",");
    date += u' ';
    date += NextWordView(rest);
    item.SetModifiedDate(ReadMonDYDate(date, QStringLiteral(" "), false));

    rest = TrimLeftView(rest);
    QString time = CutView(rest).toString();
    time += NextWordView(rest);
    addClockTime(item, time);

    item.SetFileName(rest.toString());
    return true;
}

// ---- NFS name space ---------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPNetwarePSUNFS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdNovellPSU_NFSFTPListItem>();
}

QString TIdFTPLPNetwarePSUNFS::GetIdent() const
{
    return QStringLiteral("Novell Netware Print Services for Unix:  NFS Namespace");
}

bool TIdFTPLPNetwarePSUNFS::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    // A blank in the tenth place can split the permission text. Taking it out makes the text one
    // word again, so that the word numbers below hold.
    QString line = listing[0];
    if (line.size() > 9 && line[9] == u' ')
        line.remove(9, 1);
    if (!LooksLikeUnixModeText(line, true))
        return false;
    const QStringList words = SplitWords(line);
    // Words 0 to 9 are permissions, links, owner, group, size, month, day, year, time and AM or
    // PM.
    if (words.size() < 10 || !isDayHalf(words[9]))
        return false;
    QString day = words[6];
    return IsValidInteger(Cut(day, u",")) && IsValidInteger(words[7]) && CharAt(words[8], 3) == u':'
        && MonthOfName(words[5]) > 0;
}

bool TIdFTPLPNetwarePSUNFS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *nfs = dynamic_cast<TIdNovellPSU_NFSFTPListItem *>(&item);
    const QString data = item.Data();
    QStringView rest = data;
    QString permissions = CutView(rest).toString();
    // A second word that is no number is the split-off end of the permission text. The trial runs
    // on a copy, so rest still stands before the link count when the word is a number.
    QStringView ahead = rest;
    if (!IsValidInteger(CutView(ahead)))
        permissions += CutView(rest);

    item.SetItemType(permissions.startsWith(u'-') ? ditFile : ditDirectory);
    item.SetPermissionDisplay(permissions);
    const int links = ListStrToIntDef(CutView(rest), 0);
    const QStringView owner = NextWordView(rest);
    const QStringView group = NextWordView(rest);
    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));
    if (nfs) {
        nfs->SetUnixOwnerPermissions(permissions.mid(1, 3));
        nfs->SetUnixGroupPermissions(permissions.mid(4, 3));
        nfs->SetUnixOtherPermissions(permissions.mid(7, 3));
        nfs->SetLinkCount(links);
        nfs->SetOwnerName(owner.toString());
        nfs->SetGroupName(group.toString());
    }

    // The reader used here wants the year first, so "Jan 16, 1999" is rebuilt as "1999 JAN 16".
    QString monthDay = NextWordView(rest).toString().toUpper();
    monthDay += u' ';
    monthDay += NextWordView(rest);
    monthDay = Cut(monthDay, u",");
    QString date = NextWordView(rest).toString();
    date += u' ';
    date += monthDay;
    item.SetModifiedDate(ReadYMonDDate(date, QStringLiteral(" ")));

    QString time = NextWordView(rest).toString();
    time += CutView(rest);
    addClockTime(item, time);

    QString name = rest.toString();
    const qsizetype arrow = name.indexOf(u" -> ");
    // The target is copied before the name is cut, since the cut drops it. In "a -> b" the arrow
    // is at 1, so the target starts at 5 and the name keeps one character.
    if (arrow >= 0) {
        if (nfs)
            nfs->SetLinkedItemName(name.mid(arrow + 4));
        name.truncate(arrow);
    }
    item.SetFileName(name);
    item.SetLocalFileName(name);
    return true;
}
