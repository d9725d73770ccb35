/*
 * Reads WfFTP listings, in which header lines, a title line and byte totals surround the file
 * entries. ParseListLine takes its columns in order from one view, so each read must stay in its
 * place, and it marks every entry as a file.
 */
#include "ftp/listing/IdFTPListParseWfFTP.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"

TIdFTPListItem *TIdFTPLPWfFTP::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdWfFTPFTPListItem>();
}

QString TIdFTPLPWfFTP::GetIdent() const
{
    return QStringLiteral("WfFTP");
}

bool TIdFTPLPWfFTP::IsHeaderLine(const QString &line) const
{
    return StartsText(line, u" Volume - drive ") || StartsText(line, u" Directory of ");
}

bool TIdFTPLPWfFTP::IsFooterLine(const QString &line) const
{
    // A match at index 0 does not count, because the byte count comes before this text.
    for (QStringView total : {u"bytes - Total size", u"bytes - Contiguous free space", u"bytes - Available free space"})
        if (line.indexOf(total) > 0)
            return true;
    static const QStringList titles = {u"File"_qs, u"Name"_qs, u"Size"_qs, u"Date"_qs, u"Day"_qs, u"Time"_qs};
    return SplitWords(line) == titles;
}

bool TIdFTPLPWfFTP::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    item.SetItemType(ditFile);
    const QString data = item.Data();
    QStringView rest = data;
    item.SetFileName(CutView(rest).toString());
    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));
    TDateTime modified = ReadMDYDate(NextWordView(rest).toString());
    // Without this skip the day name would be read as the time.
    NextWordView(rest); // the day name
    modified = ComposeDateTime(modified, ReadClockTime(NextWordView(rest).toString()));
    item.SetModifiedDate(modified);
    return true;
}
