#pragma once
// Machine-readable listings (the reply to MLSD): facts, each name=value and ended by ";", then
// one blank and the name.
//
//   type=file;size=1024;modify=20040116123000;perm=r; notes.txt
//   type=dir;sizd=4096; Docs
//   type=OS.unix=slink:/usr/lib; lib
//
// Time stamps are GMT; the local values use the zone's offset in force on that date. The format
// test never claims a listing: this parser reads only what was asked for as "MLST".
#include "ftp/listing/IdFTPListParseBase.h"

class TIdFTPLPMList : public TIdFTPListBase
{
public:
    /// A TIdMLSTFTPListItem.
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// Raises EConvertError for a time stamp that is no date; else True.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Always False.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};
