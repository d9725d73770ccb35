#pragma once
// Unix "ls -l" listings and the Unitree archive server's variant.
//
//   -rw-r--r--   1 owner    staff       1234 Jan 16 12:00 notes.txt
//   drwxr-xr-x   2 owner    staff        512 Feb  5  2001 old
//   lrwxrwxrwx   1 owner    staff          7 Jan 16 12:00 www -> public/
//   crw-rw-rw-   1 root     sys        5,  0 Jan 16 12:00 tty
//   123456 8 -rw-r--r-- 1 owner staff 4096 Jan 16 12:00 a        (inode and block count)
//   -rw-r--r--   1 owner    staff       1234 2004-01-16 12:00 a   (ISO date)
//   -rw-r--r--   1 owner    staff       1234 3月 16日 12:00 a       (CJK dates)
//   ./sub:                                                        (recursive section)
//   drwxr-xr-x 1 owner group AR family 100 Jan 16 12:00 x         (Unitree: state, family)
//
// A date shown with a time and no year gets the year that puts it at most a week ahead of now.
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdUnixFTPListItem : public TIdUnixBaseFTPListItem
{
public:
    /// The block count column when present, else 0.
    qint64 NumberBlocks() const { return FNumberBlocks; }
    void SetNumberBlocks(qint64 value) { FNumberBlocks = value; }
    /// The inode column when present, else 0.
    qint64 Inode() const { return FInode; }
    void SetInode(qint64 value) { FInode = value; }

protected:
    qint64 FNumberBlocks = 0;
    qint64 FInode = 0;
};

class TIdUnitreeFTPListItem : public TIdUnixFTPListItem
{
public:
    /// True for the migration state "AR".
    bool Migrated() const { return FMigrated; }
    void SetMigrated(bool value) { FMigrated = value; }
    const QString &FileFamily() const { return FMoreTexts.Text(TIdItemText::FileFamily); }
    void SetFileFamily(const QString &value) { FMoreTexts.SetText(TIdItemText::FileFamily, value); }

protected:
    bool FMigrated = false;
};

class TIdFTPLPUnix : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line that is neither empty, a total line nor a directory header decides.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// Reads sections of recursive listings; skips total, ls error and Unitree banner lines.
    void ParseListingPart(const QStringList &part, TIdFTPListItems &items, TIdListingPass &pass) const override;

    virtual bool IsUnixListingLine(QStringView line) const;
    /// A line with the migration state "AR" or "DK" as word 5, or a Unitree banner.
    virtual bool IsUnitreeListingLine(QStringView line) const;
    /// "/path (...)." heading a Unitree listing.
    virtual bool IsUnitreeBannerLine(QStringView line) const;
};

class TIdFTPLPUnitree : public TIdFTPLPUnix
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    QString GetIdent() const override;
};
