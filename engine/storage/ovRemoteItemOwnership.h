#pragma once
// The owner, group and permission texts of remote entries. A folder's entries mostly have the
// same few, so each folder keeps one copy of each set and its entries point at it.
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QSharedData>
#include <QString>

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

/// The sets of one folder's entries.
class TRemoteOwnershipPool
{
public:
    /// The pool's copy of the set (a new one once the pool is full); null for three empty texts.
    TRemoteItemOwnershipRef Shared(const TRemoteItemOwnership &ATexts);

private:
    QHash<TRemoteItemOwnership, TRemoteItemOwnershipRef> FSets;
};

/// A set of texts on its own, shared with no other entry; null for three empty texts.
TRemoteItemOwnershipRef UnsharedOwnership(const TRemoteItemOwnership &ATexts);
