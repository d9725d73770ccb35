#pragma once
// Bull GCOS 8: fixed columns like a Unix listing.
//
//   - rwx r-x r--        1234 01/15/99 12:30:00  JSMITH        REPORT
//   d rwx r-x r-x           0 02/28/01 08:05:00  JSMITH        CATALOG
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdFTPLPGOS8ListItem : public TIdUnixPermFTPListItem
{
};

class TIdFTPLPGOS8 : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line has the permission and size columns above.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
