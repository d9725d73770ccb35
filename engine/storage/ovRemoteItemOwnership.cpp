#include "engine/storage/ovRemoteItemOwnership.h"

TRemoteItemOwnershipRef UnsharedOwnership(const QString &AOwner, const QString &AGroup)
{
    if (AOwner.isEmpty() && AGroup.isEmpty())
        return {};
    auto *ownership = new TRemoteItemOwnership;
    ownership->Owner = AOwner;
    ownership->Group = AGroup;
    return TRemoteItemOwnershipRef(ownership);
}

TRemoteItemOwnershipRef TRemoteOwnershipPool::Shared(const QString &AOwner, const QString &AGroup)
{
    // A listing with a new owner on every line must not grow the pool without end.
    constexpr qsizetype MaxPairs = 1024;
    if (AOwner.isEmpty() && AGroup.isEmpty())
        return {};
    const std::pair<QString, QString> key(AOwner, AGroup);
    const auto found = FPairs.constFind(key);
    if (found != FPairs.constEnd())
        return found.value();
    TRemoteItemOwnershipRef made = UnsharedOwnership(AOwner, AGroup);
    if (FPairs.size() < MaxPairs)
        FPairs.insert(key, made);
    return made;
}
