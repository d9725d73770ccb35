/*
 * Recognises and reads DOS-style directory listings. CheckListing scans the whole listing for
 * lines with a date plus a size or an earlier directory mark. ParseListingPart then hands the
 * lines to the shared section reader with its own tests for empty lines and section headers.
 * ParseListLine works on one entry from left to right: date, time, optional AM/PM word, directory
 * mark or size, and whatever is left is the name.
 */
#include "ftp/listing/IdFTPListParseWindowsNT.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonHosts.h"
#include "platform/core/Exception.h"

namespace {

// Whether the first count characters of the text are blanks.
bool startsWithBlanks(QStringView text, qsizetype count)
{
    if (text.size() < count)
        return false;
    for (qsizetype i = 0; i < count; ++i)
        if (text[i] != u' ')
            return false;
    return true;
}

// The size column (characters 20 to 38) of an upper-cased line, as a number; -1 when it holds
// none.
qint64 sizeColumnOf(const QString &upper)
{
    // If the digits end at index 16 of this slice, a blank follows and index 18 already holds the
    // first character of the name. Cutting to 17 characters keeps that character out of the
    // number.
    QString size = upper.mid(19, 19);
    if (size.size() == 19 && IsDigit(size[16]) && size[17] == u' ')
        size.truncate(17);
    size = TrimLeftView(size).toString();
    size.remove(u',');
    return ListStrToInt64Def(size, -1);
}

bool hasDate(const QString &upper)
{
    const QString head = upper.left(8);
    return IsMonthDayYearDate(head, QStringLiteral("-")) || IsMonthDayYearDate(head, QStringLiteral("/"))
        || StartsWithNumericDate(upper) || IsMonthDayYearDate(upper, QStringLiteral("-"));
}

} // namespace

TIdFTPListItem *TIdFTPLPWindowsNT::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdWindowsNTFTPListItem>();
}

QString TIdFTPLPWindowsNT::GetIdent() const
{
    return QStringLiteral("Windows NT");
}

bool TIdFTPLPWindowsNT::CheckListing(const QStringList &listing, const QString &, bool) const
{
    bool answer = false;
    bool dirSeen = false;
    for (const QString &line : listing) {
        if (line.isEmpty() || IsListingDirHeader(line))
            continue;
        const QString upper = line.toUpper();
        const qsizetype dir = upper.indexOf(u" <DIR> ");
        // In "01-16-04  12:00PM       <DIR>" the blank before the mark is at index 23. The narrow
        // range keeps a file name that merely contains "<DIR>" from counting.
        if (dir >= 21 && dir <= 25)
            dirSeen = true;
        if (!hasDate(upper))
            continue;
        // The flag is never reset, so after one directory line a dated line counts even without a
        // readable size.
        if (dirSeen || sizeColumnOf(upper) != -1)
            answer = !HasFileKindColumn(upper);
    }
    return answer;
}

void TIdFTPLPWindowsNT::ParseListingPart(const QStringList &part, TIdFTPListItems &items,
                                         TIdListingPass &pass) const
{
    // Total lines are not skipped.
    ParseSectionedPart(
        part, items, pass, [](const QString &line) { return line.isEmpty(); },
        [](const QString &line) { return IsListingDirHeader(line); });
}

bool TIdFTPLPWindowsNT::ParseListLine(TIdFTPListItem &item, const QString &path) const
{
    const QString data = item.Data();
    QStringView rest = data;

    // Date and time: month first (01-16-04), or a four-digit year first (2004-01-16).
    QString dateText;
    // "2004-01-16" qualifies: four digits, then a non-digit. "01-16-04" fails because its first
    // four characters include a hyphen, and a run of five digits is no year.
    const bool yearFirst = data.size() >= 4 && IsNumericText(QStringView(data).left(4))
        && !(data.size() >= 5 && IsDigit(data[4]));
    if (!yearFirst) {
        dateText = CutView(rest).toString();
    } else {
        dateText = data.mid(0, 4) + u'/' + data.mid(5, 2) + u'/' + data.mid(8, 2);
        rest = QStringView(data).mid(qMin<qsizetype>(10, data.size()));
    }
    rest = TrimLeftView(rest);
    const QString timeText = CutView(rest).toString();
    TDateTime modified = 0;
    // The variable is assigned only after both parts are read, so a conversion error in either
    // leaves no half-built date.
    try {
        const TDateTime date = yearFirst ? ReadYMDDate(dateText) : ReadMDYDate(dateText);
        modified = ComposeDateTime(date, ReadClockTime(timeText));
    } catch (const EConvertError &) {
        modified = 0;
    }

    // "<DIR>" or the size, after an optional AM/PM word.
    qsizetype nameStart = 0;
    // An AM or PM word adjusts the time and the loop goes on to the next word; the mark or size
    // ends it. 12:30 AM loses half a day and becomes 00:30, 03:05 PM gains half a day and becomes
    // 15:05, and 12:30 PM stays.
    for (;;) {
        rest = TrimLeftView(rest);
        QString word = CutView(rest).toString();
        word.remove(u',');
        int hour, minute, second, msec;
        DecodeTime(modified, hour, minute, second, msec);
        if (EqualsText(word, u"<DIR>")) {
            item.SetItemType(ditDirectory);
            item.SetSizeAvail(false);
            // IIS pads the "<DIR>" column; a name may still begin with blanks of its own.
            if (startsWithBlanks(rest, 17))
                nameStart = 17;
            else if (startsWithBlanks(rest, 9))
                nameStart = 9;
            break;
        }
        if (EqualsText(word, u"AM")) {
            if (hour == 12)
                modified -= 0.5;
            continue;
        }
        if (EqualsText(word, u"PM")) {
            if (hour < 12)
                modified += 0.5;
            continue;
        }
        item.SetItemType(ditFile);
        item.SetSize(ListStrToInt64Def(word, 0));
        break;
    }
    item.SetModifiedDate(modified);

    // With path ".\sub" and name "a.txt" the local name is "a.txt" and the full name "sub\a.txt".
    QString name = rest.mid(nameStart).toString();
    item.SetLocalFileName(QString());
    if (!path.isEmpty()) {
        item.SetLocalFileName(name);
        name = path + u'\\' + name;
        if (name.startsWith(u".\\"))
            name.remove(0, 2);
    }
    item.SetFileName(name);
    return true;
}
