#pragma once
// Listings of Novell Netware Print Services for Unix, in the DOS name space (Netware rights,
// a date with a comma, a time with AM or PM) and in the NFS name space (Unix-like):
//   d[RWCEAFMS] jsmith 512 Jan 16, 1999 10:30 AM REPORTS
//   -rw-r--r-- 1 jsmith staff 1234 Jan 16, 1999 10:30 PM notes.txt
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdNovellPSU_DOSFTPListItem : public TIdNovellBaseFTPListItem
{
};

class TIdNovellPSU_NFSFTPListItem : public TIdUnixBaseFTPListItem
{
};

class TIdFTPLPNetwarePSUDos : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Line 1 has eight rights in brackets and a time with AM or PM; an empty listing passes too.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPNetwarePSUNFS : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Line 1 has a permission text, a date with a comma and a time with AM or PM.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
