#pragma once
// DEC TOPS-20: a directory line, then names with generation numbers, or full lines with the
// protection, account, pages and the creation and write dates.
//
//   PS:<ANONYMOUS>
//   README.TXT.1
//   MAIL.DIRECTORY.1
//   <ANONYMOUS>README.TXT.1;P777752;ANON,2,5-Jan-99 12:00:00,6-Jan-99 13:30:00
//
// A system text whose first word is "TOPS20" selects the format for any listing.
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdTOPS20FTPListItem : public TIdCreationDateFTPListItem
{
};

class TIdFTPLPTOPS20 : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;

    /// The text before its last ".", or the whole text without one.
    QString DropVersionSuffix(const QString &text) const;
};
