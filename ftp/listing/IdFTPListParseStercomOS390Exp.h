#pragma once
// Connect:Express for OS/390: files with record format, record length and block size; no
// sizes, no dates.
//
//    D  12  PART  FB  80  27920  MY.DATA.SET
#include "ftp/listing/IdFTPListParseBase.h"

class TIdSterCommExpOS390FTPListItem : public TIdFTPListItem
{
public:
    const QString &RecFormat() const { return FRecFormat; }
    void SetRecFormat(const QString &value) { FRecFormat = value; }
    int RecLength() const { return FRecLength; }
    void SetRecLength(int value) { FRecLength = value; }
    int BlockSize() const { return FBlockSize; }
    void SetBlockSize(int value) { FBlockSize = value; }

protected:
    QString FRecFormat;
    int FRecLength = 0;
    int FBlockSize = 0;
};

class TIdFTPLPSterCommExpOS390 : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line has "D" or "F" in column 2, or "0" to "2" in column 4, with a blank after.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
