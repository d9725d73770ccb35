#pragma once
// OpenVMS listings, plain or recursive.
//
//   DISK$USER:[SMITH]                                                   (directory header)
//
//   LOGIN.COM;5         3/9      12-MAR-2004 10:23:44  [STAFF,SMITH]  (RWED,RWED,RE,)
//   MAIL.DIR;1          1/3       5-JUN-2003 08:00:00  [STAFF,SMITH]  (RWE,RWE,RE,E)
//   A-VERY-LONG-NAME.TXT;2
//                       4/6      12-MAR-2004 10:23:44  [STAFF,SMITH]  (RWED,RWED,RE,)
//
//   Total of 3 files, 8/18 blocks.                                       (footer)
//
// Names keep their version (LOGIN.COM;5); directories lose ".DIR;n" (MAIL). In a recursive
// listing a name below the first header gets its relative directory in front ([.SUB]A.TXT;1).
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdVMSFTPListItem : public TIdOwnerFTPListItem
{
public:
    /// The group part of the owner field [group,owner].
    const QString &GroupName() const { return FGroupName; }
    void SetGroupName(const QString &value) { FGroupName = value; }
    /// The elements of the protection (system,owner,group,world).
    const QString &VMSOwnerPermissions() const { return FVMSOwnerPermissions; }
    void SetVMSOwnerPermissions(const QString &value) { FVMSOwnerPermissions = value; }
    const QString &VMSWorldPermissions() const { return FVMSWorldPermissions; }
    void SetVMSWorldPermissions(const QString &value) { FVMSWorldPermissions = value; }
    const QString &VMSSystemPermissions() const { return FVMSSystemPermissions; }
    void SetVMSSystemPermissions(const QString &value) { FVMSSystemPermissions = value; }
    const QString &VMSGroupPermissions() const { return FVMSGroupPermissions; }
    void SetVMSGroupPermissions(const QString &value) { FVMSGroupPermissions = value; }
    /// Used blocks.
    qint64 NumberBlocks() const { return FNumberBlocks; }
    void SetNumberBlocks(qint64 value) { FNumberBlocks = value; }
    /// Bytes per block; 512 whenever the block count was read.
    int BlockSize() const { return FBlockSize; }
    void SetBlockSize(int value) { FBlockSize = value; }
    /// The file version after ";".
    int Version() const { return FVersion; }
    void SetVersion(int value) { FVersion = value; }

protected:
    QString FGroupName;
    QString FVMSOwnerPermissions;
    QString FVMSWorldPermissions;
    QString FVMSSystemPermissions;
    QString FVMSGroupPermissions;
    qint64 FNumberBlocks = 0;
    int FBlockSize = 0;
    int FVersion = 0;
};

class TIdFTPLPVMS : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Always True; a date that does not exist raises EConvertError.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first non-empty line is a directory header or begins with a name and its version.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// Joins continuation lines to their entry, drops the footers and keeps the relative
    /// directory of each section of a recursive listing.
    bool ParseListing(const QStringList &listing, TIdFTPListItems &items) const override;
    /// False: the pass looks at the lines around each one.
    bool ParsesInParts() const override { return false; }

    /// Ends with "]" and holds ":[" (DISK$USER:[SMITH.SUB]).
    bool IsDirectoryHeaderLine(const QString &line) const;
    /// "Total of ... file..." or "Grand total of ... file...".
    bool IsTotalFooterLine(const QString &line) const;
    /// Begins with a blank and holds no ";": the columns of the entry before it.
    bool IsContinuationLine(const QString &line) const;
};
