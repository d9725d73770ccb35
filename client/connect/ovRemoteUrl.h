#pragma once
// "Copy URL": the address of the selected remote file on the clipboard. The user, host and path
// are percent-encoded, so that a user "a@b" or a name holding "#", "?" or "%" names the right
// host and file; the password is left out, since every program may read the clipboard.
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"

#include <QString>

class TfrmFTPTrakonMain;

/// The protocol's scheme, "://", user "@" host, ":" port when it is not the protocol's default,
/// then AFolder with one trailing "/" and AName; empty when the host is not a valid one or the
/// protocol has no address scheme.
QString RemoteFileURL(TRemoteConnectionProtocol AProtocol, const QString &AUser, const QString &AHost,
                      const QString &APort, const QString &AFolder, const QString &AName);
/// The URL of the one selected row of the remote list goes to the clipboard and LastCopiedURL.
void CopyURL(TfrmFTPTrakonMain &AForm);
