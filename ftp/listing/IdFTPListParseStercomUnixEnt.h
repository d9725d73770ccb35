#pragma once
// CONNECT:Enterprise for UNIX, a batch file-exchange server, in its three list styles.
//
// Batch list: flags and protocol, protocol indicator, mailbox, size, date, name.
//   -ART------TCP A mailbox          1234 Jan 16 12:00 file.dat
//   Total number of batches listed: 1
// The "$$" view: mailbox, a word, size, <name>, +yymmdd-hhmm stamp, flags, protocol, data code.
//   mailbox  -   1234 <file.dat>+040116-1200 -ART------TCP BIN
// Root list of mailboxes: single letters in fixed columns, the name from column 27.
//   d   -   -   -  -  -  -  - mailbox
//   Total number of Mailboxes = 1
#include "ftp/listing/IdFTPListParseBase.h"
#include "ftp/listing/IdFTPListTypes.h"

class TIdSterCommEntUxFTPListItem : public TIdOwnerFTPListItem
{
public:
    /// The 13-character flags and protocol field.
    const QString &FlagsProt() const { return FFlagsProt; }
    void SetFlagsProt(const QString &value) { FFlagsProt = value; }
    const QString &ProtIndicator() const { return FProtIndicator; }
    void SetProtIndicator(const QString &value) { FProtIndicator = value; }

protected:
    QString FFlagsProt;
    QString FProtIndicator;
};

class TIdSterCommEntUxNSFTPListItem : public TIdOwnerFTPListItem
{
};

class TIdSterCommEntUxRootFTPListItem : public TIdMinimalFTPListItem
{
};

/// The three styles share the batch-count footer; no style has a header line.
class TIdFTPLPSterComEntBase : public TIdFTPListBaseHeader
{
public:
    /// "Total number of ... batch... listed:" (any case).
    bool IsFooterLine(const QString &line) const override;
};

class TIdFTPLPSterCommEntUx : public TIdFTPLPSterComEntBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    /// False when the line ends before a month name.
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line begins with a flags-and-protocol word and a protocol code.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPSterCommEntUxNS : public TIdFTPLPSterComEntBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line is the footer, or holds a stamp after ">" followed by flags, a protocol
    /// code and a data code.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
};

class TIdFTPLPSterCommEntUxRoot : public TIdFTPLPSterComEntBase
{
public:
    TIdFTPListItem *CreateListItem(TIdFTPListItems &items) const override;
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override;
    QString GetIdent() const override;
    /// The first line is the footer, or has the fixed columns of a mailbox line.
    bool CheckListing(const QStringList &listing, const QString &sysDescript, bool detailed) const override;
    /// "Total number of Mailboxes = " at the start (any case).
    bool IsFooterLine(const QString &line) const override;
};
