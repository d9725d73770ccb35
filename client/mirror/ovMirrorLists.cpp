/*
 * Holds scanned files keyed by case-folded local path and merges two such lists into the index
 * lists of a mirror run. Adding only appends; the first read by index or path sorts the items, so
 * the const readers work on mutable state and an index holds only until the next addition. The
 * merge walks both lists in key order and reads only keys, time stamps, counts and completeness.
 * The indexes in its plan refer to the two lists as they stood during that merge.
 */
#include "client/mirror/ovMirrorLists.h"

#include "client/browsing/ovRemotePaths.h"
#include "dialogs/synchro/ovMirrorOptionsModel.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <algorithm>

QString MirrorLocalName(const QString &ARemoteName, const TRemoteServerInfo *ASite)
{
    return RemoteFileNameFor(ARemoteName, ASite);
}

TFileInfoList::TFileInfoList(const QString &ABaseDir) : FBaseDir(ABaseDir) {}

TFileInfoList::~TFileInfoList() = default;

void TFileInfoList::Add(TFileInfoData AFileInfo, const QString &ASubDir, const QString &ALocalName)
{
    QString path = FBaseDir + ASubDir + ALocalName;
    QString key = path.toCaseFolded();
    // Entries that arrive in key order leave the flag set and save the sort. An equal key does not
    // clear it, since duplicates keep their order of arrival.
    if (FSorted && !FItems.empty() && key < FItems.back().Key)
        FSorted = false;
    FItems.push_back({std::move(key), std::move(path), std::move(AFileInfo)});
}

void TFileInfoList::Sort() const
{
    if (FSorted)
        return;
    // Stable: of two names that differ in case only, the first listed stays the first match.
    std::stable_sort(FItems.begin(), FItems.end(), [](const TItem &A, const TItem &B) { return A.Key < B.Key; });
    FSorted = true;
}

const QString &TFileInfoList::LocalPath(int AIndex) const
{
    Sort();
    return FItems[size_t(AIndex)].LocalPath;
}

const TFileInfoData &TFileInfoList::FileData(int AIndex) const
{
    Sort();
    return FItems[size_t(AIndex)].Data;
}

const QString &TFileInfoList::Key(int AIndex) const
{
    Sort();
    return FItems[size_t(AIndex)].Key;
}

int TFileInfoList::IndexOf(const QString &ALocalPath) const
{
    Sort();
    const QString key = ALocalPath.toCaseFolded();
    // The search stops at the first key not less than the wanted one, so among duplicates the
    // earliest added is found, and a miss still needs the equality test below.
    const auto found = std::lower_bound(FItems.begin(), FItems.end(), key,
                                        [](const TItem &AItem, const QString &AKey) { return AItem.Key < AKey; });
    return found != FItems.end() && found->Key == key ? int(found - FItems.begin()) : -1;
}

void TFileInfoList::SetUnlisted(const QString &AFolder)
{
    if (FIncomplete.isEmpty())
        FIncomplete = AFolder;
}

void TFileInfoList::KeepListing(std::unique_ptr<TCustomRemoteFileListItem> AListing)
{
    FListings.push_back(std::move(AListing));
}

TMirrorPlan PlanMirror(const TFileInfoList &ASource, const TFileInfoList &ATarget, const TMirrorOptions &AOptions)
{
    TMirrorPlan plan;
    plan.TransferAll = AOptions.EmptyTarget || AOptions.ExistingOnTarget == 0;
    // Files missing from an incomplete source would look like extras of the target, so one unread
    // folder on either side rules out every deletion.
    const bool deleting =
        !AOptions.EmptyTarget && AOptions.DeleteExtraOnTarget && ASource.Complete() && ATarget.Complete();
    // One merge of the two sorted lists. A key held twice on one side (names that differ in case
    // only) means what a look-up of it would: the source file matches the first target entry of
    // its key, and no target entry of a key the source holds is deleted.
    const int sourceCount = ASource.Count();
    const int targetCount = ATarget.Count();
    int s = 0;
    int t = 0;
    int lastMatch = -1;
    const QString *lastKey = nullptr;
    while (s < sourceCount || t < targetCount) {
        // A side that has run out lets the other advance alone; the loop condition ensures that
        // the other still has an entry to read.
        const int order = s >= sourceCount   ? 1
                          : t >= targetCount ? -1
                                             : ASource.Key(s).compare(ATarget.Key(t));
        if (order > 0) {
            // With a.txt in the source and A.txt, a.txt in the target, the first pair matches and
            // the second target entry arrives here with the key just matched, so it stays.
            if (deleting && !(lastKey && ATarget.Key(t) == *lastKey))
                plan.Deletions.push_back(t);
            ++t;
            continue;
        }
        int match = -1;
        if (order == 0) {
            // With a.txt and A.txt in the source and one such target entry at index 0, both get
            // match 0: the second source entry no longer meets the target entry, but its key still
            // equals lastKey.
            if (!lastKey || *lastKey != ATarget.Key(t)) {
                lastMatch = t;
                lastKey = &ATarget.Key(t);
            }
            match = lastMatch;
            ++t;
        } else if (lastKey && ASource.Key(s) == *lastKey) {
            match = lastMatch;
        }
        // TransferAll leaves both transfer lists empty, while the loop still collects deletions
        // for option 0. A negative match must be tested first, because it is no index for
        // FileData.
        if (!plan.TransferAll
            && (match < 0
                || (AOptions.ExistingOnTarget == 1
                    && StampLater(ASource.FileData(s).FileDate, ATarget.FileData(match).FileDate)))) {
            plan.Transfers.push_back(s);
            plan.TransferTargets.push_back(match);
        }
        ++s;
    }
    return plan;
}
