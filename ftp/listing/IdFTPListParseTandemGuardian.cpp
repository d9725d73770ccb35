/*
 * Reads the columns of a Guardian listing: name, code, size, date, time, group and owner, and the
 * quoted security string. IsHeaderLine knows the heading by its exact words. ParseListLine cuts
 * the columns off one view from left to right, so each step relies on the one before it, and it
 * answers True for every line, with defaults for numbers it can't read.
 */
#include "ftp/listing/IdFTPListParseTandemGuardian.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"

TIdFTPListItem *TIdFTPLPTandemGuardian::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdTandemGuardianFTPListItem>();
}

QString TIdFTPLPTandemGuardian::GetIdent() const
{
    return QStringLiteral("Tandem NonStop Guardian");
}

bool TIdFTPLPTandemGuardian::IsHeaderLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    return WordsAre(words, {u"File", u"Code", u"EOF", u"Last", u"Modification", u"Owner", u"RWEP"});
}

bool TIdFTPLPTandemGuardian::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *entry = dynamic_cast<TIdTandemGuardianFTPListItem *>(&item);
    const QString data = item.Data();
    QStringView rest = TrimView(data);
    item.SetItemType(ditFile);
    item.SetFileName(CutView(rest, u" ").toString());
    const QStringView code = NextWordView(rest);
    if (entry)
        entry->SetCode(ListStrToCardinalDef(code, 0));
    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));

    // dd-Mon-yy
    QStringView date = NextWordView(rest);
    // 28-Aug-98 gives day 28, month 8 and year 98, which ExpandShortYear widens. An unreadable day
    // counts as 1 and an unreadable year as 1989.
    const int day = ListStrToIntDef(CutView(date, u"-"), 1);
    const int month = MonthOfName(CutView(date, u"-"));
    const int year = ListStrToIntDef(CutView(date, u" "), 1989);
    TDateTime modified = EncodeDate(ExpandShortYear(year), month, day);
    rest = TrimLeftView(rest);
    modified = ComposeDateTime(modified, ReadClockTime(CutView(rest, u" ").toString()));
    item.SetModifiedDate(modified);

    rest = TrimLeftView(rest);
    // The comma parts the group from the owner, so "255,255" gives 255 for each.
    const QStringView group = CutView(rest, u",");
    const QStringView owner = NextWordView(rest);
    QStringView security = rest;
    if (security.startsWith(u'"')) {
        security = security.mid(1);
        security = CutView(security, u"\"");
    }
    if (entry) {
        entry->SetGroupName(SharedText(group));
        entry->SetOwnerName(SharedText(owner));
        entry->SetPermissions(SharedText(security));
    }
    // Permissions holds the bare text, such as oooo; the display text gets its quotes back.
    item.SetPermissionDisplay(u'"' + security.toString() + u'"');
    return true;
}
