#pragma once
// Remote entries as a Unix listing gives them, for the attribute dialogs' tests.
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "ftp/listing/IdFTPList.h"

#include <memory>

/// A file entry with the permission text of AMode ("-rw-r--r--" for 0644).
inline std::unique_ptr<TFTPFileListItem> ListedEntry(const QString &AName, int AMode,
                                                     const QString &AOwner = QStringLiteral("anna"),
                                                     const QString &AGroup = QStringLiteral("staff"),
                                                     qint64 ASize = 1024)
{
    TIdFTPListItem listed;
    listed.SetFileName(AName);
    listed.SetSize(ASize);
    const QString rwx = QStringLiteral("rwxrwxrwx");
    QString text = QStringLiteral("-");
    for (int bit = 0; bit < 9; ++bit)
        text += (AMode & (0400 >> bit)) ? rwx[bit] : u'-';
    listed.SetPermissionDisplay(text);
    auto entry = std::make_unique<TFTPFileListItem>();
    entry->Assign(listed);
    entry->SetFileOwner(AOwner);
    entry->SetFileGroup(AGroup);
    return entry;
}
