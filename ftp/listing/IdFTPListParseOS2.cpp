/*
 * Reads listings in which a varying number of attribute words stands between the size and the
 * date. CheckListing and ParseListLine therefore both walk word by word until isDate finds the
 * date, and take what follows from there. The check is strict about the blanks and the time on the
 * first line, while the parser accepts a line once it has found a date.
 */
#include "ftp/listing/IdFTPListParseOS2.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

namespace {

const QString kOs2DateSeparator = QStringLiteral("-");
const QString kOs2Colon = QStringLiteral(":");

bool isDate(QStringView word)
{
    return IsMonthDayYearDate(word.toString(), kOs2DateSeparator);
}

} // namespace

TIdFTPListItem *TIdFTPLPOS2::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdOS2FTPListItem>();
}

QString TIdFTPLPOS2::GetIdent() const
{
    return QStringLiteral("OS/2");
}

bool TIdFTPLPOS2::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    QStringView rest = listing.first();
    qint64 size;
    if (!TryStrToInt64(NextWordView(rest).toString(), size))
        return false;
    for (;;) {
        QStringView word = NextWordView(rest);
        if (word == u"DIR")
            word = NextWordView(rest);
        // NextWordView has already taken one of the three blanks, so exactly two must be left
        // here.
        if (isDate(word)) {
            // The date stands three blanks before the time.
            if (!rest.startsWith(u"  ") || rest.startsWith(u"   "))
                return false;
            return IsClockTime(NextWordView(rest).toString(), kOs2Colon);
        }
        // An exhausted line gives an empty word, which is no attribute word.
        if (!HasValidAttributes(word.toString()))
            return false;
    }
}

bool TIdFTPLPOS2::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *entry = dynamic_cast<TIdDOSBaseFTPListItem *>(&item);
    const QString data = item.Data();
    QStringView rest = data;
    const QStringView sizeText = NextWordView(rest);
    item.SetSize(ListStrToInt64Def(sizeText, 0));
    while (!rest.isEmpty()) {
        QStringView word = NextWordView(rest);
        // DIR marks a directory only beside a size of 0; with another size it is handled like an
        // attribute word.
        if (sizeText == u"0" && word == u"DIR") {
            item.SetItemType(ditDirectory);
            word = NextWordView(rest);
        }
        if (isDate(word)) {
            // The date is kept without a time if the next word is no clock time.
            TDateTime modified = ReadMDYDate(word.toString());
            const QString time = NextWordView(rest).toString();
            if (IsClockTime(time, kOs2Colon))
                modified = ComposeDateTime(modified, ReadClockTime(time));
            item.SetModifiedDate(modified);
            // Only the separating blank goes: a name keeps its first character.
            item.SetFileName(DropLeadingBlanks(rest.toString(), 1));
            return true;
        }
        if (entry)
            entry->Attributes().AddAttribute(word.toString());
    }
    return false;
}
