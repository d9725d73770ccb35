/*
 * Recognises a listing by a letter or digit in a fixed column of its first line, then reads the
 * lines by word position. The item class adds room for record format, record length and block
 * size, while file size and date are not set.
 */
#include "ftp/listing/IdFTPListParseStercomOS390Exp.h"

#include "ftp/listing/IdFTPCommon.h"
#include "platform/core/StrUtils.h"

TIdFTPListItem *TIdFTPLPSterCommExpOS390::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdSterCommExpOS390FTPListItem>();
}

QString TIdFTPLPSterCommExpOS390::GetIdent() const
{
    return QStringLiteral("Connect:Express for OS/390");
}

bool TIdFTPLPSterCommExpOS390::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty() || IsListingTotalLine(listing[0]))
        return false;
    const QString &line = listing[0];
    if (line.size() > 2 && (CharAt(line, 2) == u'D' || CharAt(line, 2) == u'F') && CharAt(line, 3) == u' ')
        return true;
    const QChar fourth = CharAt(line, 4);
    return line.size() > 4 && (fourth == u'0' || fourth == u'1' || fourth == u'2') && CharAt(line, 5) == u' ';
}

bool TIdFTPLPSterCommExpOS390::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    TIdWordViews words;
    SplitWordViews(data, words);
    if (auto *entry = dynamic_cast<TIdSterCommExpOS390FTPListItem *>(&item)) {
        // Words count from 0: in "D 12 PART FB 80 27920 MY.DATA.SET" word 3 is FB and word 6 is
        // the name. A "-" leaves the format empty.
        if (WordAt(words, 3) != u"-")
            entry->SetRecFormat(WordAt(words, 3).toString());
        entry->SetRecLength(ListStrToIntDef(WordAt(words, 4), 0));
        entry->SetBlockSize(ListStrToIntDef(WordAt(words, 5), 0));
    }
    item.SetFileName(WordAt(words, 6).toString());
    return true;
}
