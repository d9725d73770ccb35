#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include "ftp/listing/IdFTPCommonClock.h"

#include <algorithm>

namespace {

bool isFormatParser(TIdFTPListParseClass parser)
{
    const QString ident = parser->GetIdent();
    return ident != u"NLST" && ident != u"MLST";
}

} // namespace

TIdFTPListParseClass TIdFTPRegParseList::FindParserByIdent(const QString &ident) const
{
    for (TIdFTPListParseClass parser : FParsers)
        if (parser->GetIdent() == ident)
            return parser;
    return nullptr;
}

bool TIdFTPRegParseList::ParseListing(const QStringList &listing, TIdFTPListItems &items, const QString &ident) const
{
    items.Clear();
    const TIdFTPListParseClass parser = FindParserByIdent(ident);
    if (!parser)
        return true;
    const TIdListingNowScope now;
    items.Reserve(static_cast<int>(listing.size()));
    return parser->ParseListing(listing, items);
}

QString TIdFTPRegParseList::CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const
{
    for (TIdFTPListParseClass parser : FParsers)
        if (parser->CheckListing(listing, sysDescript, detailed))
            return parser->GetIdent();
    return QString();
}

bool TIdFTPRegParseList::CheckListParse(const QStringList &listing, TIdFTPListItems &items, QString &ident) const
{
    const QString found = CheckListing(listing, QString(), true);
    if (found.isEmpty())
        return false;
    ident = found;
    return ParseListing(listing, items, found);
}

bool TIdFTPRegParseList::CheckListParseCapa(const QStringList &listing, TIdFTPListItems &items, QString &ident,
                                            TIdFTPListParseClass &parser, const QString &sysDescript,
                                            bool detailed) const
{
    ident.clear();
    items.Clear();
    parser = nullptr;
    if (detailed && std::none_of(FParsers.cbegin(), FParsers.cend(), isFormatParser))
        throw EIdFTPListParseError(QStringLiteral("No FTP list parsers have been registered."));
    const TIdListingNowScope now;
    for (TIdFTPListParseClass candidate : FParsers) {
        if (candidate->CheckListing(listing, sysDescript, detailed)) {
            parser = candidate;
            ident = candidate->GetIdent();
            items.Reserve(static_cast<int>(listing.size()));
            return candidate->ParseListing(listing, items);
        }
    }
    return false;
}

void TIdFTPRegParseList::EnumFTPListParsers(QStringList &idents) const
{
    idents.clear();
    for (TIdFTPListParseClass parser : FParsers)
        if (isFormatParser(parser))
            idents.append(parser->GetIdent());
}

const TIdFTPRegParseList &ListParserRegistry()
{
    static const TIdFTPRegParseList registry([] {
        QList<TIdFTPListParseClass> parsers;
        for (const TIdListParserSlot &slot : ListParserTable())
            parsers.append(slot.Parser);
        return parsers;
    }());
    return registry;
}

bool ParseListingByFormat(const QStringList &listing, TIdFTPListItems &items, const QString &ident)
{
    return ListParserRegistry().ParseListing(listing, items, ident);
}

bool DetectListingFormat(const QStringList &listing, TIdFTPListItems &items, QString &ident,
                         TIdFTPListParseClass &parser, const QString &sysDescript, bool detailed)
{
    return ListParserRegistry().CheckListParseCapa(listing, items, ident, parser, sysDescript, detailed);
}

void GetListParserIdents(QStringList &idents)
{
    ListParserRegistry().EnumFTPListParsers(idents);
}
