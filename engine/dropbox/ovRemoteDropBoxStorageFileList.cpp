/*
 * Gives a Dropbox directory item its child list, whose elements are again TDropBoxFileListItem.
 */
#include "engine/dropbox/ovRemoteDropBoxStorageFileList.h"

std::unique_ptr<TCustomRemoteFileList> TDropBoxFileListItem::MakeSubItems()
{
    return std::make_unique<TDropBoxFileList>(this);
}

TDropBoxFileList::TDropBoxFileList(TDropBoxFileListItem *AParent)
    : TCustomRemoteFileList(TItemClass::Of<TDropBoxFileListItem>(), AParent)
{
}
