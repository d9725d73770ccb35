#pragma once
// The four list styles of an FTP gateway to an IE mailbox service.
//
//   Filename (MSGKEY) Sender Class Size Date Time             (long style: header, then)
//   MSG00001._IE ACCT01 USER01 TEXT 1234 990115 123045
//   MSG00001._IE                                               (short style: names only)
//   MSG00001._IE "report.txt"                                 (file name style: sent name)
//   Access Owner Account Size Last updated Name               (library style: header, then)
//   -rw-r--r-- OWNER ACCT01 1234 99/01/15 12:30:45  MEMBER
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdIEFTPGatewayLsLongListItem : public TIdFTPListItem
{
public:
    const QString &SenderAcct() const { return FSenderAcct; }
    void SetSenderAcct(const QString &value) { FSenderAcct = value; }
    const QString &SenderUserID() const { return FSenderUserID; }
    void SetSenderUserID(const QString &value) { FSenderUserID = value; }
    /// The message class.
    const QString &MClass() const { return FMClass; }
    void SetMClass(const QString &value) { FMClass = value; }

protected:
    QString FSenderAcct;
    QString FSenderUserID;
    QString FMClass;
};

class TIdIEFTPGatewayLsShortListItem : public TIdMinimalFTPListItem
{
};

class TIdIEFTPGatewayLsFileNameListItem : public TIdMinimalFTPListItem
{
public:
    /// The file name under which the message was sent.
    const QString &OrigFileName() const { return FOrigFileName; }
    void SetOrigFileName(const QString &value) { FOrigFileName = value; }

protected:
    QString FOrigFileName;
};

class TIdIEFTPGatewayLSLibraryListItem : public TIdUnixPermFTPListItem
{
public:
    const QString &Account() const { return FAccount; }
    void SetAccount(const QString &value) { FAccount = value; }

protected:
    QString FAccount;
};

class TIdFTPLPIEFTPGatewayLSLong : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    bool IsHeaderLine(const QString &line) const override;
};

/// Message names ending in "._IE", one a line.
class TIdFTPLPIEFTPGatewayLSShort : public TIdFTPLPNList
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    QString GetIdent() const override;
    /// Not empty, and every line ends with "._IE" (any case).
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPIEFTPGatewayLSFileName : public TIdFTPListBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// Not empty, and every line is a "._IE" name followed by a sent file name.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPIEFTPGatewayLSLibrary : public TIdFTPListBaseHeader
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    bool IsHeaderLine(const QString &line) const override;
};
