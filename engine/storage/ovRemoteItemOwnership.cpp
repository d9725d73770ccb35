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

TRemoteItemOwnershipRef TRemoteOwnershipPool::Shared(const TRemoteItemOwnership &ATexts)
{
    // A listing with new texts on every line must not grow the pool without end.
    constexpr qsizetype MaxSets = 1024;
    if (isEmpty(ATexts))
        return {};
    const auto found = FSets.constFind(ATexts);
    if (found != FSets.constEnd())
        return found.value();
    TRemoteItemOwnershipRef made = UnsharedOwnership(ATexts);
    if (FSets.size() < MaxSets)
        FSets.insert(*made, made);
    return made;
}
