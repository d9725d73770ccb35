#pragma once
// Bull GCOS 7: fixed columns; the owner in columns 25-41, the date in 42-53, the name from 55.
//
//   d - 000000000000000000 OWNER            Jan 05, 1999 SUBDIR
//   - s 000000000000000000 OWNER            Feb 28, 2001 DATA.FILE
#include "ftp/listing/IdFTPListParseBase.h"

class TIdFTPLPGOS7 : public TIdFTPLineOwnedList
{
public:
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line has the column layout above.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;

    /// Empty, or only digits and blanks.
    bool IsDigitsOrBlanks(QStringView text) const;
};
