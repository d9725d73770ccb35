#include "engine/storage/ovRemoteWalkGuard.h"

#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QDir>

bool WalkEntersRemoteFolder(TCustomRemoteFileStorage &AStorage, const QString &AFolder,
                            TCustomRemoteFileListItem &AItem, int ADepth)
{
    if (ADepth + 1 >= MaxRemoteWalkDepth)
        return false;
    if (!AItem.IsLink())
        return true;
    // A listed "../" loses its "/" (as "./" does), so the target ends in "/..": cleaned first.
    const QString target = AStorage.GetLinkTarget(AFolder, &AItem);
    if (target.isEmpty())
        return true;
    const QString above = IncludeTrailingSlash(QDir::cleanPath(target));
    if (IncludeTrailingSlash(AFolder).startsWith(above))
        return false;
    // A folder reached through links lies elsewhere: a link back to where it really is (or
    // above) is a loop too, where the storage can tell (SFTP resolves paths).
    const QString real = AStorage.GetLinkTarget(AFolder, QStringLiteral("."));
    return real.isEmpty() || !IncludeTrailingSlash(QDir::cleanPath(real)).startsWith(above);
}
