#pragma once
// Shared by the listing tests: a fixed clock, and the case files under cases/.
//
// Case file syntax (UTF-8, one directive a line; "#" starts a comment line):
//   format IDENT            file level: the format these cases belong to
//   now YYYY-MM-DD HH:MM:SS file level or per case: the listing clock's local "now"
//   zone ZONE               file level or per case: an IANA zone (default UTC)
//   == NAME                 starts a case
//   mode detect | mode parse [IDENT]   detect the format, or parse by a named format
//                                      (default: the file's format)
//   system TEXT             the system description (reply to SYST) handed to detection
//   details no              names only (NLST); default yes
//   ident IDENT             the ident detection must return (default: the file's format;
//                           "none" for no match)
//   result false            the expected answer (default true)
//   raises EConvertError    the parse must raise this
//   | LINE                  one listing line as the server sends it ("|" alone: empty line)
//   > key=value ...         one expected entry, in order; values with blanks in double quotes
//                           (\" and \\ escape); only the keys given are checked.
// Entry keys: name, local, type (dir, file, link, linkdir, block, char, fifo, socket), size,
// sizeavail, date (local, "YYYY-MM-DD HH:MM:SS.zzz"), dateavail, perm, owner, group, links,
// target, inode, blocks, uperm, gperm, operm, migrated, family, rights (Netware), reclength,
// recformat, records, created (local, as date), priority, disposition (a VSE POWER disposition
// without its "IdPQ" prefix); attrs (the six columns of DOS attributes, "A  SHR"), dist32,
// dategmt (GMT, written like date), uid, eplfperm, flagsprot, protind, access, format.
// MLSD entries: target, mlperm, unique, gmt, created, createdgmt, accessed, accessedgmt (dates as
// above), attributes (the 13 attribute letters), attravail.
// VMS: group, version, blocks, blocksize, sysperm, ownperm, grpperm, wldperm.
// MVS data sets: volume, units, org, extents, tracks, recfm, reclen, blocksize, migrated.
// JES jobs: status (none, received, held, running, output), spoolfiles, details (joined by "|").
// Record files: created (creation date), reclength, recformat, records; senderacct, senderuser, mclass, origname, account
// (IE gateway), limit (MPE/iX), code, rwep (Tandem; group too), filekind (Unisys), os9owner,
// os9public, os9misc, sector (OS-9), blocksize (Connect:Express), shortname (SuperTCP),
// memstart, memend (Xercom). A field the entry lacks reads "<no field KEY>".
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPList.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QTimeZone>
#include <vector>

/// A clock standing at one moment in one zone.
class TestListingClock : public TIdListingClock
{
public:
    TestListingClock(const QDate &date, const QTime &time, const QTimeZone &zone);
    TDateTime Now() const override { return FNow; }
    TDateTime LocalToUTC(TDateTime local) const override;
    TDateTime UTCToLocal(TDateTime utc) const override;

private:
    QTimeZone FZone;
    TDateTime FNow;
};

/// Installs a clock for its lifetime.
class ListingClockScope
{
public:
    explicit ListingClockScope(const TIdListingClock &clock) { SetListingClock(&clock); }
    ~ListingClockScope() { SetListingClock(nullptr); }
};

struct ListingCase
{
    QString File;
    int Line = 0; // of the "==" line
    QString Name;
    QString Format;
    bool Detect = false;
    QString ParseIdent;
    QString System;
    bool Details = true;
    QString ExpectedIdent;
    bool ExpectedResult = true;
    QString Raises;
    QDate NowDate;
    QTime NowTime;
    QString Zone = QStringLiteral("UTC");
    QStringList Listing;
    std::vector<QMap<QString, QString>> Entries;

    /// "file:line name", for failure messages.
    QString Where() const;
    TestListingClock Clock() const;
};

/// Every case of every *.lst file under the folder, in file and line order.
std::vector<ListingCase> LoadListingCases(const QString &folder);

/// An entry's field as the case files write it; empty when the entry has no such field.
QString EntryField(const TIdFTPListItem &item, const QString &key);
/// "YYYY-MM-DD HH:MM:SS.zzz" of a local date-time.
QString FormatDateTime(TDateTime value);

/// The folder of the case files.
QString ListingCasesFolder();
