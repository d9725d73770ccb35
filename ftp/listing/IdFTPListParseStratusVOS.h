#pragma once
// Stratus VOS: sections of files, directories and links, each headed by a summary line; a
// link's target may continue on following lines that begin with "+".
//
//   Files: 2  Blocks: 4
//    w      1  seq        04-01-16 12:00:00  notes.txt
//   Dirs: 1
//    m     12  04-01-16 12:00:00  work
//   Links: 1
//   04-01-16 12:00:00  current ->
//   +%sys#m1>system>release_1
#include "ftp/listing/IdFTPListParseBase.h"

class TIdStratusVOSFTPListItem : public TIdFTPListItem
{
public:
    /// The one-letter access code.
    const QString &Access() const { return FAccess; }
    void SetAccess(const QString &value) { FAccess = value; }
    qint64 NumberBlocks() const { return FNumberBlocks; }
    void SetNumberBlocks(qint64 value) { FNumberBlocks = value; }
    int BlockSize() const { return FBlockSize; }
    void SetBlockSize(int value) { FBlockSize = value; }
    /// The organisation of a file, such as "seq".
    const QString &FileFormat() const { return FFileFormat; }
    void SetFileFormat(const QString &value) { FFileFormat = value; }
    /// The target of a link.
    const QString &LinkedItemName() const { return FLinkedItemName; }
    void SetLinkedItemName(const QString &value) { FLinkedItemName = value; }

protected:
    QString FAccess;
    qint64 FNumberBlocks = 0;
    int FBlockSize = 0;
    QString FFileFormat;
    QString FLinkedItemName;
};

class TIdFTPLPStratusVOS : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Reads the entry by its ItemType (set from the section before the call): directory,
    /// file or link; any other type fails.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Every file and directory line fits its section's layout (lines before the first section
    /// line count as files); a listing of empty lines passes.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// Reads the sections and joins continued link lines. A line that does not fit its section
    /// ends the pass with False; the entries before it stay.
    bool ParseListing(const QStringList &listing, TIdFTPListItems &items) const override;
    /// False: the pass looks at the lines around each one.
    bool ParsesInParts() const override { return false; }

    static bool IsFilesSectionLine(const QString &line);
    static bool IsDirsSectionLine(const QString &line);
    static bool IsLinksSectionLine(const QString &line);
    static bool IsDirectoryEntryLine(const QString &line);
    static bool IsFileEntryLine(const QString &line);
    static bool ParseDirectoryLine(TIdFTPListItem &item);
    static bool ParseFileLine(TIdFTPListItem &item);
    static bool ParseLinkLine(TIdFTPListItem &item);
};
