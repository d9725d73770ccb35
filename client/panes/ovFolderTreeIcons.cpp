#include "client/panes/ovFolderTreeIcons.h"

#include <QFileInfo>

QIcon TFolderTreeIcons::icon(const QFileInfo &AInfo) const
{
    if (AInfo.isRoot())
        return icon(Drive);
    return icon(AInfo.isDir() ? Folder : File);
}

QString TFolderTreeIcons::type(const QFileInfo &AInfo) const
{
    // The stock type of a folder is a name; that of a file would be sniffed.
    return AInfo.isFile() ? QString() : QFileIconProvider::type(AInfo);
}
