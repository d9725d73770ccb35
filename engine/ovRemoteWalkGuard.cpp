/*
 * Decides whether a recursive walk goes into a listed remote folder, refusing one that lies too
 * deep or a link that leads back to the current folder or one above it.
 */
#include "engine/ovRemoteWalkGuard.h"

#include "engine/OrvoGlobalsNames.h"
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovRemoteFileStorageFileList.h"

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
    // The slash on both sides keeps whole names apart: in /a/bc a link to /a/b is entered, while
    // in /a/b a link to /a is refused. An unknown target is entered, with the depth limit still
    // ending the walk.
    return target.isEmpty()
           || !IncludeTrailingSlash(AFolder).startsWith(IncludeTrailingSlash(QDir::cleanPath(target)));
}
