#pragma once
// NetManage Chameleon/Newt servers: name, <DIR> or size, month name, day, year, time and
// attribute letters.
//
//   TEMP      <DIR>     Nov 16 1994 17:16   A
//   AUTOEXEC.BAT  1234  Jan 05 1995 09:30   RA
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdChameleonNewtFTPListItem : public TIdDOSBaseFTPListItem
{
};

class TIdFTPLPChameleonNewt : public TIdFTPLPBaseDOS
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// False when a field is missing or malformed, or an attribute word holds another letter.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Every line has the name, size, date and time fields; the attribute words of the last
    /// line are made of R, A, S and H only.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
