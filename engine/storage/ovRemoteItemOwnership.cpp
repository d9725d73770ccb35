#include "engine/storage/ovRemoteItemOwnership.h"

namespace {

bool isEmpty(const TRemoteItemOwnership &ATexts)
{
    return ATexts.Owner.isEmpty() && ATexts.Group.isEmpty() && ATexts.Permissions.isEmpty();
}

} // namespace

size_t qHash(const TRemoteItemOwnership &AKey, size_t ASeed)
{
    return qHashMulti(ASeed, AKey.Owner, AKey.Group, AKey.Permissions);
}

TRemoteItemOwnershipRef UnsharedOwnership(const TRemoteItemOwnership &ATexts)
{
    if (isEmpty(ATexts))
        return {};
    return TRemoteItemOwnershipRef(new TRemoteItemOwnership(ATexts));
}

TRemoteOwnershipPool::TIndex TRemoteOwnershipPool::Shared(const TRemoteItemOwnership &ATexts)
{
    // A listing with new texts on every line keeps one set an entry, as unshared texts would,
    // but does not grow the lookup without end.
    constexpr qsizetype MaxFound = 1024;
    if (isEmpty(ATexts))
        return 0;
    const auto found = FFound.constFind(ATexts);
    if (found != FFound.constEnd())
        return found.value();
    FSets.push_back(UnsharedOwnership(ATexts));
    const auto index = TIndex(FSets.size());
    if (FFound.size() < MaxFound)
        FFound.insert(*FSets.back(), index);
    return index;
}

void TRemoteOwnershipPool::Clear()
{
    FFound.clear();
    FSets.clear();
}
