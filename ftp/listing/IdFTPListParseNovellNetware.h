#pragma once
// Listings of the Novell Netware FTP server: a kind letter, the eight rights in brackets, the
// owner, the size, and a date with either a time or a year:
//   total 3
//   d [RWCEAFMS] Supervisor                512 Jan 16 18:53 login
//   - [R----F--] jsmith                 120320 Jan 16  1999 report 1999.txt
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdNovellNetwareFTPListItem : public TIdNovellBaseFTPListItem
{
};

/// "d", "D" or "-" first: the kind letters of Netware lines.
bool BeginsWithNetwareKind(const QString &line);
/// The rights letters "-RWCEAFMS" between the first "[" and "]" of a Netware line, exactly
/// `count` of them.
bool HasNetwareRights(const QString &text, int count);

class TIdFTPLPNovellNetware : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Reads the date against the listing clock's now: a time without a year gets the year that
    /// puts the date at most a day ahead.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line after an optional total line decides.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// Skips a leading total line; every other line, empty ones too, becomes an entry.
    bool ParseListing(const QStringList &listing, TIdFTPListItems &items) const override;
    /// False: the pass looks at the lines around each one.
    bool ParsesInParts() const override { return false; }

protected:
    /// Whether one line looks like this format.
    virtual bool IsListingLine(const QString &line) const;
};
