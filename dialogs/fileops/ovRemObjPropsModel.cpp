/*
 * Turns a selection of remote entries into the texts of a properties dialog and into a list of
 * permission changes, then runs that list on the selection's storage. Describing and planning
 * split the selection alike: no entries means the folder itself, then one entry, then several.
 * Neither of them calls the storage; only the last step does, taking targets and modes from the
 * list and the storage, recorder and log from the selection.
 */
#include "dialogs/fileops/ovRemObjPropsModel.h"

#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "platform/core/DateTime.h"

#include <QLocale>

namespace {

QString DateText(TDateTime AValue)
{
    return QLocale().toString(DateTimeToQDateTime(AValue), QLocale::ShortFormat);
}

} // namespace

QString RemoteObjectsSizeText(qint64 ASize)
{
    QString text = MainText(QStringLiteral("IDS_RemObjSize"), QStringLiteral("%.2fKB (%d bytes)"));
    // Placeholders are found by their text and not by position, so a translation may put them in
    // either order. A size of 1536 gives 1.50 for the first, with the locale's decimal sign, and
    // 1536 for the second.
    return text.replace(QLatin1String("%.2f"), QLocale().toString(double(ASize) / 1024.0, 'f', 2))
        .replace(QLatin1String("%d"), QString::number(ASize));
}

QString RemoteObjectsCaption(const QString &AName)
{
    return FormatText(MainText(QStringLiteral("IDS_RemObjCaption"), QStringLiteral("%s Properties")), {AName});
}

TRemoteObjectsInfo RemoteObjectsInfo(const TRemoteObjectsSelection &ASelection)
{
    TRemoteObjectsInfo info;
    info.Location = ASelection.FolderPath;
    if (ASelection.Entries.isEmpty()) {
        const TFTPFileListItem *folder = ASelection.Folder;
        info.Kind = TRemoteObjectsInfo::TheFolder;
        info.IsFolder = true;
        // Without a folder item only the location, the kind and the folder flag are filled, and
        // Permissions stays an empty list.
        if (folder) {
            info.Name = folder->FileName();
            info.DateText = DateText(folder->ModifiedDate());
            info.Owner = folder->FileOwner();
            info.Group = folder->FileGroup();
            info.Permissions << folder->Permissions();
        }
        return info;
    }
    const TFTPFileListItem *first = ASelection.Entries.first();
    // The first entry's names stand until an entry differs by more than case. Owners root, Root
    // and www keep "root" for two entries and end as the "Different owners" text.
    info.Owner = first->FileOwner();
    info.Group = first->FileGroup();
    qint64 size = 0;
    for (const TFTPFileListItem *entry : ASelection.Entries) {
        size += entry->Size();
        info.Permissions << entry->Permissions();
        if (info.Owner.compare(entry->FileOwner(), Qt::CaseInsensitive) != 0)
            info.Owner = MainText(QStringLiteral("IDS_RemObjDifferentOwners"), QStringLiteral("Different owners"));
        if (info.Group.compare(entry->FileGroup(), Qt::CaseInsensitive) != 0)
            info.Group = MainText(QStringLiteral("IDS_RemObjDifferentGroups"), QStringLiteral("Different groups"));
    }
    info.SizeText = RemoteObjectsSizeText(size);
    if (ASelection.Entries.size() == 1) {
        info.Kind = TRemoteObjectsInfo::OneEntry;
        info.IsFolder = first->IsFolder();
        info.Name = first->FileName();
        info.DateText = DateText(first->ModifiedDate());
    } else {
        info.Kind = TRemoteObjectsInfo::SeveralEntries;
        info.Name = MainText(QStringLiteral("IDS_RemObjMultipleObjects"), QStringLiteral("Multiple objects"));
    }
    return info;
}

QList<TPermissionChange> PermissionChanges(const TRemoteObjectsSelection &ASelection, const TPermissionsModel &AModel)
{
    // Paths are joined without a separator, so FolderPath has to end in a slash: "/var/" and "www"
    // give "/var/www". Without a folder item the target is FolderPath itself.
    if (ASelection.Entries.isEmpty())
        return {{ASelection.FolderPath + (ASelection.Folder ? ASelection.Folder->FileName() : QString()),
                 AModel.TypedMode()}};
    if (ASelection.Entries.size() == 1)
        return {{ASelection.FolderPath + ASelection.Entries.first()->FileName(), AModel.TypedMode()}};
    QList<TPermissionChange> changes;
    for (const TFTPFileListItem *entry : ASelection.Entries)
        changes.append({ASelection.FolderPath + entry->FileName(), AModel.EntryMode(entry->Permissions())});
    return changes;
}

bool ApplyPermissionChanges(const TRemoteObjectsSelection &ASelection, const QList<TPermissionChange> &AChanges)
{
    TCustomRemoteFileStorage *storage = ASelection.Storage;
    if (!storage || !storage->Connected() || AChanges.isEmpty())
        return false;
    bool result = true;
    for (const TPermissionChange &change : AChanges) {
        // The storage has to know the target before chmod, which is handed only the mode.
        storage->SetHostFileName(change.Target);
        if (storage->ServerInfo())
            TScriptWriter(ASelection.Recording).SetRemoteFileAttribs(change.Target, change.Mode);
        TRemoteAttributes attributes;
        attributes.Permissions = change.Mode;
        const bool changed = storage->chmod(attributes);
        // The chmod has already run here, so an earlier failure does not stop the remaining
        // changes; it only keeps the result False.
        result = result && changed;
        // Only a change that took place is reported.
        if (changed && ASelection.Entries.size() == 1 && ASelection.Log)
            ASelection.Log->AddSimpleLogEvent(FormatText(
                MainText(QStringLiteral("IDS_RemObjAttributesModified"), QStringLiteral("Attributes for %s file modified")),
                {change.Target}));
    }
    return result;
}
