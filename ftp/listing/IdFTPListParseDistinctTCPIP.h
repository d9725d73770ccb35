#pragma once
// Distinct TCP/IP servers: five attribute characters, size, month name, day, a GMT time (no
// year) and the name.
//
//   -wash       1234 Jan 16 12:00 name.txt
//   d----          0 Mar  2 08:15 subdir
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdDistinctTCPIPFTPListItem : public TIdDOSBaseFTPListItem
{
public:
    /// The attribute field as listed.
    const QString &Dist32FileAttributes() const { return FDist32FileAttributes; }
    void SetDist32FileAttributes(const QString &value) { FDist32FileAttributes = value; }
    TDateTime ModifiedDateGMT() const { return FModifiedDateGMT; }
    void SetModifiedDateGMT(TDateTime value) { FModifiedDateGMT = value; }

protected:
    QString FDist32FileAttributes;
};

class TIdFTPLPDistinctTCPIP : public TIdFTPLPBaseDOS
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// The listed time is GMT; the year is guessed. False without a month name or a time.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line: a five-character field of "wash-d" beginning with "-" or "d", a number and
    /// a month name.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
