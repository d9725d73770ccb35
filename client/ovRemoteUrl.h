#pragma once
// "Copy URL": the address of the selected remote file on the clipboard. The user, host and path
// are percent-encoded, so that a user "a@b" or a name holding "#", "?" or "%" names the right
// host and file; the password is left out, since every program may read the clipboard.
#include <QString>

class TfrmFTPTrakonMain;

/// "ftp://" user "@" host, then AFolder with one trailing "/" and AName; empty when the host is
/// not a valid one.
QString RemoteFileURL(const QString &AUser, const QString &AHost, const QString &AFolder, const QString &AName);
/// The URL of the one selected row of the remote list goes to the clipboard and LastCopiedURL.
void CopyURL(TfrmFTPTrakonMain &AForm);
