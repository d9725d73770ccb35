#pragma once
// Cisco IOS routers: a plain name list, recognised only by the system text ("Cisco IOS ...").
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdCiscoIOSFTPListItem : public TIdMinimalFTPListItem
{
};

class TIdFTPLPCiscoIOS : public TIdFTPLPNList
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    QString GetIdent() const override;
    /// The system text begins with "Cisco IOS " (any case); the listing is not looked at.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
