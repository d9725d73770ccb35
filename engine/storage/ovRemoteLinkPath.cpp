/*
 * Turns a link's target into a full remote path by text alone, without asking the server.
 */
#include "engine/storage/ovRemoteLinkPath.h"

QString ResolveRemoteLinkPath(const QString &ADirName, const QString &ALinkPath, const QString &AAbsolutePath)
{
    QString result = ALinkPath;
    if (!AAbsolutePath.isEmpty()) {
        result.remove(AAbsolutePath, Qt::CaseInsensitive);
    } else {
        if (result.startsWith(u'/'))
            return result;
        if (result.startsWith(QLatin1String("./")))
            result.remove(0, 2);
        QString base = ADirName;
        // Folder "/a/b/" and target "../c": the base is cut to "/a", giving "/a/c". At "/" there
        // is nothing to cut, so the base stays.
        while (result.startsWith(QLatin1String("../"))) {
            // A trailing "/" of the folder does not count.
            const int slash = base.size() >= 2 ? base.lastIndexOf(u'/', base.size() - 2) : -1;
            if (slash >= 0)
                base.truncate(slash);
            result.remove(0, 3);
        }
        result = base + u'/' + result;
        // Needed when the base ends in "/", as the root does.
        result.replace(QLatin1String("//"), QLatin1String("/"));
    }
    if (!result.isEmpty() && !result.startsWith(u'/'))
        result.prepend(u'/');
    return result;
}
