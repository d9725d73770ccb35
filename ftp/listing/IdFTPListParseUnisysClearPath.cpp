/*
 * Reads a report in which an entry may run over several lines. ParseListing skips the header, the
 * footer and blank lines, joins an entry's first line with the indented lines below it, and has
 * the joined text parsed as one. ParseListLine then needs five words in it: name, kind, size, date
 * and time. The first entry that fails is removed again and ends the pass.
 */
#include "ftp/listing/IdFTPListParseUnisysClearPath.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPCommonDates.h"

TIdFTPListItem *TIdFTPLPUnisysClearPath::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdUnisysClearPathFTPListItem>();
}

QString TIdFTPLPUnisysClearPath::GetIdent() const
{
    return QStringLiteral("Unisys Clearpath");
}

bool TIdFTPLPUnisysClearPath::IsHeaderLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    return words.size() >= 3 && words[0] == u"Report" && words[1] == u"for:";
}

bool TIdFTPLPUnisysClearPath::IsFooterLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    // "2 Files 6912 Octets" has four words, one fewer than the shortest complete entry.
    return words.size() == 4 && (words[1] == u"Files" || words[1] == u"File")
        && (words[3] == u"Octets" || words[3] == u"Octet");
}

bool TIdFTPLPUnisysClearPath::IsIndentedLine(const QString &line) const
{
    return line.startsWith(u' ');
}

bool TIdFTPLPUnisysClearPath::ParseListing(const QStringList &listing, TIdFTPListItems &items) const
{
    const TIdListingNowScope now;
    TIdListingLineReader reader(*this);
    for (qsizetype i = 0; i < listing.size(); ++i) {
        const QString &line = listing[i];
        // The index does not jump over lines that were joined to an entry, so they come round
        // again here and must be skipped as indented.
        if (IsBlankText(line) || IsHeaderLine(line) || IsFooterLine(line) || IsIndentedLine(line))
            continue;
        TIdFTPListItem *item = MakeEntry(JoinFollowingIndentedLines(line, int(i), listing), items);
        if (!reader.Parse(*item)) {
            // The entry was put into the list before it was parsed, so a failed one has to be
            // taken out to leave just the complete ones.
            items.Delete(items.IndexOf(item));
            return false;
        }
    }
    return reader.Finish();
}

bool TIdFTPLPUnisysClearPath::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *entry = dynamic_cast<TIdUnisysClearPathFTPListItem *>(&item);
    const QString data = item.Data();
    TIdWordViews words;
    SplitWordViews(data, words);
    item.SetItemType(ditFile);
    if (words.size() < 5)
        return false;
    item.SetFileName(words[0].toString());
    if (entry)
        entry->SetFileKind(SharedText(words[1]));

    bool complete = false;
    // Sizes are 64-bit; a run of digits too long even for that is no reason to drop the
    // entry and the rest of the listing: its size just stays unknown.
    const QStringView size = words[2];
    // The second test lets an overlong run of digits through to the date columns; without it
    // complete would stay false and the entry would fail.
    if (IsValidInteger64(size) || IsNumericText(size)) {
        if (IsValidInteger64(size)) {
            item.SetSize(ListStrToInt64Def(size, 0));
            item.SetSizeAvail(true);
        }
        const QString date = words[3].toString();
        const QString time = words[4].toString();
        if (IsMonthDayYearDate(date, QStringLiteral("/"))) {
            const TDateTime created = ReadMDYDate(date);
            if (entry)
                entry->SetCreationDate(created);
            // A valid date with a bad time still sets the creation date, but the entry counts as
            // incomplete.
            if (IsClockTime(time, QStringLiteral(":"))) {
                if (entry)
                    entry->SetCreationDate(ComposeDateTime(created, ReadClockTime(time)));
                complete = true;
            }
        }
    }
    // DATA/JAN gets the local name JAN; an entry whose local name comes out empty fails.
    const QString localName = LastFieldAfter(item.FileName(), QStringLiteral("/"));
    item.SetLocalFileName(localName);
    return complete && !localName.isEmpty();
}
