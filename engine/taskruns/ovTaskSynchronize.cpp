// Synchronisation of a local and a remote folder: what one side lacks (or holds in a form the
// rules do not accept) is copied from the other; nothing is deleted. Per folder all downloads
// run before the uploads, and both before the sub-folders. Folder links are never entered on
// either side.
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/globals/ovPlainNames.h"
#include "engine/tasks/ovSynchroRemoteFiles.h"
#include "engine/taskruns/ovTaskThread.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

/// An entry of either side; a task transfers a file under its own name.
TSynchroFile SyncEntry(const QString &AName, bool AFolder, TDateTime AModified, qint64 ASize)
{
    TSynchroFile entry;
    entry.Name = entry.OtherName = AName;
    entry.IsFolder = AFolder;
    entry.Modified = AModified;
    entry.Size = ASize;
    return entry;
}

void AddFolderName(QStringList &ANames, const QString &AName)
{
    if (!ANames.contains(AName, Qt::CaseInsensitive))
        ANames.append(AName);
}

} // namespace

void TOrvoFTPTaskThread::SynchronizeFolder(const QString &ALocalFolder, const QString &ARelative)
{
    const TSynchroOptions options = FSettings->SynchroOptions;
    if (!QFileInfo::exists(ALocalFolder) && QDir().mkpath(ALocalFolder))
        FTask->AddFolderCreated();

    const bool vms = IsVMSSite();
    // The folder listed below, inside the site's folder.
    const QString folder = SiteFolderPath(ARelative);
    if (folder.isEmpty()) {
        PassOver(ARelative);
        return;
    }
    EnsureConnected();
    FStorage->SetHostDirName(vms ? FSite->HostDirName : WithoutDoubleSlashes(IncludeTrailingSlash(FSite->HostDirName)));
    FStorage->Cwd();
    EnsureConnected();
    if (FStorage->MakeDirectory(ExcludeTrailingSlash(folder)))
        FTask->AddFolderCreated();

    // Both sides by the names the comparison takes: on a VMS site without ";version", the names
    // as they are kept beside.
    TSynchroRemoteFiles remotes(vms);
    std::vector<TSynchroFile> locals;
    std::vector<QString> localNames;
    const QFileInfoList entries =
        QDir(ALocalFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                         QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        EnsureConnected();
        if (entry.isDir() && entry.isSymLink())
            continue;
        locals.push_back(SyncEntry(entry.isDir() ? entry.fileName() : remotes.ComparedName(entry.fileName()),
                                   entry.isDir(), QDateTimeToDateTime(entry.lastModified()),
                                   entry.isDir() ? 0 : entry.size()));
        localNames.push_back(entry.fileName());
    }

    FStorage->SetHostFileName(QString());
    FStorage->SetLocalFileName(QString());
    FStorage->SetHostDirName(folder);
    FStorage->Cwd();
    const std::unique_ptr<TCustomRemoteFileListItem> root = ListHostFolder();
    if (!root)
        FailFolder(FormatText(QStringLiteral("- Synchronize %s - "), {FStorage->HostDirName()}),
                   QStringLiteral("Unable to get directory listing."), folder);

    QStringList folders;
    TCustomRemoteFileList *children = root->SubItems();
    for (int i = 0; i < children->Count(); ++i) {
        const TCustomRemoteFileListItem *item = children->Items(i);
        const QString name = item->FileName();
        remotes.Add(SyncEntry(item->IsFolder() ? name : remotes.ComparedName(name), item->IsFolder(),
                              item->ModifiedDate(), item->Size()),
                    name);
        if (item->IsFolder() && IsPlainEntryName(item->FileName()) && !item->IsLink())
            AddFolderName(folders, item->FileName());
    }
    EnsureConnected();
    FStorage->Pwd();
    for (const TSynchroFile &local : locals) {
        if (local.IsFolder)
            AddFolderName(folders, local.Name);
    }
    EnsureConnected();
    FStorage->Pwd();
    FStorage->SetHostDirName(QString());

    const TSynchroComparison left = CompareSynchroTaskFolder(locals, remotes.Files(), options);
    const QString remoteBase = IncludeTrailingSlash(IncludeTrailingSlash(FSite->HostDirName) + ARelative);
    // A file is written under its compared name on the other side.
    const auto point = [&](const QString &ALocalName, const QString &AHostName) {
        const QString host = vms ? SiteFilePath(ARelative, AHostName) : IncludeLeadingSlash(remoteBase + AHostName);
        if (host.isEmpty()) {
            PassOver(ChildRelative(ARelative, AHostName));
            return false;
        }
        FStorage->SetLocalFileName(ALocalFolder + u'/' + ALocalName);
        FStorage->SetHostFileName(host);
        return true;
    };
    for (const TSynchroTransfer &download : left.Downloads) {
        const TSynchroFile &remote = remotes.Files()[size_t(download.Index)];
        if (!IsPlainEntryName(remote.Name) || !point(remote.Name, remotes.ListedName(size_t(download.Index))))
            continue;
        TransferOneFile(true);
        if (remote.Modified > 10)
            SetFileTimeStamp(FStorage->LocalFileName(), remote.Modified);
    }
    for (const TSynchroTransfer &upload : left.Uploads) {
        if (point(localNames[size_t(upload.Index)], locals[size_t(upload.Index)].Name))
            TransferOneFile(false);
    }

    if (!HasSynchroOption(options, soRecursive))
        return;
    for (const QString &name : folders)
        SynchronizeFolder(ALocalFolder + u'/' + name, ChildRelative(ARelative, name));
}
