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
    return target.isEmpty()
           || !IncludeTrailingSlash(AFolder).startsWith(IncludeTrailingSlash(QDir::cleanPath(target)));
}
