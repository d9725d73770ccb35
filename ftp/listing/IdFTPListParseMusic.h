#pragma once
// MUSIC/SP: record-oriented files with sizes in kilobytes.
//
//   File name           RlenRf  Size   Read   Write    By     Attrbs #Recs
//   SAMPLE.TEXT         80FB       2  15Jan99  14Jan99 09:30 JSMITH  PUB     12
//   PROJECTS\           <DIR>      0  15Jan99  14Jan99 09:30 JSMITH          3
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdMusicFTPListItem : public TIdRecFTPListItem
{
public:
    const QString &OwnerName() const { return FOwnerName; }
    void SetOwnerName(const QString &value) { FOwnerName = value; }

protected:
    QString FOwnerName;
};

class TIdFTPLPMusic : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The column titles, with "Attrbs #Recs" as two words or one.
    bool IsHeaderLine(const QString &line) const override;
};
