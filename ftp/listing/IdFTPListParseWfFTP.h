#pragma once
// The WfFTP server: a DOS-like listing framed by volume and directory header lines, a column
// title line and byte-count footers.
//
//    Volume - drive C: is SYSTEM
//    Directory of C:\FTP
//   File Name    Size   Date     Day Time
//   FILE.TXT     1234   01-16-04 Fri 12:00
//         1234 bytes - Total size
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdWfFTPFTPListItem : public TIdOwnerFTPListItem
{
};

class TIdFTPLPWfFTP : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// " Volume - drive " or " Directory of " at the start (any case).
    bool IsHeaderLine(const QString &line) const override;
    /// A byte-count line, or the column title line.
    bool IsFooterLine(const QString &line) const override;
};
