#pragma once
// Listings of IBM AS/400 (OS/400, i5/OS) servers: owner, optional size, optional date and time,
// an object type beginning with "*", and the object name, which may hold a path:
//   QSYS           77824 02/23/00 15:09:55 *DIR       QSYS.LIB/
//   QPGMR                                  *MEM       MYLIB.LIB/MYFILE.FILE/MBR.MBR
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdAS400FTPListItem : public TIdOwnerFTPListItem
{
};

class TIdFTPLPAS400 : public TIdFTPLineOwnedList
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Catches its own conversion errors: a bad date fails the line, not the listing.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Word 5 of line 1 is an object type ("*FILE") or "DIR".
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
