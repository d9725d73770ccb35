#pragma once
// Unisys ClearPath: a report header, entries (long ones continued on indented lines) and a
// footer with the file and octet counts.
//
//   Report for: (UC)ACCT ON DISK
//   DATA/JAN       DATA       1234  01/15/99  12:30
//   VERY/LONG/NAME/THAT/DOES/NOT/FIT
//                  SEQDATA    5678  12/31/98  23:59:59
//   2 Files 6912 Octets
//
// Only the creation date is shown.
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdUnisysClearPathFTPListItem : public TIdCreationDateFTPListItem
{
public:
    const QString &FileKind() const { return FFileKind; }
    void SetFileKind(const QString &value) { FFileKind = value; }

protected:
    QString FFileKind;
};

class TIdFTPLPUnisysClearPath : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    bool IsHeaderLine(const QString &line) const override;
    bool IsFooterLine(const QString &line) const override;
    /// Joins each entry with its indented continuation lines; a line that does not parse ends
    /// the pass with False (the entries before it stay).
    bool ParseListing(const QStringList &listing, TIdFTPListItems &items) const override;
    /// False: the pass looks at the lines around each one.
    bool ParsesInParts() const override { return false; }

    /// The line begins with a blank: it continues the entry above.
    bool IsIndentedLine(const QString &line) const;
};
