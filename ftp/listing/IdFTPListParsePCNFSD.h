#pragma once
// PC-NFSD servers: name, optional extension word, <dir> or size (commas allowed), date and a
// time ending in "a" or "p".
//
//   DOS          <dir>      01-16-98  11:45a
//   README  TXT  1,234      01-16-98  11:45p
#include "ftp/listing/IdFTPListParseBase.h"

class TIdPCNFSDFTPListItem : public TIdFTPListItem
{
};

class TIdFTPLPPCNFSD : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// False when the size, date or time field is missing or malformed.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// True as soon as one line is a four-word PC-NFSD line.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// Exactly four words: name, <dir> or a number, a month-day-year date, a time with a or p.
    static bool IsPcNfsdLine(const QString &line);
};
