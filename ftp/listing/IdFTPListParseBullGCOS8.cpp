/*
 * Recognises a fixed-column listing with Unix-like permissions by its first line, then cuts type,
 * permissions, size, time stamp, owner and name from each line. CharAt and Copy count columns from
 * 1, but mid() counts from 0, so mid(2, 3) is columns 3-5; mixing the two shifts a field by one.
 */
#include "ftp/listing/IdFTPListParseBullGCOS8.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

namespace {

bool isPermissionLetter(QChar ch)
{
    return !ch.isNull() && QStringView(u"tsrwx-").contains(ch);
}

} // namespace

TIdFTPListItem *TIdFTPLPGOS8::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdFTPLPGOS8ListItem>();
}

QString TIdFTPLPGOS8::GetIdent() const
{
    return QStringLiteral("Bull GCOS8");
}

bool TIdFTPLPGOS8::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing[0];
    // The name starts in column 60, so a shorter line has none.
    if (line.size() < 60)
        return false;
    if (CharAt(line, 1) != u'd' && CharAt(line, 1) != u'-')
        return false;
    for (qsizetype column : {2, 6, 10, 14})
        if (CharAt(line, column) != u' ')
            return false;
    for (qsizetype column : {3, 4, 5, 7, 8, 9, 11, 12, 13})
        if (!isPermissionLetter(CharAt(line, column)))
            return false;
    // The size is right-aligned in columns 15-25, so its last digit is always in 25: "1234" fills
    // 22-25.
    return IsDigit(CharAt(line, 25)) && CharAt(line, 26) == u' ';
}

bool TIdFTPLPGOS8::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    if (data.isEmpty())
        return true;
    item.SetItemType(CharAt(data, 1) == u'd' ? ditDirectory : ditFile);
    item.SetFileName(Copy(data, 60, data.size()));
    // The permissions and the owner are stored only if the item's type has room for them; the
    // other fields are set on any item.
    if (auto *perm = dynamic_cast<TIdUnixPermFTPListItem *>(&item)) {
        perm->SetUnixOwnerPermissions(SharedText(QStringView(data).mid(2, 3)));
        perm->SetUnixGroupPermissions(SharedText(QStringView(data).mid(6, 3)));
        perm->SetUnixOtherPermissions(SharedText(QStringView(data).mid(10, 3)));
        perm->SetOwnerName(SharedText(TrimView(QStringView(data).mid(45, 14))));
    }
    item.SetPermissionDisplay(SharedText(QStringView(data).left(13)));
    item.SetSize(ListStrToInt64Def(QStringView(data).mid(14, 11), 0));
    TDateTime modified = ReadMDYDate(Copy(data, 27, 8));
    const QString time = Copy(data, 36, 8);
    // A blank time leaves the date as read, without a time of day.
    if (!IsBlankText(time))
        modified = ComposeDateTime(modified, ReadClockTime(time));
    item.SetModifiedDate(modified);
    return true;
}
