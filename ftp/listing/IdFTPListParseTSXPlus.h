#pragma once
// TSX+: several files a line, each a name, an extension and a block count, and a summary
// footer.
//
//   readme.txt 12 games.dsk 200 notes.doc 3
//   Directory [DK:] / 3 Files, 215 Blocks
//
// A file with the extension "dsk" is a disk image, shown as a directory.
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdTSXPlusFTPListItem : public TIdMinimalFTPListItem
{
public:
    int NumberBlocks() const { return FNumberBlocks; }
    void SetNumberBlocks(int value) { FNumberBlocks = value; }

protected:
    int FNumberBlocks = 0;
};

class TIdFTPLPTSXPlus : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Reads every file of the line: the first into this entry, each further one into a new
    /// entry of the same listing, whose Data is the whole line as well.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Some line is a summary footer.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    bool IsHeaderLine(const QString &line) const override;
    bool IsFooterLine(const QString &line) const override;
};
