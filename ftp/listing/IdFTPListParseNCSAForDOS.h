#pragma once
// NCSA Telnet for MS-DOS (CU/TCP): name, <DIR> or size, date and time, closed by a line that
// tells the free space.
//
//   README.TXT      1234  01-16-98  12:00
//   TEMP           <DIR>  01-16-98  12:00
//   1234567 Bytes Available
#include "ftp/listing/IdFTPListParseBase.h"

class TIdNCSAforDOSFTPListItem : public TIdFTPListItem
{
};

class TIdFTPLPNCSAforDOS : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Every line but the last is an entry line; the last is the free-space footer.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// There is no header line.
    bool IsHeaderLine(const QString &line) const override;
    /// The words end with "Bytes Available" ("-" counts as a blank).
    bool IsFooterLine(const QString &line) const override;
    /// Exactly four words: name, <DIR> or size, a month-day-year date, a clock time; and not
    /// the fixed date columns of WinQVT/NET.
    bool IsEntryLine(const QString &line) const;
};
