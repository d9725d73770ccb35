/*
 * Turns Unix permission text into a bit set and makes the typed child lists of FTP directory
 * items.
 */
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"

TFilePermissions PermissionsFromText(const QString &text)
{
    if (text.size() < 10)
        return 0;
    static const char letters[] = "rwxrwxrwx";
    TFilePermissions result = 0;
    // Position 0 is the entry type, hence the +1: "drwxr-x---" sets bits 0 to 3 and 5, giving 47.
    for (int i = 0; i < 9; ++i)
        if (text[i + 1] == QLatin1Char(letters[i]))
            result |= PermissionBit(TFilePermission(i));
    return result;
}

std::unique_ptr<TCustomRemoteFileList> TFTPFileListItem::MakeSubItems()
{
    return std::make_unique<TFTPFileList>(this);
}

TFTPFileList::TFTPFileList(TFTPFileListItem *AParent)
    : TCustomRemoteFileList(TItemClass::Of<TFTPFileListItem>(), AParent)
{
}
