#pragma once
// WinQVT/NET: fixed columns, an 8.3 name in the first 12 characters ("/" marks a directory),
// the size, a month-day-year date at column 36 and the time at column 47.
//
//   README.TXT          1234  01-16-1998 14:30
//   WINDOWS/               0  01-16-1998 14:30
#include "ftp/listing/IdFTPListParseBase.h"

class TIdWinQVNetFTPListItem : public TIdFTPListItem
{
};

class TIdFTPLPWinQVNet : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The date and time columns of the first line.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
