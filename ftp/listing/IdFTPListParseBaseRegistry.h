#pragma once
// The registry of listing parsers: parse by a named format, or detect the format by asking the
// parsers in registration order (= detection priority) and parse with the first that claims
// the listing. The program's registry is built once from one ordered table and only read
// afterwards, so several threads may parse at the same time.
#include "ftp/listing/IdFTPListParseBase.h"
#include "platform/core/Exception.h"

#include <QList>
#include <QStringView>
#include <array>

/// A parser as the registry holds it and detection hands it back.
using TIdFTPListParseClass = const TIdFTPListBase *;

/// A listing's lines given out part by part, so that a long listing need not be held whole.
class TIdListingLines
{
public:
    virtual ~TIdListingLines() = default;
    /// The next lines, at most count of them; none at the end.
    virtual QStringList Next(int count) = 0;
    /// Back to the first line.
    virtual void Restart() = 0;
};

/// Detection in parts looks at this many first lines.
inline constexpr int kListingDetectLines = 4096;
/// The lines of one part a parse in parts reads at a time.
inline constexpr int kListingPartLines = 4096;

/// Raised by detection when no format parser is registered.
class EIdFTPListParseError : public Exception
{
public:
    using Exception::Exception;
};

class TIdFTPRegParseList
{
public:
    TIdFTPRegParseList() = default;
    explicit TIdFTPRegParseList(QList<TIdFTPListParseClass> parsers) : FParsers(std::move(parsers)) {}

    void Add(TIdFTPListParseClass parser) { FParsers.append(parser); }
    void Remove(TIdFTPListParseClass parser) { FParsers.removeAll(parser); }
    int Count() const { return static_cast<int>(FParsers.size()); }
    TIdFTPListParseClass Items(int index) const { return FParsers.at(index); }
    /// The first parser with exactly this ident, or nullptr.
    TIdFTPListParseClass FindParserByIdent(const QString &ident) const;

    /// Empties the collection and parses with the parser of that ident (exact case); an unknown
    /// ident gives True and no entries.
    bool ParseListing(const QStringList &listing, TIdFTPListItems &items, const QString &ident) const;
    /// The ident of the first parser that claims the listing (or the lines after its first few
    /// unclaimed lines); empty when none does.
    QString CheckListing(const QStringList &listing, const QString &sysDescript = QString(), bool detailed = true) const;
    /// Detection without a system text, for detailed listings, and parse; False when no parser
    /// claims the listing (then nothing changes).
    bool CheckListParse(const QStringList &listing, TIdFTPListItems &items, QString &ident) const;
    /// Detection and parse: clears ident and items, picks the first parser that claims the
    /// listing and parses with it. False (no entries, empty ident, nullptr parser) when none
    /// does. With detailed set and no format parser registered: EIdFTPListParseError.
    bool CheckListParseCapa(const QStringList &listing, TIdFTPListItems &items, QString &ident,
                            TIdFTPListParseClass &parser, const QString &sysDescript, bool detailed) const;
    /// ParseListing and CheckListParseCapa over a listing read in parts of partSize lines;
    /// detection looks at the first kListingDetectLines. A format that needs the whole listing
    /// gets it whole.
    bool ParseListing(TIdListingLines &lines, TIdFTPListItems &items, const QString &ident, int partSize) const;
    bool CheckListParseCapa(TIdListingLines &lines, TIdFTPListItems &items, QString &ident,
                            TIdFTPListParseClass &parser, const QString &sysDescript, bool detailed,
                            int partSize) const;
    /// The idents of all parsers but "NLST" and "MLST", in registration order.
    void EnumFTPListParsers(QStringList &idents) const;

private:
    /// The first parser in registration order that claims the listing, or the lines after its
    /// first few unclaimed lines; nullptr when none does.
    TIdFTPListParseClass ClaimingParser(const QStringList &listing, const QString &sysDescript, bool detailed) const;

    QList<TIdFTPListParseClass> FParsers;
};

/// One place of the registration order: the ident it holds and its parser.
struct TIdListParserSlot
{
    QStringView Ident;
    TIdFTPListParseClass Parser;
};

/// The number of places in the registration order.
inline constexpr std::size_t kListParserCount = 58;
/// The registration order of every listing format.
const std::array<TIdListParserSlot, kListParserCount> &ListParserTable();

/// The program's registry: the parsers of ListParserTable() in its order.
const TIdFTPRegParseList &ListParserRegistry();

bool ParseListingByFormat(const QStringList &listing, TIdFTPListItems &items, const QString &ident);
bool DetectListingFormat(const QStringList &listing, TIdFTPListItems &items, QString &ident,
                         TIdFTPListParseClass &parser, const QString &sysDescript, bool detailed);
bool ParseListingByFormat(TIdListingLines &lines, TIdFTPListItems &items, const QString &ident,
                          int partSize = kListingPartLines);
bool DetectListingFormat(TIdListingLines &lines, TIdFTPListItems &items, QString &ident, TIdFTPListParseClass &parser,
                         const QString &sysDescript, bool detailed, int partSize = kListingPartLines);
void GetListParserIdents(QStringList &idents);
