#pragma once
// Server addresses as users type, paste or script them: "scheme://user:password@host:port/path".
// The scheme chooses the protocol; a scheme we do not speak is refused, never read as plain FTP,
// so that an "sftp://" password can never travel over an FTP control connection.
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"

#include <QString>

struct TServerAddress
{
    /// The scheme before "://", in lower case when it is one of ours, else as read; empty when the
    /// text holds no address.
    QString Scheme;
    /// The scheme is one of "ftp", "ftps" (implicit TLS), "ftpes" (explicit TLS) and "sftp".
    bool KnownScheme = false;
    /// The protocol of a known scheme; plain FTP for a text without an address.
    TRemoteConnectionProtocol Protocol = TRemoteConnectionProtocol::rcpFTP;
    /// User, password, host and path percent-decoded; the port the address names, else the
    /// scheme's default port (DefaultPortOf). All empty for an unknown scheme.
    QString UserName;
    QString Password;
    QString Host;
    QString Port;
    QString Path;

    /// The text holds an address: it has a scheme, known or not.
    bool IsAddress() const { return !Scheme.isEmpty(); }
};

/// The address in AText: everything in front of the first "://" is its scheme, ASCII blanks at the
/// start of the text left out, and "\" counts as "/" behind it. The scheme is known only when it
/// is exactly one of ours in ASCII: a look-alike letter, an invisible character or any other text
/// in front of it makes it unknown. A text without "://" gives an empty address; a text with "://"
/// but no scheme in front of it gives the scheme "://" (unknown).
TServerAddress ParseServerAddress(const QString &AText);

/// The protocol of a scheme ("ftp", "ftps", "ftpes", "sftp"; any case); False for any other.
bool SchemeProtocol(const QString &AScheme, TRemoteConnectionProtocol &AProtocol);
/// The scheme of a protocol; empty for Dropbox and bytes outside the protocols.
QString ProtocolScheme(TRemoteConnectionProtocol AProtocol);
/// The port a protocol uses when none is named: 22 for SFTP, 990 for implicit TLS, else the
/// default port setting (21 unless the user changed it).
QString DefaultPortOf(TRemoteConnectionProtocol AProtocol);

/// How a server is named for the automation members (recorded scripts, mirroring): the bare host
/// for plain FTP on the default port, which every reader takes as such; else an address with
/// the scheme and the port, so that a replay reaches the same server over the same protocol.
QString ServerAddressText(TRemoteConnectionProtocol AProtocol, const QString &AHost, const QString &APort);

/// The server as the quick login prompt names it: host, the port and the protocol that the
/// password will go over ("host, port 22, SFTP (SSH)"; plain FTP says it is not encrypted).
QString LoginServerText(TRemoteConnectionProtocol AProtocol, const QString &AHost, const QString &APort);

/// The message for an address whose scheme is not one of ours; it names what was read, each
/// character that is not printable ASCII as <U+XXXX>, a password in it masked.
QString UnknownSchemeText(const QString &AScheme);

/// A site name or an address as a message repeats it: the password of a "user:password@" in it
/// (behind the scheme, if any) shown as "****", as the log shows the password command.
QString MaskedServerName(const QString &AName);
