#pragma once
// The KA9Q packet-radio stack: several files a line, each a name, a size (files only), a time
// and a date, and a footer with the file count.
//
//   SUB/          12:00  1/15/99  FILE1.TXT     1,024 12:30  1/15/99
//   FILE2.DAT       512 09:05 12/31/98
//   3 files. 100000 bytes free
#include "ftp/listing/IdFTPListParseBase.h"

class TIdKA9QFTPListItem : public TIdFTPListItem
{
};

class TIdFTPLPKA9Q : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Reads every file of the line: the first into this entry, each further one into a new
    /// base entry of the same listing whose Data is the rest of the line from that file on.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line begins with a file or a directory in the layout above.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    bool IsHeaderLine(const QString &line) const override;
    /// "#", or "n files." and the like.
    bool IsFooterLine(const QString &line) const override;

    /// hh:mm with exactly one ":".
    bool IsHourMinute(const QString &text) const;
    /// m/d/y with exactly two "/".
    bool IsSlashedMDYDate(const QString &text) const;
};
