#include "ftp/listing/IdFTPListParseNovellNetwarePSU.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonHosts.h"
#include "ftp/listing/IdFTPCommonModes.h"
#include "ftp/listing/IdFTPListParseNovellNetware.h"
#include "platform/core/StrUtils.h"

namespace {

// Drops the leading blanks and cuts the next word off.
QString nextWord(QString &rest)
{
    rest = TrimLeft(rest);
    return Cut(rest);
}

bool isDayHalf(QStringView word)
{
    return word.compare(u"AM", Qt::CaseInsensitive) == 0 || word.compare(u"PM", Qt::CaseInsensitive) == 0;
}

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
    return BeginsWithNetwareKind(line) && HasNetwareRights(line.left(12), 8) && LooksLikeNetwarePSULine(line);
}

bool TIdFTPLPNetwarePSUDos::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    QString rest = item.Data();
    item.SetItemType(StartsText(rest, u"D") ? ditDirectory : ditFile);
    rest.remove(0, 1);

    const QString rights = TextBetweenBrackets(nextWord(rest));
    auto *novell = dynamic_cast<TIdNovellBaseFTPListItem *>(&item);
    if (novell)
        novell->SetNovellPermissions(rights);
    item.SetPermissionDisplay(u'[' + rights + u']');
    const QString owner = nextWord(rest);
    if (novell)
        novell->SetOwnerName(owner);
    item.SetSize(ListStrToInt64Def(nextWord(rest), 0));

    QString date = nextWord(rest).left(3);
    date += u' ' + nextWord(rest);
    date = Cut(date, u",");
    date += u' ' + nextWord(rest);
    item.SetModifiedDate(ReadMonDYDate(date, QStringLiteral(" "), false));

    rest = TrimLeft(rest);
    QString time = Cut(rest);
    time += nextWord(rest);
    addClockTime(item, time);

    item.SetFileName(rest);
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
    QString line = listing[0];
    if (line.size() > 9 && line[9] == u' ')
        line.remove(9, 1);
    if (!LooksLikeUnixModeText(line, true))
        return false;
    const QStringList words = SplitWords(line);
    if (words.size() < 10 || !isDayHalf(words[9]))
        return false;
    QString day = words[6];
    return IsValidInteger(Cut(day, u",")) && IsValidInteger(words[7]) && CharAt(words[8], 3) == u':'
        && MonthOfName(words[5]) > 0;
}

bool TIdFTPLPNetwarePSUNFS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *nfs = dynamic_cast<TIdNovellPSU_NFSFTPListItem *>(&item);
    QString rest = item.Data();
    QString permissions = Cut(rest);
    QString ahead = rest;
    if (!IsValidInteger(Cut(ahead)))
        permissions += Cut(rest);

    item.SetItemType(permissions.startsWith(u'-') ? ditFile : ditDirectory);
    item.SetPermissionDisplay(permissions);
    const int links = ListStrToIntDef(Cut(rest), 0);
    const QString owner = nextWord(rest);
    const QString group = nextWord(rest);
    item.SetSize(ListStrToInt64Def(nextWord(rest), 0));
    if (nfs) {
        nfs->SetUnixOwnerPermissions(permissions.mid(1, 3));
        nfs->SetUnixGroupPermissions(permissions.mid(4, 3));
        nfs->SetUnixOtherPermissions(permissions.mid(7, 3));
        nfs->SetLinkCount(links);
        nfs->SetOwnerName(owner);
        nfs->SetGroupName(group);
    }

    QString monthDay = nextWord(rest).toUpper();
    monthDay += u' ' + nextWord(rest);
    monthDay = Cut(monthDay, u",");
    item.SetModifiedDate(ReadYMonDDate(nextWord(rest) + u' ' + monthDay, QStringLiteral(" ")));

    QString time = nextWord(rest);
    time += Cut(rest);
    addClockTime(item, time);

    QString name = rest;
    const qsizetype arrow = name.indexOf(u" -> ");
    if (arrow >= 0) {
        if (nfs)
            nfs->SetLinkedItemName(name.mid(arrow + 4));
        name.truncate(arrow);
    }
    item.SetFileName(name);
    item.SetLocalFileName(name);
    return true;
}
