#pragma once
// Wind River VxWorks targets: a header of size, date, time and name, then one line per file,
// directories marked by a trailing <DIR>, and a closing "value = ..." line.
//
//     size          date       time       name
//   --------       ------     ------    --------
//       1024    JAN-16-2004  12:00:00   boot.bin
//        512    JAN-16-2004  12:00:00   tmp              <DIR>
//   value = 0 = 0x0
#include "ftp/listing/IdFTPListParseBase.h"

class TIdVxWorksFTPListItem : public TIdFTPListItem
{
};

class TIdFTPLPVxWorks : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The words begin "size", "date", "time", "name".
    bool IsHeaderLine(const QString &line) const override;
    /// Begins with "value" (any case).
    bool IsFooterLine(const QString &line) const override;
};
