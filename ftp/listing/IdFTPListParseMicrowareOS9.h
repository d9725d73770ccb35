#pragma once
// MicroWare OS-9: owner, date, time, attribute letters, first sector (hexadecimal), byte count
// and name.
//
//                               Directory of . 12:36:25
//    Owner    Last modified  Attributes Sector Bytecount Name
//   -------   -------------  ---------- ------ --------- ----
//      0.0    99/03/29 1510  d-ewrewr      A80       480 CMDS
//      0.0    98/07/28 1305  ------wr      C36      1024 startup
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdMicrowareOS9FTPListItem : public TIdOwnerFTPListItem
{
public:
    /// The last three attribute letters.
    const QString &OS9OwnerPermissions() const { return FOS9OwnerPermissions; }
    void SetOS9OwnerPermissions(const QString &value) { FOS9OwnerPermissions = value; }
    /// Attribute letters 3 to 5.
    const QString &OS9PublicPermissions() const { return FOS9PublicPermissions; }
    void SetOS9PublicPermissions(const QString &value) { FOS9PublicPermissions = value; }
    /// The first two attribute letters.
    const QString &OS9MiscPermissions() const { return FOS9MiscPermissions; }
    void SetOS9MiscPermissions(const QString &value) { FOS9MiscPermissions = value; }
    /// The file's first sector.
    quint32 OS9Sector() const { return FOS9Sector; }
    void SetOS9Sector(quint32 value) { FOS9Sector = value; }

protected:
    QString FOS9OwnerPermissions;
    QString FOS9PublicPermissions;
    QString FOS9MiscPermissions;
    quint32 FOS9Sector = 0;
};

class TIdFTPLPMicrowareOS9 : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// "Directory of PATH hh:mm:ss", or the column titles.
    bool IsHeaderLine(const QString &line) const override;
};
