#pragma once
// The DOS-like listing style of Windows FTP servers (IIS and others).
//
//   01-16-04  12:00PM       <DIR>          Program Files
//   01-16-04  03:05AM              1,234,567 setup.exe
//   2004-01-16  14:30                 1234 a.txt           (year first, 24-hour clock)
//   01-16-04  12:30 PM  1234 a.txt                         (the mark as a word of its own)
//   .\sub:                                                 (recursive section)
//
// This parser stands late in the detection order: every stricter format has refused the
// listing before it is asked.
#include "ftp/listing/IdFTPListParseBase.h"

class TIdWindowsNTFTPListItem : public TIdFTPListItem
{
};

class TIdFTPLPWindowsNT : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Never answers False: a date that does not exist gives the date 0, a size that is no
    /// number the size 0.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The last line with a date and a size (or following a "<DIR>" line) decides; lines with a
    /// file-kind column are refused.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// Reads the sections of recursive listings; names below a section get "section\".
    void ParseListingPart(const QStringList &part, TIdFTPListItems &items, TIdListingPass &pass) const override;
};
