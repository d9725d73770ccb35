#pragma once
// A walk that copies a folder lists the storage's hidden entries while it runs
// (TCustomRemoteFileStorage::ListsHiddenEntries); what the storage listed before comes back
// afterwards, also when the walk ends by an exception.
#include "engine/storage/ovRemoteFileStorage.h"

#include <QPointer>

class THiddenEntriesListed
{
public:
    explicit THiddenEntriesListed(TCustomRemoteFileStorage *AStorage)
        : FStorage(AStorage), FBefore(AStorage && AStorage->ListsHiddenEntries())
    {
        if (AStorage)
            AStorage->SetListHiddenEntries(true);
    }
    ~THiddenEntriesListed()
    {
        if (FStorage)
            FStorage->SetListHiddenEntries(FBefore);
    }
    THiddenEntriesListed(const THiddenEntriesListed &) = delete;
    THiddenEntriesListed &operator=(const THiddenEntriesListed &) = delete;

private:
    QPointer<TCustomRemoteFileStorage> FStorage;
    bool FBefore;
};
