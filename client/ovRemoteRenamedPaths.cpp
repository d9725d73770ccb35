/*
 * Prepares the two paths of a rename, whether they share a parent folder, and the new name.
 */
#include "client/ovRemoteRenamedPaths.h"

#include "client/ovRemotePaths.h"
#include "engine/OrvoGlobalsNames.h"
#include "engine/ovVMSPaths.h"

TRenamedPaths RenamedPaths(const QString &AOldPath, const QString &ANewPath, bool AFolder)
{
    // The VMS forms need a folder with both paths in VMS form; otherwise the paths stay as given.
    if (!AFolder || !IsVMSFolderPath(AOldPath) || !IsVMSFolderPath(ANewPath))
        return {AOldPath, ANewPath, ExtractUrlPath(AOldPath) == ExtractUrlPath(ANewPath), LastPathPart(ANewPath)};
    return {VMSDirectoryFile(AOldPath), VMSDirectoryFile(ANewPath), VMSParentFolder(AOldPath) == VMSParentFolder(ANewPath),
            RemoteFolderName(ANewPath)};
}
