#pragma once
// The owner, group and permission texts of remote entries. A folder's entries mostly have the
// same few, so each folder keeps one copy of each set and its entries point at it.
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QSharedData>
#include <QString>

#include <vector>

struct TRemoteItemOwnership : QSharedData
{
    QString Owner;
    QString Group;
    QString Permissions;

    bool operator==(const TRemoteItemOwnership &AOther) const
    {
        return Owner == AOther.Owner && Group == AOther.Group && Permissions == AOther.Permissions;
    }
};

size_t qHash(const TRemoteItemOwnership &AKey, size_t ASeed = 0);

/// An entry's texts; null when all three are empty.
using TRemoteItemOwnershipRef = QExplicitlySharedDataPointer<const TRemoteItemOwnership>;

/// The sets of one folder's entries, numbered from 1: an entry keeps the number, not a pointer.
class TRemoteOwnershipPool
{
public:
    using TIndex = quint32;

    /// The number of the pool's copy of the set (a new one once the pool has many); 0 for
    /// three empty texts.
    TIndex Shared(const TRemoteItemOwnership &ATexts);
    /// The set of a number; null for 0.
    const TRemoteItemOwnership *At(TIndex AIndex) const
    {
        return AIndex ? FSets[AIndex - 1].data() : nullptr;
    }
    /// Forgets every set; no entry may keep a number.
    void Clear();

private:
    // Each set on its own: the entries' texts stay where they are while the pool grows.
    std::vector<TRemoteItemOwnershipRef> FSets;
    QHash<TRemoteItemOwnership, TIndex> FFound;
};

/// A set of texts on its own, shared with no other entry; null for three empty texts.
TRemoteItemOwnershipRef UnsharedOwnership(const TRemoteItemOwnership &ATexts);
