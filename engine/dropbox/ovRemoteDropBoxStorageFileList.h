/*
 * Ties items and lists of a Dropbox directory tree to each other, so that each level creates the
 * next in the same types.
 */
#pragma once
// Directory items of Dropbox sites.
#include "engine/storage/ovRemoteFileStorageFileList.h"

class TDropBoxFileListItem : public TCustomRemoteFileListItem
{
public:
    using TCustomRemoteFileListItem::TCustomRemoteFileListItem;

protected:
    std::unique_ptr<TCustomRemoteFileList> MakeSubItems() override;
};

/// A list of TDropBoxFileListItem.
class TDropBoxFileList : public TCustomRemoteFileList
{
public:
    explicit TDropBoxFileList(TDropBoxFileListItem *AParent);

    // The cast holds because the constructor names TDropBoxFileListItem as the item class.
    TDropBoxFileListItem *Add() { return static_cast<TDropBoxFileListItem *>(TCustomRemoteFileList::Add()); }
    TDropBoxFileListItem *GetItem(int AIndex) const
    {
        return static_cast<TDropBoxFileListItem *>(TCustomRemoteFileList::GetItem(AIndex));
    }
};
