/*
 * Collects the listed remote entries in two parallel lists, replacing an older VMS version in
 * place so that the indexes held in FNewest stay valid.
 */
#include "engine/tasks/ovSynchroRemoteFiles.h"

#include "engine/storage/ovVMSPaths.h"

QString TSynchroRemoteFiles::ComparedName(const QString &AName) const
{
    return FVMS ? SplitVMSVersion(AName).Name : AName;
}

void TSynchroRemoteFiles::Add(TSynchroFile AFile, const QString &AListedName)
{
    if (FVMS && !AFile.IsFolder) {
        const int version = SplitVMSVersion(AListedName).Version;
        const QString key = AFile.SubPath + AFile.Name;
        if (const auto newest = FNewest.find(key); newest != FNewest.end()) {
            // With A.TXT;3 stored, A.TXT;5 takes over its slot and a later A.TXT;4 is dropped; of
            // equal versions the first stays.
            if (newest->Version < version) {
                FFiles[newest->Index] = std::move(AFile);
                FListedNames[newest->Index] = AListedName;
                newest->Version = version;
            }
            return;
        }
        FNewest.insert(key, {FFiles.size(), version});
    }
    FFiles.push_back(std::move(AFile));
    FListedNames.push_back(AListedName);
}
