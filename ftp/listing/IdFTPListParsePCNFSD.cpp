/*
 * Splits a line into words and reads them by position, counted from the end when recognising and
 * from the start when parsing. CheckListing is content with one matching line anywhere in the
 * listing, so other lines before it do no harm. ParseListLine moves an index past an optional
 * extension word, which lets the same steps serve lines of four and of five words.
 */
#include "ftp/listing/IdFTPListParsePCNFSD.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

namespace {

const QString kPcnfsdDateSeparator = QStringLiteral("-");

bool endsWithDayHalf(QStringView word)
{
    return word.endsWith(u'a') || word.endsWith(u'p');
}

} // namespace

TIdFTPListItem *TIdFTPLPPCNFSD::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdPCNFSDFTPListItem>();
}

QString TIdFTPLPPCNFSD::GetIdent() const
{
    return QStringLiteral("PC-NFSD");
}

bool TIdFTPLPPCNFSD::IsPcNfsdLine(const QString &line)
{
    TIdWordViews words;
    SplitWordViews(line, words);
    const qsizetype n = words.size();
    if (n < 4)
        return false;
    QStringView time = words[n - 1];
    if (!endsWithDayHalf(time))
        return false;
    // "11:45a" becomes "11:45"; the cut at "p" then finds nothing and leaves it as it is.
    time = CutView(time, u"a");
    time = CutView(time, u"p");
    qint64 size;
    return IsClockTime(time.toString(), QStringLiteral(":")) && IsMonthDayYearDate(words[n - 2].toString(), kPcnfsdDateSeparator)
        && (TryStrToInt64(words[n - 3].toString(), size) || words[n - 3] == u"<dir>") && n == 4;
}

bool TIdFTPLPPCNFSD::CheckListing(const QStringList &listing, const QString &, bool) const
{
    for (const QString &line : listing)
        if (IsPcNfsdLine(line))
            return true;
    return false;
}

bool TIdFTPLPPCNFSD::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    TIdWordViews words;
    SplitWordViews(item.Data(), words);
    if (words.size() < 4)
        return false;
    qsizetype next = 1;
    QString name = words[0].toString();
    // "README TXT 1,234" gives the name "README.TXT" and moves the size to word 2. The five
    // characters of <dir> keep it from being taken for an extension.
    if (words[1].size() <= 3) {
        // A short second word is the extension.
        name += u'.' + words[1].toString();
        next = 2;
    }
    item.SetFileName(name);

    const QStringView sizeField = words[next++];
    item.SetSize(ReadGroupedNumber(sizeField, false));
    // <dir> is tested before the -1 of an unreadable number, so a directory is not rejected for
    // lacking a size.
    if (sizeField == u"<dir>") {
        item.SetItemType(ditDirectory);
        item.SetSizeAvail(false);
    } else if (item.Size() == -1) {
        return false;
    }

    const QString date = words[next++].toString();
    if (!IsMonthDayYearDate(date, kPcnfsdDateSeparator))
        return false;
    item.SetModifiedDate(ReadMDYDate(date));

    // With an extension word the time may be missing: the line then has no fifth word.
    if (next >= words.size())
        return false;
    const QString time = words[next].toString();
    if (!endsWithDayHalf(time))
        return false;
    item.SetModifiedDate(ComposeDateTime(item.ModifiedDate(), ReadClockTime(time)));
    return true;
}
