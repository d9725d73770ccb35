#pragma once
// Listings of the Hellsoft FTP server for Netware: Netware lines with seven rights letters.
//   - [RWCEAFM] jsmith                 120320 Jan 16 18:53 notes.txt
#include "ftp/listing/IdFTPListParseNovellNetware.h"

class TIdHellSoftFTPListItem : public TIdNovellNetwareFTPListItem
{
};

class TIdFTPLPHellSoft : public TIdFTPLPNovellNetware
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    QString GetIdent() const override;

protected:
    bool IsListingLine(const QString &line) const override;
};
