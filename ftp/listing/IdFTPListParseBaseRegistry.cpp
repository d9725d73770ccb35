/*
 * Runs a listing parser over a listing that is either held whole or read in parts, choosing the
 * parser by its ident or by detection. Detection goes through ClaimingParser, which asks the
 * parsers in list order; the chosen parser then fills the caller's items. The overloads that take
 * TIdListingLines restart the source and hand the work to parseInParts. The free functions forward
 * to the one registry that ListParserRegistry builds from the table on first use.
 */
#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include "ftp/listing/IdFTPCommonClock.h"

#include <algorithm>

namespace {

// A registry that holds just these two idents counts as having no format parser, so detailed
// detection raises an error for it, and EnumFTPListParsers names neither.
bool isFormatParser(TIdFTPListParseClass parser)
{
    const QString ident = parser->GetIdent();
    return ident != u"NLST" && ident != u"MLST";
}

// A listing whose first lines no format claims (a name cut by a line break, a remark of the
// server) is detected from the lines after them. A few at most: a listing in no known format then
// costs a few passes, not one per line.
constexpr int kMaxUnclaimedLeadingLines = 3;

// Parses the lines already read, then the rest part by part; a format that looks around its
// lines gets the whole listing.
bool parseInParts(const TIdFTPListBase &parser, const QStringList &head, TIdListingLines &lines,
                  TIdFTPListItems &items, int partSize)
{
    // A partSize of 0 or less becomes 1, because the loop over head steps by size and would not
    // advance with 0.
    const int size = std::max(partSize, 1);
    if (!parser.ParsesInParts()) {
        QStringList listing = head;
        for (QStringList part = lines.Next(size); !part.isEmpty(); part = lines.Next(size))
            listing += part;
        return parser.ParseListing(listing, items);
    }
    // One pass object spans the head and the later parts, so its state carries over the part
    // borders and Ended, once set, stops the parsing. The head is cut to the same part size: 4096
    // lines with a size of 1000 give four parts of 1000 and one of 96, and reading then goes on
    // behind the head.
    TIdListingPass pass(parser);
    for (qsizetype i = 0; i < head.size() && !pass.Ended; i += size)
        parser.ParseListingPart(head.mid(i, size), items, pass);
    for (QStringList part = lines.Next(size); !part.isEmpty() && !pass.Ended; part = lines.Next(size))
        parser.ParseListingPart(part, items, pass);
    return pass.Finish();
}

} // namespace

// Each round asks all parsers before a line is dropped, so a late parser that claims the listing
// as it stands wins over an early one that would claim only a shortened one. Dropping takes the
// blank lines at the front and one line with text: "", "remark", "x" goes on as "x". The search
// ends after four rounds, or when no line would be left.
TIdFTPListParseClass TIdFTPRegParseList::ClaimingParser(const QStringList &listing, const QString &sysDescript,
                                                        bool detailed) const
{
    QStringList rest = listing;
    for (int skipped = 0;; ++skipped) {
        for (TIdFTPListParseClass candidate : FParsers)
            if (candidate->CheckListing(rest, sysDescript, detailed))
                return candidate;
        qsizetype first = 0;
        while (first < rest.size() && rest[first].isEmpty())
            ++first;
        if (skipped == kMaxUnclaimedLeadingLines || first + 1 >= rest.size())
            return nullptr;
        rest = rest.mid(first + 1);
    }
}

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
    // One place per line is an estimate; the overload that reads in parts has no line count and
    // reserves nothing.
    items.Reserve(static_cast<int>(listing.size()));
    return parser->ParseListing(listing, items);
}

QString TIdFTPRegParseList::CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const
{
    const TIdFTPListParseClass parser = ClaimingParser(listing, sysDescript, detailed);
    return parser ? parser->GetIdent() : QString();
}

// The parser is looked up again by the ident found, so if two parsers shared an ident, the one
// registered first would do the parse.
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
    // The results are cleared before this test, so they are empty when it throws. Without
    // detailed, a registry with no parsers just gives False.
    if (detailed && std::none_of(FParsers.cbegin(), FParsers.cend(), isFormatParser))
        throw EIdFTPListParseError(QStringLiteral("No FTP list parsers have been registered."));
    // Opened before detection, so that the same scope covers the format tests and the parse.
    const TIdListingNowScope now;
    parser = ClaimingParser(listing, sysDescript, detailed);
    if (!parser)
        return false;
    ident = parser->GetIdent();
    items.Reserve(static_cast<int>(listing.size()));
    // The whole listing: the parser passes over the lines it cannot read.
    return parser->ParseListing(listing, items);
}

bool TIdFTPRegParseList::ParseListing(TIdListingLines &lines, TIdFTPListItems &items, const QString &ident,
                                      int partSize) const
{
    items.Clear();
    const TIdFTPListParseClass parser = FindParserByIdent(ident);
    if (!parser)
        return true;
    const TIdListingNowScope now;
    // The caller may have read from the source already; the parse has to start at the first line.
    lines.Restart();
    return parseInParts(*parser, QStringList(), lines, items, partSize);
}

bool TIdFTPRegParseList::CheckListParseCapa(TIdListingLines &lines, TIdFTPListItems &items, QString &ident,
                                            TIdFTPListParseClass &parser, const QString &sysDescript, bool detailed,
                                            int partSize) const
{
    lines.Restart();
    // Next moves the source on, so these lines do not come again: they must go to parseInParts as
    // head, or the entries in them would be lost.
    const QStringList head = lines.Next(kListingDetectLines);
    ident.clear();
    items.Clear();
    parser = nullptr;
    if (detailed && std::none_of(FParsers.cbegin(), FParsers.cend(), isFormatParser))
        throw EIdFTPListParseError(QStringLiteral("No FTP list parsers have been registered."));
    const TIdListingNowScope now;
    parser = ClaimingParser(head, sysDescript, detailed);
    if (!parser)
        return false;
    ident = parser->GetIdent();
    // The whole listing: the parser passes over the lines it cannot read.
    return parseInParts(*parser, head, lines, items, partSize);
}

bool ParseListingByFormat(TIdListingLines &lines, TIdFTPListItems &items, const QString &ident, int partSize)
{
    return ListParserRegistry().ParseListing(lines, items, ident, partSize);
}

bool DetectListingFormat(TIdListingLines &lines, TIdFTPListItems &items, QString &ident, TIdFTPListParseClass &parser,
                         const QString &sysDescript, bool detailed, int partSize)
{
    return ListParserRegistry().CheckListParseCapa(lines, items, ident, parser, sysDescript, detailed, partSize);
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
    // A function-local static is built once, on the first call, even when several threads arrive
    // together. Only the parser pointers are copied, in table order, so a parser's place in the
    // table is its detection priority.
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
