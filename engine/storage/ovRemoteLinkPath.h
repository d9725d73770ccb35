#pragma once
// The absolute remote path of a link target as a listing gives it.
#include <QString>

/// With an AAbsolutePath (the site's prefix of absolute targets) every occurrence of it is
/// removed, ignoring case; else a target starting with "/" stays, a leading "./" is dropped, every
/// leading "../" climbs one folder above ADirName (never above the root, a trailing "/" not
/// counting), and the rest is appended to the folder. A non-empty result starts with "/".
QString ResolveRemoteLinkPath(const QString &ADirName, const QString &ALinkPath, const QString &AAbsolutePath);
