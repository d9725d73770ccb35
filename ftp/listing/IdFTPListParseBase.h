#pragma once
// The listing parser interface and its shared bases, and the name-list ("NLST") parser.
//
// A parser is one stateless object per format, reached through ListParser<T>() and the
// registry (IdFTPListParseBaseRegistry.h). Its ident names the format; a site stores it as
// its fixed or remembered listing format. Parsers report a line they cannot read by answering
// False or by raising EConvertError (a date that does not exist); they never read past the end
// of a line and every loop ends at the end of the listing.
//
// Writing a format: derive from the fitting base (TIdFTPListBase, TIdFTPListBaseHeader for a
// header line, TIdFTPLineOwnedList, TIdFTPLPBaseDOS...), override GetIdent, CreateListItem
// (items.Add<ItsEntryClass>()), ParseListLine and, as needed, CheckListing, ParseListing or
// the header and footer tests; then put ListParser<ItsClass>() at its ident's place in
// IdFTPListParseBaseTable.cpp. A format whose pass looks at more than one line at a time
// overrides ParseListingPart with what it carries from part to part, or ParsesInParts with
// false. Read "now" through ListingNow() and convert zones through ListingClock()
// (IdFTPCommonClock.h), never the system clock directly.
#include "ftp/listing/IdFTPList.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class TIdFTPListBase;
struct TIdListingPass;

/// Parses the entries of one listing. A line whose parse raises a conversion error (a date that
/// does not exist, the second half of a name that holds a line break) loses its entry, its line
/// goes to the collection's unread lines, and the lines after it are still read. Only a listing none of whose lines could be read raises that
/// error, from Finish, so that the caller falls back to detection.
class TIdListingLineReader
{
public:
    explicit TIdListingLineReader(const TIdFTPListBase &parser) : FParser(parser) {}

    /// Parses a new entry of the listing (Data set, in its collection) with the path. Answers the
    /// parser's answer; an entry that raised is removed from its collection and answers True.
    bool Parse(TIdFTPListItem &item, const QString &path = QString());
    /// True; raises the first conversion error again when lines raised and none was read.
    bool Finish() const;

private:
    const TIdFTPListBase &FParser;
    bool FLineRead = false;
    std::exception_ptr FFirstError;
};

class TIdFTPListBase
{
public:
    virtual ~TIdFTPListBase() = default;

    /// Adds a new entry of this format's class to the collection and returns it.
    virtual TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const;
    /// Fills the entry from its Data; path is the directory of a sub-listing section or empty.
    virtual bool ParseListLine(TIdFTPListItem &item, const QString &path) const;
    /// The format's ident, such as "Unix".
    virtual QString GetIdent() const;
    /// Whether the listing looks like this format. sysDescript is the reply to SYST;
    /// detailed is False when the caller asked for names only.
    virtual bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const;
    /// The whole listing as one part (ParseListingPart); True unless a line ended the listing.
    virtual bool ParseListing(const QStringList &listing, TIdFTPListItems &items) const;
    /// Whether the listing may come in parts (a long one is not held whole); True.
    virtual bool ParsesInParts() const;
    /// The next lines of a pass: turns every non-empty line into an entry (the line answers are
    /// not looked at).
    virtual void ParseListingPart(const QStringList &part, TIdFTPListItems &items, TIdListingPass &pass) const;

protected:
    /// A new entry with Data set to the line.
    TIdFTPListItem *MakeEntry(const QString &line, TIdFTPListItems &items) const;
    /// The listing pass of formats whose recursive listings head each section with its folder
    /// and a colon: lines the skip test names are passed over; a section header sets the path
    /// handed to ParseListLine (the line without its colon); every other line becomes an entry.
    /// An entry answered False is removed and ends the listing with False.
    void ParseSectionedPart(const QStringList &part, TIdFTPListItems &items, TIdListingPass &pass,
                            const std::function<bool(const QString &)> &skip,
                            const std::function<bool(const QString &)> &isSectionHeader) const;
};

/// What one pass over a listing carries from part to part.
struct TIdListingPass
{
    explicit TIdListingPass(const TIdFTPListBase &parser) : Reader(parser) {}

    /// The parse's answer once every part is through.
    bool Finish() const { return !Ended && Reader.Finish(); }

    TIdListingLineReader Reader;
    /// The section of a sectioned listing the lines are in.
    QString Path;
    /// Formats with a header: the leading header lines are behind.
    bool PastHeader = false;
    /// A line ended the listing with False; the parts after it are not read.
    bool Ended = false;
};

/// The one object of a parser class.
template <class T>
const T &ListParser()
{
    static const T parser;
    return parser;
}

/// Formats with a column-header line and footer lines.
class TIdFTPListBaseHeader : public TIdFTPListBase
{
public:
    /// The first line that is neither blank nor a rule line must be a header line.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// Skips the leading header, blank and rule lines, then every blank, rule and footer line.
    void ParseListingPart(const QStringList &part, TIdFTPListItems &items, TIdListingPass &pass) const override;
    virtual bool IsHeaderLine(const QString &line) const;
    virtual bool IsFooterLine(const QString &line) const;
};

/// Formats whose header is optional: the fallback test decides when there is none.
class TIdFTPListBaseHeaderOpt : public TIdFTPListBaseHeader
{
public:
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    virtual bool CheckListingFallback(const QStringList &listing, const QString &sysDescript, bool detailed) const;
};

/// Formats whose entries carry an owner.
class TIdFTPLineOwnedList : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
};

/// DOS-style formats with attribute letters.
class TIdFTPLPBaseDOS : public TIdFTPListBase
{
public:
    /// Not empty and only the upper-case letters R, A, S, H.
    virtual bool HasValidAttributes(const QString &text) const;
};

/// Name lists: every line is a name. Detected only when names alone were asked for.
class TIdFTPLPNList : public TIdFTPListBase
{
public:
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
