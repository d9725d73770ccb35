/*
 * Recognises and reads listings whose lines hold a short name, a size or <DIR>, a date, a time and
 * perhaps a long name. CheckListing and ParseListLine both cut these columns off the front of a
 * shrinking view, so a change of column order has to be made in both. The check also tests the
 * characters of the names, while the parser takes the names as they come and tests just the size,
 * date and time.
 */
#include "ftp/listing/IdFTPListParseSuperTCP.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"

namespace {

bool isShortNameChar(QChar ch)
{
    // Letters, digits and _ $ ~ ! # % & - { } ( ) @ ' and the acute accent.
    return IsAsciiLetter(ch) || IsDigit(ch) || QStringView(u"_$~!#%&-{}()@'\u00B4").contains(ch);
}

bool isSuperTcpDate(const QString &text)
{
    return IsMonthDayYearDate(text, QStringLiteral("/")) || IsMonthDayYearDate(text, QStringLiteral("-"));
}

} // namespace

TIdFTPListItem *TIdFTPLPSuperTCP::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdSuperTCPFTPListItem>();
}

QString TIdFTPLPSuperTCP::GetIdent() const
{
    return QStringLiteral("SuperTCP");
}

bool TIdFTPLPSuperTCP::IsShortFileName(const QString &text) const
{
    if (text == u"." || text == u"..")
        return true;
    QStringView rest = text;
    // README.TXT is cut into README and TXT. A second dot would stay in the extension and be
    // refused there, as "." is not a short name character; an empty extension passes.
    const QStringView name = CutView(rest, u".");
    if (name.isEmpty() || name.size() > 8)
        return false;
    for (QStringView part : {name, rest})
        for (QChar ch : part)
            if (!isShortNameChar(ch))
                return false;
    return true;
}

bool TIdFTPLPSuperTCP::IsLongFileName(const QString &text) const
{
    if (text == u"." || text == u"..")
        return true;
    // Windows drops a blank or dot at the end of a name, so no real long name ends in one.
    if (text.isEmpty() || text.back() == u' ' || text.back() == u'.')
        return false;
    for (QChar ch : text)
        if (ch.isNull() || QStringView(u"\"*/:<>?\\|").contains(ch))
            return false;
    return true;
}

bool TIdFTPLPSuperTCP::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    for (const QString &line : listing) {
        QStringView rest = line;
        // An empty line has an empty short name, so a single one makes the whole listing fail.
        if (!IsShortFileName(CutView(rest, u" ").toString()))
            return false;
        const QStringView size = NextWordView(rest);
        if (size != u"<DIR>" && !IsValidInteger64(size))
            return false;
        if (!isSuperTcpDate(NextWordView(rest).toString()))
            return false;
        if (!IsClockTime(NextWordView(rest).toString(), QStringLiteral(":")))
            return false;
        if (!rest.isEmpty() && !IsLongFileName(rest.toString()))
            return false;
    }
    return true;
}

bool TIdFTPLPSuperTCP::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    QStringView rest = data;
    const QString shortName = CutView(rest, u" ").toString();
    // The short name serves as the file name until a long name at the end of the line replaces it;
    // ShortFileName keeps it either way.
    item.SetFileName(shortName);
    if (auto *entry = dynamic_cast<TIdSuperTCPFTPListItem *>(&item))
        entry->SetShortFileName(shortName);
    const QStringView size = NextWordView(rest);
    if (size == u"<DIR>") {
        item.SetItemType(ditDirectory);
        item.SetSizeAvail(false);
    } else {
        item.SetItemType(ditFile);
        if (!IsValidInteger64(size))
            return false;
        item.SetSize(ListStrToInt64Def(size, 0));
    }
    const QString date = NextWordView(rest).toString();
    if (!isSuperTcpDate(date))
        return false;
    item.SetModifiedDate(ReadMDYDate(date));
    const QString time = NextWordView(rest).toString();
    const bool timeRead = IsClockTime(time, QStringLiteral(":"));
    // The date is already stored, so a bad time leaves it in place, and the long name is still
    // read before the method answers False.
    if (timeRead)
        item.SetModifiedDate(ComposeDateTime(item.ModifiedDate(), ReadClockTime(time)));
    // The long name, as it stands after the blank.
    if (!rest.isEmpty())
        item.SetFileName(rest.toString());
    return timeRead;
}
