/*
 * Recognises a fixed-column listing by its first line and reads each entry by cutting the same
 * columns. CheckListing tests separators and digits at set places, so ParseListLine can cut
 * without searching for words. CharAt and Copy count columns from 1, while mid() counts from 0.
 */
#include "ftp/listing/IdFTPListParseBullGCOS7.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPListTypes.h"
#include "platform/core/StrUtils.h"

QString TIdFTPLPGOS7::GetIdent() const
{
    return QStringLiteral("Bull GCOS7");
}

bool TIdFTPLPGOS7::IsDigitsOrBlanks(QStringView text) const
{
    for (QChar ch : text)
        if (!IsDigit(ch) && ch != u' ')
            return false;
    return true;
}

bool TIdFTPLPGOS7::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing[0];
    if (line.size() < 55)
        return false;
    const auto at = [&](qsizetype column) { return CharAt(line, column); };
    const QStringView text = line;
    // With "Jan 05, 1999" in columns 42-53, mid(45, 2) is the day in 46-47, the comma is in 48 and
    // mid(49, 4) is the year in 50-53. Blanks pass too, so an entry without a date does not spoil
    // the match.
    return (at(1) == u'-' || at(1) == u'd') && at(2) == u' ' && QStringView(u"-dsm").contains(at(3)) && at(4) == u' '
        && at(24) == u' ' && at(25) != u' ' && IsDigitsOrBlanks(text.mid(45, 2)) && (at(48) == u',' || at(48) == u' ')
        && at(49) == u' ' && IsDigitsOrBlanks(text.mid(49, 4)) && at(54) == u' ' && at(55) != u' ';
}

bool TIdFTPLPGOS7::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    item.SetItemType(CharAt(data, 1) == u'd' ? ditDirectory : ditFile);
    item.SetFileName(Copy(data, 55, data.size()));
    QString date = Copy(data, 42, 12);
    date.remove(u',');
    if (!IsBlankText(date))
        item.SetModifiedDate(ReadMonDYDate(date, QStringLiteral(" "), false));
    if (auto *owned = dynamic_cast<TIdOwnerFTPListItem *>(&item))
        owned->SetOwnerName(Trim(Copy(data, 25, 17)));
    return true;
}
