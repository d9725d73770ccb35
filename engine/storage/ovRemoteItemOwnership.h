#pragma once
// The owner and group names of remote entries. A folder's entries mostly have the same few, so
// each folder keeps one copy of each pair and its entries point at it.
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QSharedData>
#include <QString>

#include <utility>

struct TRemoteItemOwnership : QSharedData
{
    QString Owner;
    QString Group;
};

/// An entry's owner and group; null when both are empty.
using TRemoteItemOwnershipRef = QExplicitlySharedDataPointer<const TRemoteItemOwnership>;

/// The pairs of one folder's entries.
class TRemoteOwnershipPool
{
public:
    /// The pool's copy of the pair (a new one once the pool is full); null for two empty names.
    TRemoteItemOwnershipRef Shared(const QString &AOwner, const QString &AGroup);

private:
    QHash<std::pair<QString, QString>, TRemoteItemOwnershipRef> FPairs;
};

/// A pair of names on its own, shared with no other entry; null for two empty names.
TRemoteItemOwnershipRef UnsharedOwnership(const QString &AOwner, const QString &AGroup);
