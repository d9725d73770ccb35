#pragma once
// NCSA Telnet for the Macintosh: a list of names, directories marked by a trailing "/" or "\".
// The lines alone look like any name list, so only the reply to SYST identifies the server.
//
//   Folder/
//   ReadMe
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdNCSAforMACOSFTPListItem : public TIdMinimalFTPListItem
{
};

class TIdFTPLPNCSAforMACOS : public TIdFTPLPNList
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The system text is "MAC NCSA" or begins with " MAC-OS TCP/Connect" (any case).
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
