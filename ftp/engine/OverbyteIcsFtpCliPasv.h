#pragma once
// Reading passive replies and the texts of the data connection: the 227 and 229 forms, the
// repair of private addresses that servers behind NAT announce, and the compact size text of
// the transfer statistics.
#include <QString>

/// True for 10.x.x.x, 172.16.x.x and 192.168.x.x (only these: the repair below is deliberately
/// narrow).
bool FtpIsPrivateIPv4(const QString &address);

/// The address a 227 reply should have named: the control connection's address when the reply
/// names a private address or 127.0.0.1 that differs from it, and the control connection's
/// address is not private itself; else the reply's address. `changed` tells which.
QString FtpFixPasvLanIP(const QString &replyAddress, const QString &controlAddress, bool &changed);

/// "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)": the address and the port. False when the
/// text between the parentheses is not six numbers of 0 to 255, or the port is 0.
bool FtpParsePasvReply(const QString &reply, QString &address, quint16 &port);

/// "229 Entering Extended Passive Mode (|||port|)": the port between the third and the fourth
/// delimiter (the character after "("). False when there is none or it is not a port.
bool FtpParseEpsvReply(const QString &reply, quint16 &port);

/// 1023, "1.46K", "97.7K", "1.00M", "12.3G": the socket pack's compact size.
QString FtpCompactSize(qint64 size);

/// "596 bytes", "97.7Kbytes": the compact size with its unit, as the transfer logs show it.
QString FtpCompactBytes(qint64 size);

/// "97.7Kbytes received/sent in 2 milliseconds" and the like, for a transfer of `count` bytes
/// that took `msecs`.
QString FtpTransferStatsText(qint64 count, qint64 msecs);
