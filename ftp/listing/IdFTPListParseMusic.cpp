/*
 * Reads MUSIC/SP listings, found by their column titles, into record-oriented items. ParseListLine
 * consumes the line column by column through one shrinking view, so skipped columns must still be
 * read. The item is a file until either the name or the record column marks it as a directory.
 * Fields that exist only on the MUSIC item are set only when the cast succeeds.
 */
#include "ftp/listing/IdFTPListParseMusic.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"

#include <limits>

TIdFTPListItem *TIdFTPLPMusic::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdMusicFTPListItem>();
}

QString TIdFTPLPMusic::GetIdent() const
{
    return QStringLiteral("MUSIC/SP");
}

bool TIdFTPLPMusic::IsHeaderLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    // Eight is the count with the last two titles run together, so words[7] is safe to read below.
    if (words.size() < 8)
        return false;
    if (WordsStartWith(words, {u"File", u"name", u"RlenRf", u"Size", u"Read", u"Write", u"By", u"Attrbs", u"#Recs"}))
        return true;
    return words[7] == u"Attrbs#Recs";
}

bool TIdFTPLPMusic::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *entry = dynamic_cast<TIdMusicFTPListItem *>(&item);
    const QString data = item.Data();
    QStringView rest = data;
    QStringView name = CutView(rest, u" ");
    item.SetItemType(ditFile);
    if (name.endsWith(u'\\')) {
        item.SetItemType(ditDirectory);
        name.chop(1);
    }
    item.SetFileName(name.toString());

    // Record length and format: 80FB, or <DIR>.
    const QString record = NextWordView(rest).toString();
    const QString format = StripAngleBrackets(DropLeadingNumber(record));
    if (entry) {
        // The same word gives both parts: 80FB is length 80 and format FB, while <DIR> leaves DIR
        // as the format. A length too large for int is stored as 0 instead of being narrowed.
        const qint64 length = ReadGroupedNumber(record, true);
        entry->SetRecFormat(format);
        entry->SetRecLength(length <= std::numeric_limits<int>::max() ? int(length) : 0);
    }
    if (format == u"DIR")
        item.SetItemType(ditDirectory);

    // Kilobytes; a count too large for bytes in 64 bits is no size.
    const qint64 kilobytes = ReadGroupedNumber(NextWordView(rest), true);
    // The limit is divided before the count is multiplied, because signed overflow is undefined; a
    // count of 2 gives 2048 bytes.
    item.SetSize(kilobytes <= std::numeric_limits<qint64>::max() / 1024 ? kilobytes * 1024 : 0);

    NextWordView(rest); // the date of last reading
    // The date of last writing: ddMonyy.
    const QStringView written = NextWordView(rest);
    // 14Jan99 splits by position into 14, Jan and 99.
    const int day = ListStrToIntDef(written.left(2), 1);
    const int month = MonthOfName(written.mid(2, 3));
    const int year = ListStrToIntDef(written.mid(5), 0);
    const TDateTime date = EncodeDate(ExpandShortYear(year), month, day);
    item.SetModifiedDate(ComposeDateTime(date, ReadClockTime(NextWordView(rest).toString())));

    const QStringView owner = NextWordView(rest);
    // Attributes and the record count, or the count alone.
    rest = TrimLeftView(rest);
    // In "PUB     12" the attributes are cut off and 12 is left; a lone "3" has no blank and is
    // already the count.
    if (HasChar(rest, u' ')) {
        CutView(rest, u" ");
        rest = TrimLeftView(rest);
    }
    if (entry) {
        entry->SetOwnerName(SharedText(owner));
        entry->SetNumberRecs(ListStrToIntDef(rest, 0));
    }
    return true;
}
