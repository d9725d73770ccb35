/*
 * Reads VxWorks listings: two tests recognise the lines that frame the entries, and ParseListLine
 * takes one entry apart from left to right. Each NextWordView call moves rest past one word, so
 * size, date and time must be read in that order before the remainder becomes the name.
 */
#include "ftp/listing/IdFTPListParseVxWorks.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

TIdFTPListItem *TIdFTPLPVxWorks::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdVxWorksFTPListItem>();
}

QString TIdFTPLPVxWorks::GetIdent() const
{
    return QStringLiteral("Wind River VxWorks");
}

bool TIdFTPLPVxWorks::IsHeaderLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    return words.size() >= 4 && words[0] == u"size" && words[1] == u"date" && words[2] == u"time"
        && words[3] == u"name";
}

bool TIdFTPLPVxWorks::IsFooterLine(const QString &line) const
{
    return StartsText(line, u"value");
}

bool TIdFTPLPVxWorks::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    // Trimmed so that blanks at the end cannot hide the <DIR> mark.
    const QString data = Trim(item.Data());
    QStringView rest = data;
    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));
    TDateTime modified = ReadMonDYDate(NextWordView(rest).toString(), QStringLiteral("-"), false);
    modified = ComposeDateTime(modified, ReadClockTime(NextWordView(rest).toString()));
    item.SetModifiedDate(modified);
    if (EndsText(rest, u"<DIR>")) {
        item.SetItemType(ditDirectory);
        // <DIR> is five characters long. What is left is taken whole, so a name may contain
        // blanks.
        rest.chop(5);
    }
    item.SetFileName(TrimView(rest).toString());
    return true;
}
