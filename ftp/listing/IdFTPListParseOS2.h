#pragma once
// OS/2 FTP servers: size, attribute words or DIR, a month-day-year date, three blanks, the time
// and the name.
//
//                  0           DIR   08-06-97   14:06  COMPILER
//               1234      A          10-16-97   17:20  README.TXT
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdOS2FTPListItem : public TIdDOSBaseFTPListItem
{
};

class TIdFTPLPOS2 : public TIdFTPLPBaseDOS
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Size, attribute words, date and name.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line: a size, attribute words (or DIR), a date followed by exactly three
    /// blanks, and a clock time.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
