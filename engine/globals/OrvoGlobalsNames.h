#pragma once
// Text, name and path helpers shared by both programs. Local paths use "/"; remote paths too.
#include <QString>

/// "Yes" or "No".
QString BoolToYesNo(bool Value);
/// True when Text, trimmed and in lower case, is "true", "yes", "on", "y" or "1".
bool TextToBool(const QString &Text);

/// The file name part of Path without its extension (from the last "." on): a.b.txt gives a.b,
/// .htaccess gives an empty text.
QString ExtractFileNameNoExt(const QString &Path);
/// The extension of a local name: from the last "." of the name part on, empty when none.
QString ExtractFileExt(const QString &Path);
/// The name part of a local path, after the last "/".
QString ExtractFileName(const QString &Path);

/// True when Name holds none of / \ : ? * " < > |.
bool IsValidFileName(const QString &Name);
bool IsValidDirectoryName(const QString &Name);
/// Name with each of those nine characters replaced by "_".
QString MakeValidFileName(const QString &Name);
/// True when the extension of Name is exactly ".config" (case-sensitive).
bool IsConfigFileName(const QString &Name);

/// Remote paths: the part after the last "/" (the whole text when none), and the part up to and
/// including it (empty when none).
QString ExtractUrlFileName(const QString &RemotePath);
QString ExtractUrlPath(const QString &RemotePath);
/// "/" + RemotePath unless it begins with "/"; an empty path gives "/".
QString IncludeLeadingSlash(const QString &RemotePath);
/// RemotePath + "/" unless it is empty or ends in "/".
QString IncludeTrailingSlash(const QString &RemotePath);
/// RemotePath without one trailing "/".
QString ExcludeTrailingSlash(const QString &RemotePath);

/// RemotePath with every "//" replaced by "/" in one pass (so "///" gives "//").
QString WithoutDoubleSlashes(QString RemotePath);

/// A 10-character permission text (type letter and three rwx groups) as three octal digits, each
/// group counting 4, 2 and 1 for a character other than "-": drwxr-xr-x gives 755. Any other
/// length is returned unchanged.
QString PermissionsToOctal(const QString &Permissions);
