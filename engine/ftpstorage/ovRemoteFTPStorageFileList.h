#pragma once
// Directory items of the FTP family (FTP, FTPS, FTPES, SFTP): remote items with the Unix
// permission bits of the entry.
#include "engine/storage/ovRemoteFileStorageFileList.h"

/// Read, write and execute for owner, group and others, in that order.
enum TFilePermission : quint8 { fpR1, fpW1, fpX1, fpR2, fpW2, fpX2, fpR3, fpW3, fpX3 };

/// A set of TFilePermission: bit n stands for the value n.
using TFilePermissions = quint16;

constexpr TFilePermissions PermissionBit(TFilePermission p)
{
    return TFilePermissions(1u << p);
}

/// The bits of a ten-character Unix permission text ("drwxr-x---"): lower-case r, w and x only
/// (s, S, t and T set no execute bit); a shorter text gives the empty set.
TFilePermissions PermissionsFromText(const QString &text);

class TFTPFileListItem : public TCustomRemoteFileListItem
{
public:
    using TCustomRemoteFileListItem::TCustomRemoteFileListItem;

    /// The bits of the permission text.
    TFilePermissions Permissions() const { return PermissionsFromText(PermissionDisplay()); }

protected:
    std::unique_ptr<TCustomRemoteFileList> MakeSubItems() override;
};

/// A list of TFTPFileListItem.
class TFTPFileList : public TCustomRemoteFileList
{
public:
    explicit TFTPFileList(TFTPFileListItem *AParent);

    TFTPFileListItem *Add() { return static_cast<TFTPFileListItem *>(TCustomRemoteFileList::Add()); }
    TFTPFileListItem *GetItem(int AIndex) const
    {
        return static_cast<TFTPFileListItem *>(TCustomRemoteFileList::GetItem(AIndex));
    }
};
