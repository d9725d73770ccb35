/*
 * Reads lines of blank-separated words: name, size or <DIR>, month, day, year, time and attribute
 * words. CheckListing and ParseListLine walk the words in the same order, each call cutting one
 * word off the front of rest. The first only tests them, while the second stores them as it goes,
 * so a line it refuses may leave an item partly filled.
 */
#include "ftp/listing/IdFTPListParseChameleonNewt.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

namespace {

const QString kColon = QStringLiteral(":");

bool isSizeOrDir(QStringView word)
{
    qint64 size;
    return word == u"<DIR>" || TryStrToInt64(word.toString(), size);
}

bool isDayOfMonth(QStringView word)
{
    // A word that is no number becomes 0 and so falls outside the range.
    const qint64 day = ListStrToInt64Def(word, 0);
    return day >= 1 && day <= 31;
}

} // namespace

TIdFTPListItem *TIdFTPLPChameleonNewt::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdChameleonNewtFTPListItem>();
}

QString TIdFTPLPChameleonNewt::GetIdent() const
{
    return QStringLiteral("NetManage Chameleon/Newt");
}

bool TIdFTPLPChameleonNewt::CheckListing(const QStringList &listing, const QString &, bool) const
{
    // Stays false for an empty listing, which is therefore not claimed.
    bool verdict = false;
    for (const QString &line : listing) {
        QStringView rest = line;
        CutView(rest); // the name, from the untrimmed line
        // Each operand takes the next word from rest, and || works from left to right, so the
        // operands must stay in field order: for "TEMP <DIR> Nov 16 1994 17:16" they see <DIR>,
        // Nov, 16, 1994 and 17:16.
        if (!isSizeOrDir(NextWordView(rest)) || MonthOfName(NextWordView(rest)) == 0
            || !isDayOfMonth(NextWordView(rest)) || !IsValidInteger(NextWordView(rest))
            || !IsClockTime(NextWordView(rest).toString(), kColon))
            return false;
        verdict = true;
        while (verdict) {
            rest = TrimLeftView(rest);
            if (rest.isEmpty())
                break;
            verdict = HasValidAttributes(CutView(rest).toString());
        }
    }
    return verdict;
}

bool TIdFTPLPChameleonNewt::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    QStringView rest = data;
    item.SetFileName(CutView(rest).toString());

    const QStringView sizeWord = NextWordView(rest);
    if (sizeWord == u"<DIR>") {
        item.SetItemType(ditDirectory);
        item.SetSizeAvail(false);
    } else {
        item.SetItemType(ditFile);
        qint64 size;
        if (!TryStrToInt64(sizeWord.toString(), size))
            return false;
        item.SetSize(size);
    }

    const int month = MonthOfName(NextWordView(rest));
    if (month == 0)
        return false;
    const QStringView dayWord = NextWordView(rest);
    if (!isDayOfMonth(dayWord))
        return false;
    int year;
    if (!TryStrToInt(NextWordView(rest).toString(), year))
        return false;
    TDateTime modified = EncodeDate(ExpandShortYear(year), month, ListStrToIntDef(dayWord, 0));
    // Stored before the time is read, so an entry with a malformed time keeps its date although
    // the line is refused.
    item.SetModifiedDate(modified);

    const QString time = NextWordView(rest).toString();
    if (!IsClockTime(time, kColon))
        return false;
    item.SetModifiedDate(ComposeDateTime(modified, ReadClockTime(time)));

    auto *entry = dynamic_cast<TIdDOSBaseFTPListItem *>(&item);
    bool answer = true;
    while (answer) {
        rest = TrimLeftView(rest);
        if (rest.isEmpty())
            break;
        const QString attributes = CutView(rest).toString();
        // The first word that is refused ends the loop and makes the result False; a line without
        // attribute words gives True.
        answer = entry ? entry->Attributes().AddAttribute(attributes) : false;
    }
    return answer;
}
