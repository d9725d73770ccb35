#pragma once
// Remote folder entries made the way a storage makes them: Unix listing lines parsed by the
// listing parsers and assigned into the items of a folder.
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "ftp/listing/IdFTPList.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <QStringList>

#include <memory>

/// A folder whose entries are the parsed lines, in their order.
inline std::unique_ptr<TCustomRemoteFileListItem> ParsedFolder(const QStringList &ALines)
{
    auto folder = std::make_unique<TCustomRemoteFileListItem>();
    folder->SetFileName(QStringLiteral("folder"));
    folder->SetItemType(ditDirectory);
    TIdFTPListItems parsed;
    if (!ParseListingByFormat(ALines, parsed, QStringLiteral("Unix")))
        return folder;
    for (int i = 0; i < parsed.Count(); ++i)
        folder->SubItems()->Add()->Assign(*parsed.Items(i));
    return folder;
}

/// A Unix listing line of a plain file.
inline QString FileLine(const QString &AName, qint64 ASize)
{
    return QStringLiteral("-rw-r--r--   1 user  group %1 Jan 10  2024 %2").arg(ASize).arg(AName);
}
