#pragma once
// HP MPE/iX: LISTF listings, classic and with POSIX names.
//
//   ACCOUNT=  SYS         GROUP=  PUB                                   (LISTF)
//   FILENAME  CODE  ------------LOGICAL RECORD-----------  ----SPACE----
//                     SIZE  TYP        EOF      LIMIT R/B  SECTORS #X MX
//   CATALOG   PROG    128W  FB          22         22   1       32  1  1
//
//   PATH= /SYS/PUB/                                                     (with POSIX)
//   CODE  ------------LOGICAL RECORD-----------  ----SPACE----  FILENAME
//           SIZE  TYP        EOF      LIMIT R/B  SECTORS #X MX
//           128W  FB          22         22   1       32  1  1  CATALOG
//             1W  FB           1          1   1       16  1  1  SUBDIR/
//
// Neither form shows a modification date.
#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdMPiXFTPListItem : public TIdRecFTPListItem
{
public:
    TIdMPiXFTPListItem();
    /// The file limit in records.
    quint32 Limit() const { return FLimit; }
    void SetLimit(quint32 value) { FLimit = value; }

protected:
    quint32 FLimit = 0;
};

/// What both forms share; not registered itself.
class TIdFTPLPMPiXBase : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    QString GetIdent() const override;
    /// The column titles SIZE TYP EOF LIMIT..., or the reply for an empty file set ("@ not found").
    virtual bool IsSizeColumnsHeader(const TIdWordViews &words) const;

protected:
    /// The words of a line with every "-" read as a blank.
    static void SplitHeaderWords(const QString &line, QString &buffer, TIdWordViews &words);
};

class TIdFTPLPMPiX : public TIdFTPLPMPiXBase
{
public:
    QString GetIdent() const override;
    bool IsHeaderLine(const QString &line) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
};

class TIdFTPLPMPiXWithPOSIX : public TIdFTPLPMPiXBase
{
public:
    QString GetIdent() const override;
    bool IsHeaderLine(const QString &line) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
};
