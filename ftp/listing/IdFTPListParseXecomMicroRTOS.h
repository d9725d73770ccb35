#pragma once
// Xercom Micro RTOS: files with their memory addresses (hexadecimal) and length.
//
//   Start    End    length File name
//   1F00     1FFF      256 BOOT.BIN
//   ** Total 1 files, 256 bytes **
#include "ftp/listing/IdFTPListParseBase.h"

class TIdXecomMicroRTOSTPListItem : public TIdFTPListItem
{
public:
    TIdXecomMicroRTOSTPListItem();
    quint32 MemStart() const { return FMemStart; }
    void SetMemStart(quint32 value) { FMemStart = value; }
    quint32 MemEnd() const { return FMemEnd; }
    void SetMemEnd(quint32 value) { FMemEnd = value; }

protected:
    quint32 FMemStart = 0;
    quint32 FMemEnd = 0;
};

class TIdFTPLPXecomMicroRTOS : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    bool IsHeaderLine(const QString &line) const override;
    /// "** Total n files, n bytes **".
    bool IsFooterLine(const QString &line) const override;
};
