// The listings of walks by MLSD (ovRemoteFTPStorage.h).
#include "engine/ftpstorage/ovRemoteFTPStorage.h"

#include "engine/storage/ovRemoteFileStorageFileList.h"

// What earlier listings taught about folders and links is dropped on each call, even when the
// value stays the same.
void TFTPFileStorage::SetListHiddenEntries(bool AValue)
{
    FFolderUniques.Clear();
    FFolderLinks.Clear();
    TCustomRemoteFileStorage::SetListHiddenEntries(AValue);
}

// On false, FetchDirectoryListing gives MLSD up and lists again with LIST into a fresh stream.
// FListedByMlsd is set last, so it stays false then.
bool TFTPFileStorage::TakeMlsdListing()
{
    const TRemoteListingText lines = FListingStream->Names().Finish();
    if (!TMlsdFolderUniques::ServesWalks(lines))
        return false;
    FFolderUniques.ReadListing(FHostDirName, lines,
                               [this](const QString &AFolder) { return AskFolderUnique(AFolder); });
    FListedByMlsd = true;
    return true;
}

QString TFTPFileStorage::AskFolderUnique(const QString &AFolder)
{
    // The host file name carries the folder to MLST and is emptied again afterwards; a failed MLST
    // gives an empty string.
    SetHostFileName(AFolder);
    const bool told = FFTP->Mlst();
    SetHostFileName({});
    return told ? MlsdUniqueFact(FFTP->RemFacts()) : QString();
}

void TFTPFileStorage::MarkLoopFolders(TCustomRemoteFileListItem &AItem) const
{
    const QHash<QString, QString> &loops = FFolderUniques.LoopLinks();
    TCustomRemoteFileList &children = *AItem.SubItems();
    for (int i = 0; i < children.Count() && !loops.isEmpty(); ++i) {
        TCustomRemoteFileListItem &child = *children.Items(i);
        const auto loop = loops.constFind(child.FileName());
        // An entry that is no folder stays as it is, even when its name matches a loop.
        if (child.IsFolder() && loop != loops.cend()) {
            child.SetItemType(ditSymbolicLinkDir);
            child.SetLinkPath(*loop);
        }
    }
}
