#pragma once
// SuperTCP: the short 8.3 name, the size or <DIR>, date and time, then the long name.
//
//   README.TXT       1234  01/15/99  12:30 Read Me First.txt
//   PROJECTS        <DIR>  11-21-94  10:17 Projects
#include "ftp/listing/IdFTPListParseBase.h"

class TIdSuperTCPFTPListItem : public TIdFTPListItem
{
public:
    /// The 8.3 name.
    const QString &ShortFileName() const { return FShortFileName; }
    void SetShortFileName(const QString &value) { FShortFileName = value; }

protected:
    QString FShortFileName;
};

class TIdFTPLPSuperTCP : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// False when the size, the date or the time is missing (the fields read so far stay).
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Every line has the layout above.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;

    /// "." and "..", or a name of 1 to 8 and an extension of DOS name characters.
    bool IsShortFileName(const QString &text) const;
    /// "." and "..", or a name without the characters that DOS and Windows refuse.
    bool IsLongFileName(const QString &text) const;
};
