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
#include "engine/tasks/ovSynchroCompare.h"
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

    EnsureConnected();
    FStorage->SetHostDirName(WithoutDoubleSlashes(IncludeTrailingSlash(FSite->HostDirName)));
    FStorage->Cwd();
    // The folder listed below, inside the site's folder.
    EnsureConnected();
    const QString folder = SiteFolderPath(ARelative);
    if (FStorage->MakeDirectory(ExcludeTrailingSlash(folder)))
        FTask->AddFolderCreated();

    std::vector<TSynchroFile> locals;
    const QFileInfoList entries =
        QDir(ALocalFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                         QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        EnsureConnected();
        if (entry.isDir() && entry.isSymLink())
            continue;
        locals.push_back(SyncEntry(entry.fileName(), entry.isDir(), QDateTimeToDateTime(entry.lastModified()),
                                   entry.isDir() ? 0 : entry.size()));
    }

    FStorage->SetHostFileName(QString());
    FStorage->SetLocalFileName(QString());
    FStorage->SetHostDirName(folder);
    FStorage->Cwd();
    const std::unique_ptr<TCustomRemoteFileListItem> root = ListHostFolder();
    if (!root) {
        const QString text = QStringLiteral("Unable to get directory listing.");
        LogLine(FormatText(QStringLiteral("- Synchronize %s - "), {FStorage->HostDirName()}) + text);
        throw Exception(text);
    }

    std::vector<TSynchroFile> remotes;
    QStringList folders;
    TCustomRemoteFileList *children = root->SubItems();
    for (int i = 0; i < children->Count(); ++i) {
        const TCustomRemoteFileListItem *item = children->Items(i);
        remotes.push_back(SyncEntry(item->FileName(), item->IsFolder(), item->ModifiedDate(), item->Size()));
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

    const TSynchroComparison left = CompareSynchroTaskFolder(locals, remotes, options);
    const QString remoteBase = IncludeTrailingSlash(IncludeTrailingSlash(FSite->HostDirName) + ARelative);
    const auto point = [&](const TSynchroFile &AEntry) {
        FStorage->SetLocalFileName(ALocalFolder + u'/' + AEntry.Name);
        FStorage->SetHostFileName(IncludeLeadingSlash(remoteBase + AEntry.Name));
    };
    for (const TSynchroTransfer &download : left.Downloads) {
        const TSynchroFile &remote = remotes[size_t(download.Index)];
        if (!IsPlainEntryName(remote.Name))
            continue;
        point(remote);
        TransferOneFile(true);
        if (remote.Modified > 10)
            SetFileTimeStamp(FStorage->LocalFileName(), remote.Modified);
    }
    for (const TSynchroTransfer &upload : left.Uploads) {
        point(locals[size_t(upload.Index)]);
        TransferOneFile(false);
    }

    if (!HasSynchroOption(options, soRecursive))
        return;
    for (const QString &name : folders)
        SynchronizeFolder(ALocalFolder + u'/' + name, ChildRelative(ARelative, name));
}
