/*
 * The directory file form is used only for a folder whose two paths are both VMS folders; "/pub/a"
 * to "/pub/b" passes unchanged, with SameParent true and NewName "b".
 */
#include "client/renaming/ovRemoteRenamedPaths.h"

#include "client/browsing/ovRemotePaths.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/storage/ovVMSPaths.h"

TRenamedPaths RenamedPaths(const QString &AOldPath, const QString &ANewPath, bool AFolder)
{
    if (!AFolder || !IsVMSFolderPath(AOldPath) || !IsVMSFolderPath(ANewPath))
        return {AOldPath, ANewPath, ExtractUrlPath(AOldPath) == ExtractUrlPath(ANewPath), LastPathPart(ANewPath)};
    return {VMSDirectoryFile(AOldPath), VMSDirectoryFile(ANewPath), VMSParentFolder(AOldPath) == VMSParentFolder(ANewPath),
            RemoteFolderName(ANewPath)};
}
