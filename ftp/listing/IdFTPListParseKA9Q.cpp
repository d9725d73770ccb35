/*
 * Reads listings that put several files on one line. The check tests the first file of the first
 * line, and a footer test recognises the closing count. The line parser and its helper share one
 * view of the line: the helper takes a file off the front and moves the view on, and the parser
 * repeats this until nothing is left.
 */
#include "ftp/listing/IdFTPListParseKA9Q.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"

namespace {

// Reads one file from the front of the text; False when no name is left.
bool readFile(TIdFTPListItem &item, QStringView &rest)
{
    // A line that begins with a blank gives an empty name here and is refused.
    const QStringView name = CutView(rest, u" ");
    if (name.isEmpty())
        return false;
    if (name.endsWith(u'/')) {
        QStringView directory = name;
        item.SetItemType(ditDirectory);
        // The slash only marks a directory and is cut off, so "SUB/" is stored as "SUB". No size
        // column follows, so the next word is already the time.
        item.SetFileName(CutView(directory, u"/").toString());
        item.SetSizeAvail(false);
    } else {
        item.SetItemType(ditFile);
        item.SetFileName(name.toString());
        // The size may hold group commas: "1,024" is 1024.
        item.SetSize(ReadGroupedNumber(NextWordView(rest), true));
    }
    const QStringView time = NextWordView(rest);
    if (time.isEmpty())
        return true;
    // The time is stored alone first. If a date follows, it is read back from the entry and joined
    // with it, so the two steps cannot change places.
    item.SetModifiedDate(ReadClockTime(time.toString()));
    const QStringView date = NextWordView(rest);
    if (date.isEmpty())
        return true;
    item.SetModifiedDate(ComposeDateTime(ReadMDYDate(date.toString()), item.ModifiedDate()));
    return true;
}

} // namespace

TIdFTPListItem *TIdFTPLPKA9Q::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdKA9QFTPListItem>();
}

QString TIdFTPLPKA9Q::GetIdent() const
{
    return QStringLiteral("KA9Q");
}

bool TIdFTPLPKA9Q::IsHourMinute(const QString &text) const
{
    return DelimiterCount(QStringLiteral(":"), text) == 1 && IsClockTime(text, QStringLiteral(":"));
}

bool TIdFTPLPKA9Q::IsSlashedMDYDate(const QString &text) const
{
    return DelimiterCount(QStringLiteral("/"), text) == 2 && IsMonthDayYearDate(text, QStringLiteral("/"));
}

bool TIdFTPLPKA9Q::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QStringList words = SplitWords(listing[0]);
    if (words.size() < 3)
        return false;
    // A directory has no size, so its time and date are words 2 and 3; for a file they are words 3
    // and 4.
    if (words[0].endsWith(u'/'))
        return IsHourMinute(words[1]) && IsSlashedMDYDate(words[2]);
    return words.size() >= 4 && ReadGroupedNumber(words[1], false) >= 0 && IsHourMinute(words[2])
        && IsSlashedMDYDate(words[3]);
}

bool TIdFTPLPKA9Q::IsHeaderLine(const QString &) const
{
    return false;
}

bool TIdFTPLPKA9Q::IsFooterLine(const QString &line) const
{
    if (line == u"#")
        return true;
    QString text = line;
    // Dashes count as blanks, so the word after the number is found in "3-files" as well as in "3
    // files.".
    text.replace(u'-', u' ');
    TIdWordViews words;
    SplitWordViews(text, words);
    return words.size() >= 2
        && (words[1] == u"files." || words[1] == u"file." || words[1] == u"files" || words[1] == u"file");
}

bool TIdFTPLPKA9Q::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    QStringView rest = data;
    if (!readFile(item, rest))
        return false;
    // Each further file of the line becomes a base entry of the listing, in line order.
    TIdFTPListItems *items = item.Collection();
    // The text is trimmed before each round, so it starts with a name and every round uses up some
    // of it; that ends the loop. An entry that belongs to no listing gets only the first file.
    for (rest = TrimView(rest); items && !rest.isEmpty(); rest = TrimView(rest)) {
        TIdFTPListItem *next = items->Add();
        // The data must be set before the read, which moves the view past this file.
        next->SetData(rest.toString());
        readFile(*next, rest);
    }
    return true;
}
