#pragma once
// The Easily Parsed LIST Format: "+", comma-separated facts, a tab and the name.
//
//   +i77.1,m1074256200,/,<TAB>pub
//   +r,s10376,m1074256200,up644,<TAB>README
//
// Facts: "/" directory, "r" file, "i" unique id, "m" seconds since 1970 (GMT), "s" size,
// "up" permissions; others are ignored.
#include "ftp/listing/IdFTPListParseBase.h"

class TIdAEPLFFTPListItem : public TIdFTPListItem
{
public:
    const QString &UniqueID() const { return FUniqueID; }
    void SetUniqueID(const QString &value) { FUniqueID = value; }
    const QString &EPLFPermissions() const { return FEPLFPermissions; }
    void SetEPLFPermissions(const QString &value) { FEPLFPermissions = value; }
    TDateTime ModifiedDateGMT() const { return FModifiedDateGMT; }
    void SetModifiedDateGMT(TDateTime value) { FModifiedDateGMT = value; }

protected:
    QString FUniqueID;
    QString FEPLFPermissions;
};

class TIdFTPLPEPLF : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Raises EConvertError for an "m" fact that is not a number.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line begins with "+" and holds a tab.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
