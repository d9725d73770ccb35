#pragma once
// What a connect text names: a site path ("\\ovp\Folder\Site\", maybe followed by a file name),
// a server address ("ftp://", "ftps://", "ftpes://", "sftp://"), or neither.
#include "engine/sites/ovServerAddress.h"

#include <QString>

/// The address's parts come from ParseServerAddress (its scheme, protocol and port included);
/// IsAddress tells a text that names a server by address, whether its scheme is ours or not.
struct TConnectAddress : TServerAddress
{
    /// The text as it came, or its folder part (up to and including the last "\") for a download.
    QString SitePath;
    /// An address's path with "\" separators, else the last "\"-separated part of the text.
    QString FileName;
};

TConnectAddress ParseConnectAddress(const QString &AServer, bool ADownload);

/// The text up to and including its last "\"; empty when it has none.
QString ConnectFolderPart(const QString &AServer);
/// The text after its last "\" (the whole text when it has none).
QString ConnectLastPart(const QString &AServer);

/// The local name offered for a remote file: the last component of the remote name, made a valid
/// file name. Empty when the name ends in "." or ".." (or nothing), which never become local names.
QString OfferedLocalName(const QString &AFileName);

/// The file name has an extension: its last component holds a dot.
bool NamesFileWithExtension(const QString &AFileName);
