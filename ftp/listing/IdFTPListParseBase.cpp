#include "ftp/listing/IdFTPListParseBase.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPListTypes.h"
#include "platform/core/Exception.h"

TIdFTPListItem *TIdFTPListBase::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add();
}

bool TIdFTPListBase::ParseListLine(TIdFTPListItem &, const QString &) const
{
    return false;
}

QString TIdFTPListBase::GetIdent() const
{
    return QString();
}

bool TIdFTPListBase::CheckListing(const QStringList &, const QString &, bool) const
{
    return false;
}

bool TIdFTPListBase::ParseListing(const QStringList &listing, TIdFTPListItems &items) const
{
    const TIdListingNowScope now;
    TIdListingLineReader reader(*this);
    for (const QString &line : listing)
        if (!line.isEmpty())
            reader.Parse(*MakeEntry(line, items));
    return reader.Finish();
}

TIdFTPListItem *TIdFTPListBase::MakeEntry(const QString &line, TIdFTPListItems &items) const
{
    TIdFTPListItem *item = CreateListItem(items);
    item->SetData(line);
    return item;
}

bool TIdFTPListBase::ParseSectionedListing(const QStringList &listing, TIdFTPListItems &items,
                                           const std::function<bool(const QString &)> &skip,
                                           const std::function<bool(const QString &)> &isSectionHeader) const
{
    const TIdListingNowScope now;
    TIdListingLineReader reader(*this);
    QString path;
    for (const QString &line : listing) {
        if (skip(line))
            continue;
        if (isSectionHeader(line)) {
            path = line.left(line.size() - 1);
            continue;
        }
        TIdFTPListItem *item = MakeEntry(line, items);
        if (!reader.Parse(*item, path)) {
            items.Delete(items.IndexOf(item));
            return false;
        }
    }
    return reader.Finish();
}

bool TIdListingLineReader::Parse(TIdFTPListItem &item, const QString &path)
{
    // The lines before this one are done with: their entries may go to the collection's consumer.
    if (TIdFTPListItems *items = item.Collection())
        items->HandOverBefore(&item);
    try {
        const bool answer = FParser.ParseListLine(item, path);
        FLineRead = true;
        return answer;
    } catch (const EConvertError &) {
        if (!FFirstError)
            FFirstError = std::current_exception();
        TIdFTPListItems *items = item.Collection();
        items->Delete(items->IndexOf(&item));
        return true;
    }
}

bool TIdListingLineReader::Finish() const
{
    if (FFirstError && !FLineRead)
        std::rethrow_exception(FFirstError);
    return true;
}

bool TIdFTPListBaseHeader::CheckListing(const QStringList &listing, const QString &, bool) const
{
    for (const QString &line : listing)
        if (!IsBlankText(line) && !IsRuleLine(line))
            return IsHeaderLine(line);
    return false;
}

bool TIdFTPListBaseHeader::ParseListing(const QStringList &listing, TIdFTPListItems &items) const
{
    const TIdListingNowScope now;
    TIdListingLineReader reader(*this);
    qsizetype i = 0;
    while (i < listing.size() && (IsHeaderLine(listing[i]) || IsBlankText(listing[i]) || IsRuleLine(listing[i])))
        ++i;
    for (; i < listing.size(); ++i) {
        const QString &line = listing[i];
        if (IsBlankText(line) || IsRuleLine(line) || IsFooterLine(line))
            continue;
        reader.Parse(*MakeEntry(line, items));
    }
    return reader.Finish();
}

bool TIdFTPListBaseHeader::IsHeaderLine(const QString &) const
{
    return false;
}

bool TIdFTPListBaseHeader::IsFooterLine(const QString &) const
{
    return false;
}

bool TIdFTPListBaseHeaderOpt::CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const
{
    return TIdFTPListBaseHeader::CheckListing(listing, sysDescript, detailed)
        || CheckListingFallback(listing, sysDescript, detailed);
}

bool TIdFTPListBaseHeaderOpt::CheckListingFallback(const QStringList &, const QString &, bool) const
{
    return false;
}

TIdFTPListItem *TIdFTPLineOwnedList::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdOwnerFTPListItem>();
}

bool TIdFTPLPBaseDOS::HasValidAttributes(const QString &text) const
{
    if (text.isEmpty())
        return false;
    for (QChar ch : text)
        if (ch != u'R' && ch != u'A' && ch != u'S' && ch != u'H')
            return false;
    return true;
}

bool TIdFTPLPNList::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    item.SetFileName(item.Data());
    return true;
}

QString TIdFTPLPNList::GetIdent() const
{
    return QStringLiteral("NLST");
}

bool TIdFTPLPNList::CheckListing(const QStringList &, const QString &, bool detailed) const
{
    return !detailed;
}
