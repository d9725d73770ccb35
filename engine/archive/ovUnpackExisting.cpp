/*
 * Compares the path, both as written and with links resolved, against the home in both forms, so a
 * link on either side does not hide a match.
 */
#include "engine/archive/ovUnpackExisting.h"

#include "engine/globals/OrvoGlobalsFiles.h"

#include <QDir>

namespace {

bool hiddenBelow(const QString &AHome, const QString &APath)
{
    return !AHome.isEmpty() && APath.startsWith(AHome + u'/') && APath.at(AHome.size() + 1) == u'.';
}

} // namespace

bool IsHiddenPlaceOfHome(const QString &APath)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString resolvedHome = ResolvedPath(home);
    // Cleaning drops a trailing slash, so hiddenBelow finds a character after it.
    const QString path = QDir::cleanPath(APath);
    const QString resolved = ResolvedPath(path);
    return hiddenBelow(home, path) || hiddenBelow(resolvedHome, path) || hiddenBelow(home, resolved)
        || hiddenBelow(resolvedHome, resolved);
}
