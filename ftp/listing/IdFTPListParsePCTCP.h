#pragma once
// FTP Software PC/TCP ftpsrv.exe: fixed columns of size or <dir>, name, day name, month name,
// day, time and year.
//
//         1234 README.TXT          Fri Jan 16 12:00:00 2004
//        <dir> TEMP                Mon Mar  1 08:15:00 2004
#include "ftp/listing/IdFTPListParseBase.h"

class TIdPCTCPFTPListItem : public TIdFTPListItem
{
};

class TIdFTPLPPCTCPNet : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// False when a field is missing or malformed.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The columns of the first line.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
