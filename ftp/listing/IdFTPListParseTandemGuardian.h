#pragma once
// Tandem NonStop Guardian.
//
//   File         Code             EOF  Last Modification    Owner  RWEP
//   ALV            101             1   28-Aug-98 10:41:51  255,255 "oooo"
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdTandemGuardianFTPListItem : public TIdOwnerFTPListItem
{
public:
    const QString &GroupName() const { return FGroupName; }
    void SetGroupName(const QString &value) { FGroupName = value; }
    /// The file code.
    quint32 Code() const { return FCode; }
    void SetCode(quint32 value) { FCode = value; }
    /// The RWEP security string, without its quotes.
    const QString &Permissions() const { return FPermissions; }
    void SetPermissions(const QString &value) { FPermissions = value; }

protected:
    QString FGroupName;
    quint32 FCode = 0;
    QString FPermissions;
};

class TIdFTPLPTandemGuardian : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    bool IsHeaderLine(const QString &line) const override;
};
