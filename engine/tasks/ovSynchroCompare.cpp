#include "engine/tasks/ovSynchroCompare.h"

#include "engine/globals/OrvoGlobalsFiles.h"

#include <QHash>

#include <algorithm>

namespace {

/// The first index of each key; later entries of the same key are never found.
using TFirstIndex = QHash<QString, int>;

TFirstIndex SynchroIndex(const std::vector<TSynchroFile> &AFiles, bool AWithFolders, bool AFolded)
{
    TFirstIndex index;
    index.reserve(qsizetype(AFiles.size()));
    // From the last to the first: an earlier entry of a key replaces a later one.
    for (size_t i = AFiles.size(); i-- > 0;) {
        const TSynchroFile &file = AFiles[i];
        if (file.IsFolder && !AWithFolders)
            continue;
        index.insert(AFolded ? file.Name.toCaseFolded() : file.SubPath + file.Name, int(i));
    }
    return index;
}

/// The one rule of every run: whether the target of ASource is up to date. ATarget is at least as new (and, when sizes
/// count, at least as large), and with soByName carries ASource's target name with its case.
bool SynchroUpToDate(const TSynchroFile &ASource, const TSynchroFile &ATarget, TSynchroOptions AOptions,
                     bool ASizeWithDate)
{
    if (HasSynchroOption(AOptions, soByName) && ATarget.Name != ASource.OtherName)
        return false;
    const bool byDate = HasSynchroOption(AOptions, soByDate);
    if (byDate && StampLater(ASource.Modified, ATarget.Modified))
        return false;
    if (HasSynchroOption(AOptions, soBySize) && (ASizeWithDate || !byDate) && ATarget.Size < ASource.Size)
        return false;
    return true;
}

/// The files of ASources whose target in ATargets is missing or not up to date.
std::vector<TSynchroTransfer> SynchroLeft(const std::vector<TSynchroFile> &ASources,
                                          const std::vector<TSynchroFile> &ATargets, const TFirstIndex &ATargetIndex,
                                          bool AFolded, TSynchroOptions AOptions)
{
    std::vector<TSynchroTransfer> left;
    for (size_t i = 0; i < ASources.size(); ++i) {
        const TSynchroFile &source = ASources[i];
        if (source.IsFolder)
            continue;
        const auto found =
            ATargetIndex.constFind(AFolded ? source.OtherName.toCaseFolded() : source.SubPath + source.OtherName);
        if (found == ATargetIndex.cend()) {
            left.push_back({int(i), -1});
            continue;
        }
        if (!SynchroUpToDate(source, ATargets[size_t(*found)], AOptions, AFolded))
            left.push_back({int(i), *found});
    }
    return left;
}

/// The name with its ASCII letters in lower case, as a task pairs names; other letters stay.
QString AsciiFolded(QString AName)
{
    for (QChar &c : AName) {
        if (c.unicode() < 128)
            c = c.toLower();
    }
    return AName;
}

/// Every index of each ASCII-folded name, in list order.
using TNameIndexes = QHash<QString, std::vector<int>>;

/// The files of ASources for which no entry of ATargets of the same name is up to date.
std::vector<TSynchroTransfer> TaskFolderLeft(const std::vector<TSynchroFile> &ASources,
                                             const std::vector<TSynchroFile> &ATargets, TSynchroOptions AOptions)
{
    TNameIndexes index;
    index.reserve(qsizetype(ATargets.size()));
    for (size_t i = 0; i < ATargets.size(); ++i)
        index[AsciiFolded(ATargets[i].Name)].push_back(int(i));
    std::vector<TSynchroTransfer> left;
    for (size_t i = 0; i < ASources.size(); ++i) {
        const TSynchroFile &source = ASources[i];
        if (source.IsFolder)
            continue;
        const auto found = index.constFind(AsciiFolded(source.OtherName));
        if (found == index.cend()) {
            left.push_back({int(i), -1});
            continue;
        }
        if (std::none_of(found->cbegin(), found->cend(), [&](int target) {
                return SynchroUpToDate(source, ATargets[size_t(target)], AOptions, false);
            }))
            left.push_back({int(i), found->front()});
    }
    return left;
}

} // namespace

TSynchroComparison CompareSynchroRecursive(const std::vector<TSynchroFile> &ALocal,
                                           const std::vector<TSynchroFile> &ARemote, TSynchroOptions AOptions)
{
    TSynchroComparison result;
    result.Downloads = SynchroLeft(ARemote, ALocal, SynchroIndex(ALocal, false, false), false, AOptions);
    result.Uploads = SynchroLeft(ALocal, ARemote, SynchroIndex(ARemote, true, false), false, AOptions);
    return result;
}

TSynchroComparison CompareSynchroFlat(const std::vector<TSynchroFile> &ALocal, const std::vector<TSynchroFile> &ARemote,
                                      TSynchroOptions AOptions)
{
    TSynchroComparison result;
    result.Downloads = SynchroLeft(ARemote, ALocal, SynchroIndex(ALocal, false, true), true, AOptions);
    result.Uploads = SynchroLeft(ALocal, ARemote, SynchroIndex(ARemote, true, true), true, AOptions);
    return result;
}

TSynchroComparison CompareSynchroTaskFolder(const std::vector<TSynchroFile> &ALocal,
                                            const std::vector<TSynchroFile> &ARemote, TSynchroOptions AOptions)
{
    TSynchroComparison result;
    result.Downloads = TaskFolderLeft(ARemote, ALocal, AOptions);
    result.Uploads = TaskFolderLeft(ALocal, ARemote, AOptions);
    return result;
}
