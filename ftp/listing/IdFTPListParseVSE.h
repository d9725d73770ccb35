#pragma once
// Listings of IBM VSE servers, one kind per place of the file tree:
//   POWER     <Power Queues>                                   (root directory)
//   VSE.DUMP.FILE 2025/12/01 10:15:30 12 S                     (disk VTOC)
//   PAYROLL.00123.00 1200 1 0 3 K OPERATOR                     (POWER queue)
//   PAY.MASTER.KSDS 2025/12/01 10:15:30 409600 K               (VSAM catalogue)
//   PRD2      <Sub Library>  1234 56 2025/12/01 10:15:30       (library: its sublibraries)
//   MEMBER.PHASE 120 2 2025/11/01 09:00:00 2025/12/01 10:15:30 F   (sublibrary: its members)
// Each format test looks at line 1 only.
#include "ftp/listing/IdFTPCommonHosts.h"
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdVSERootDirFTPListItem : public TIdMinimalFTPListItem
{
};

class TIdVSELibraryFTPListItem : public TIdFTPListItem
{
public:
    int NumberBlocks() const { return FNumberBlocks; }
    void SetNumberBlocks(int value) { FNumberBlocks = value; }

protected:
    int FNumberBlocks = 0;
};

class TIdVSESubLibraryFTPListItem : public TIdVSELibraryFTPListItem
{
public:
    int NumberRecs() const { return FNumberRecs; }
    void SetNumberRecs(int value) { FNumberRecs = value; }
    TDateTime CreationDate() const { return FCreationDate; }
    void SetCreationDate(TDateTime value) { FCreationDate = value; }

protected:
    int FNumberRecs = 0;
    TDateTime FCreationDate = 0;
};

/// A job in a POWER queue; its size is the record count.
class TIdVSEPowerQueueFTPListItem : public TIdOwnerFTPListItem
{
public:
    TIdVSEPQDisposition VSEPQDisposition() const { return FVSEPQDisposition; }
    void SetVSEPQDisposition(TIdVSEPQDisposition value) { FVSEPQDisposition = value; }
    int VSEPQPriority() const { return FVSEPQPriority; }
    void SetVSEPQPriority(int value) { FVSEPQPriority = value; }
    int NumberRecs() const { return FNumberRecs; }
    void SetNumberRecs(int value) { FNumberRecs = value; }

protected:
    TIdVSEPQDisposition FVSEPQDisposition = IdPQAppendable;
    int FVSEPQPriority = 0;
    int FNumberRecs = 0;
};

class TIdVSEVSAMCatalogFTPListItem : public TIdFTPListItem
{
};

/// A data set of a disk; the VTOC shows no size.
class TIdVSEVTOCFTPListItem : public TIdFTPListItem
{
public:
    TIdVSEVTOCFTPListItem();
};

class TIdFTPLPVSELibrary : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The second column of line 1 is "<Sub Library>".
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPVSEPowerQueue : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// A job name with two dots, four numbers and a disposition letter.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPVSERootDir : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// After the name, one of the kinds of the root ("<Library>", "Entry Seq VSAM"...).
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPVSESubLibrary : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// A date and a time column and the flag F or S at the end.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPVSEVSAMCatalog : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Five columns, a number fourth and a type of "EKR" last.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPVSEVTOC : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Five columns, a number fourth and a type of "SDVIU" last.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
