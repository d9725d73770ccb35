#pragma once
// Listings of IBM VM servers: CMS minidisks, the byte file system (BFS) and the virtual reader.
//
// CMS, with a file mode column, or with the format in its place (fixed columns):
//   Filename FileType  Fm Format Lrecl  Records Blocks Date      Time
//   PROFILE  EXEC     A1  V         68       15      1 02/18/98  13:20:07
//   WIDEV    DATA     B2  V         80      100     10 2025-12-01 10:15:30 MAINT
//   TOOLS             DIR                                02/18/98 13:20:07
//   DATA     FILE     F         80         10          1 2025-12-01 10:15:30
// BFS (name in single quotes):
//   12/01/2025 10:15:30 F 1 4096 'notes.txt'
// Virtual reader (spool id, origin, records, date, time, name, type):
//   0123 MAINT    00000020 2025/12/01 10:15:30 PROFILE EXEC
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdVMCMSFTPListItem : public TIdRecFTPListItem
{
public:
    const QString &OwnerName() const { return FOwnerName; }
    void SetOwnerName(const QString &value) { FOwnerName = value; }
    int NumberBlocks() const { return FNumberBlocks; }
    void SetNumberBlocks(int value) { FNumberBlocks = value; }

protected:
    QString FOwnerName;
    int FNumberBlocks = 0;
};

class TIdVMBFSFTPListItem : public TIdFTPListItem
{
};

/// A spool file: the record count is known, the size is not.
class TIdVMVirtualReaderFTPListItem : public TIdFTPListItem
{
public:
    TIdVMVirtualReaderFTPListItem();
    int NumberRecs() const { return FNumberRecs; }
    void SetNumberRecs(int value) { FNumberRecs = value; }

protected:
    int FNumberRecs = 0;
};

/// A letter A to V followed by a digit 0 to 6 ("A1").
bool IsCMSFileMode(QStringView text);

class TIdFTPLVirtualReader : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Line 1: a four-digit spool id first and an eight-digit record count third.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPVMBFS : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Line 1 ends with a quote and has a date, a kind letter and a size column.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPVMCMS : public TIdFTPListBaseHeaderOpt
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The exact column header of CMS listings.
    bool IsHeaderLine(const QString &line) const override;
    /// Without a header, line 1's format and date columns decide.
    bool CheckListingFallback(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
