/*
 * Recognises a DOS listing by its shape alone: CheckListing wants every line before the last to
 * pass IsEntryLine and the last to be the free-space footer. ParseListLine is more lenient than
 * that check and accepts a line that ends after the size or the date. The fields it has not
 * reached then stay as they were in the item.
 */
#include "ftp/listing/IdFTPListParseNCSAForDOS.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

TIdFTPListItem *TIdFTPLPNCSAforDOS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdNCSAforDOSFTPListItem>();
}

QString TIdFTPLPNCSAforDOS::GetIdent() const
{
    return QStringLiteral("NCSA for MS-DOS (CU/TCP)");
}

bool TIdFTPLPNCSAforDOS::IsEntryLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    // Receives the parsed number only because the call needs a target; the test is whether the
    // word is a number.
    qint64 size;
    return words.size() == 4 && (words[1] == u"<DIR>" || TryStrToInt64(words[1].toString(), size))
        && IsMonthDayYearDate(words[2].toString(), QStringLiteral("-"))
        && IsClockTime(words[3].toString(), QStringLiteral(":")) && LacksDateTimeColumns(line);
}

bool TIdFTPLPNCSAforDOS::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    // Stops before the footer. A listing of one line skips the loop, so a footer alone is accepted
    // as an empty directory.
    for (qsizetype i = 0; i + 1 < listing.size(); ++i)
        if (!IsEntryLine(listing[i]))
            return false;
    return IsFooterLine(listing.last());
}

bool TIdFTPLPNCSAforDOS::IsHeaderLine(const QString &) const
{
    // CheckListing does not rely on a header; it decides from the entry lines and the footer.
    return false;
}

bool TIdFTPLPNCSAforDOS::IsFooterLine(const QString &line) const
{
    QString text = line;
    // Makes "Bytes-Available" split into the same two words as "Bytes Available".
    text.replace(u'-', u' ');
    TIdWordViews words;
    SplitWordViews(text, words);
    return words.size() >= 2 && words[words.size() - 2] == u"Bytes" && words[words.size() - 1] == u"Available";
}

bool TIdFTPLPNCSAforDOS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    QStringView rest = data;
    item.SetFileName(CutView(rest).toString());
    const QStringView sizeWord = NextWordView(rest);
    if (sizeWord == u"<DIR>") {
        item.SetItemType(ditDirectory);
        // A directory shows <DIR> in place of a number, so its size is marked as unknown, not as
        // zero.
        item.SetSizeAvail(false);
    } else {
        item.SetItemType(ditFile);
        item.SetSize(ListStrToInt64Def(sizeWord, 0));
    }
    if (rest.isEmpty())
        return true;
    const QString date = NextWordView(rest).toString();
    if (date.isEmpty())
        return true;
    TDateTime modified = ReadMDYDate(date);
    const QString time = NextWordView(rest).toString();
    // Without a time column the date is kept as ReadMDYDate returned it.
    if (!time.isEmpty())
        modified = ComposeDateTime(modified, ReadClockTime(time));
    item.SetModifiedDate(modified);
    return true;
}
