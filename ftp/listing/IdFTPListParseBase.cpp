/*
 * Drives the parse of a listing. ParseListing opens a pass and gives it to ParseListingPart, which
 * makes an entry for a line and sends it through the pass's reader to the format's ParseListLine.
 * The parser methods are const, so whatever must outlast one part, such as the section path or the
 * end of the header, is kept in the pass. Finish gives the answer and so comes after the last
 * part. The classes at the end add small format defaults and the name-list parser.
 */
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
    TIdListingPass pass(*this);
    ParseListingPart(listing, items, pass);
    return pass.Finish();
}

bool TIdFTPListBase::ParsesInParts() const
{
    return true;
}

void TIdFTPListBase::ParseListingPart(const QStringList &part, TIdFTPListItems &items, TIdListingPass &pass) const
{
    // A line of blanks is not empty and does become an entry here.
    for (const QString &line : part)
        if (!line.isEmpty())
            pass.Reader.Parse(*MakeEntry(line, items));
}

TIdFTPListItem *TIdFTPListBase::MakeEntry(const QString &line, TIdFTPListItems &items) const
{
    // The reader relies on both steps: it reads Data and reaches the collection through the entry.
    TIdFTPListItem *item = CreateListItem(items);
    item->SetData(line);
    return item;
}

void TIdFTPListBase::ParseSectionedPart(const QStringList &part, TIdFTPListItems &items, TIdListingPass &pass,
                                        const std::function<bool(const QString &)> &skip,
                                        const std::function<bool(const QString &)> &isSectionHeader) const
{
    for (const QString &line : part) {
        if (skip(line))
            continue;
        if (isSectionHeader(line)) {
            // "pub/docs:" gives the path "pub/docs", which holds for the lines that follow, also
            // in the next part.
            pass.Path = line.left(line.size() - 1);
            continue;
        }
        TIdFTPListItem *item = MakeEntry(line, items);
        if (!pass.Reader.Parse(*item, pass.Path)) {
            items.Delete(items.IndexOf(item));
            pass.Ended = true;
            return;
        }
    }
}

bool TIdListingLineReader::Parse(TIdFTPListItem &item, const QString &path)
{
    // The lines before this one are done with: their entries may go to the collection's consumer.
    if (TIdFTPListItems *items = item.Collection())
        items->HandOverBefore(&item);
    try {
        const bool answer = FParser.ParseListLine(item, path);
        // An answer of False counts as read too; only a raised error does not.
        FLineRead = true;
        return answer;
    } catch (const EConvertError &) {
        if (!FFirstError)
            FFirstError = std::current_exception();
        TIdFTPListItems *items = item.Collection();
        // Data belongs to the entry, so the line is noted before the entry is deleted.
        items->NoteUnreadLine(item.Data());
        items->Delete(items->IndexOf(&item));
        // The entry is gone by now; False would make ParseSectionedPart delete it a second time.
        return true;
    }
}

bool TIdListingLineReader::Finish() const
{
    // One line read among ten that raised is enough for True, and an empty listing gives True as
    // well.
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

void TIdFTPListBaseHeader::ParseListingPart(const QStringList &part, TIdFTPListItems &items,
                                            TIdListingPass &pass) const
{
    qsizetype i = 0;
    if (!pass.PastHeader) {
        while (i < part.size() && (IsHeaderLine(part[i]) || IsBlankText(part[i]) || IsRuleLine(part[i])))
            ++i;
        // A part of header lines alone leaves this false, so the next part goes on skipping. Once
        // it is true, a line that looks like a header becomes an entry.
        pass.PastHeader = i < part.size();
    }
    for (; i < part.size(); ++i) {
        const QString &line = part[i];
        if (IsBlankText(line) || IsRuleLine(line) || IsFooterLine(line))
            continue;
        pass.Reader.Parse(*MakeEntry(line, items));
    }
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
    // The fallback is asked only when the header test fails.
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
    // Order and repeats do not matter: "SHR" and "AA" pass, "ra" and "R " do not.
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
