/*
 * Reads a listing framed by a fixed column header and a totals footer. The two line tests compare
 * whole words, so column spacing does not matter. ParseListLine takes start address, end address
 * and length off the front of an entry.
 */
#include "ftp/listing/IdFTPListParseXecomMicroRTOS.h"

#include "ftp/listing/IdFTPCommon.h"

TIdXecomMicroRTOSTPListItem::TIdXecomMicroRTOSTPListItem()
{
    // The format has no date column.
    FModifiedAvail = false;
}

TIdFTPListItem *TIdFTPLPXecomMicroRTOS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdXecomMicroRTOSTPListItem>();
}

QString TIdFTPLPXecomMicroRTOS::GetIdent() const
{
    return QStringLiteral("Xercom Micro RTOS");
}

bool TIdFTPLPXecomMicroRTOS::IsHeaderLine(const QString &line) const
{
    TIdWordViews words;
    SplitWordViews(line, words);
    return WordsAre(words, {u"Start", u"End", u"length", u"File", u"name"});
}

bool TIdFTPLPXecomMicroRTOS::IsFooterLine(const QString &line) const
{
    TIdWordViews words;
    // The sample footer "** Total 1 files, 256 bytes **" gives exactly seven words, the comma
    // staying attached to "files,".
    SplitWordViews(line, words);
    // Counts are 64-bit: a total above 2 GiB is still a footer.
    return words.size() == 7 && words[0] == u"**" && words[1] == u"Total" && IsValidInteger64(words[2])
        && words[3] == u"files," && IsValidInteger64(words[4]) && words[5] == u"bytes" && words[6] == u"**";
}

bool TIdFTPLPXecomMicroRTOS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    QStringView rest = TrimLeftView(data);
    const QStringView start = CutView(rest, u" ");
    const QStringView end = NextWordView(rest);
    if (auto *entry = dynamic_cast<TIdXecomMicroRTOSTPListItem *>(&item)) {
        entry->SetMemStart(HexWordToCardinal(start));
        entry->SetMemEnd(HexWordToCardinal(end));
    }
    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));
    // The name is everything after the length, so blanks inside it survive.
    item.SetFileName(TrimLeftView(rest).toString());
    return true;
}
