// Folder uploads and downloads of a task.
//
// Remote names become local path components only when they are plain names (no "/", no NUL,
// not "." or ".."). A folder download enters folders under the remote walk guard
// (ovRemoteWalkGuard.h); an upload enters each canonical local folder once.
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsMasks.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/globals/ovPlainNames.h"
#include "engine/storage/ovRemoteWalkGuard.h"
#include "engine/storage/ovVMSPaths.h"
#include "engine/taskruns/ovTaskThread.h"

#include <QDir>
#include <QFileInfo>

bool TOrvoFTPTaskThread::IsVMSSite() const
{
    return IsVMSFolderPath(FSite->HostDirName);
}

// Example on a site that is not VMS: folder "/pub" and ARelative "/a" join to "/pub//a", which
// becomes "/pub/a".
QString TOrvoFTPTaskThread::SiteFolderPath(const QString &ARelative) const
{
    if (IsVMSSite())
        return VMSFolderBelow(FSite->HostDirName, ARelative);
    return WithoutDoubleSlashes(FSite->HostDirName + u'/' + ARelative);
}

QString TOrvoFTPTaskThread::SiteFilePath(const QString &ARelative, const QString &AName) const
{
    // On a VMS site the folder is converted alone and the name attached to it, because a file is
    // not a bracket level. Elsewhere the file simply counts as one more level of the path.
    if (IsVMSSite())
        return VMSFilePath(SiteFolderPath(ARelative), AName);
    return WithoutDoubleSlashes(SiteFolderPath(ARelative + u'/' + AName));
}

// Both walks build their paths here: "/a" and "/a/" each give "/a/b" for the name "b", and an
// empty ARelative gives "/b".
QString TOrvoFTPTaskThread::ChildRelative(const QString &ARelative, const QString &AName)
{
    if (ARelative.endsWith(u'/') || ARelative.endsWith(u'\\'))
        return ARelative + AName;
    return ARelative + u'/' + AName;
}

void TOrvoFTPTaskThread::PassOver(const QString &ARelative)
{
    LogLine(FormatText(QStringLiteral("- \"%s\" was passed over: the server cannot name it."), {ARelative}));
}

bool TOrvoFTPTaskThread::MatchesFileMask(const QString &AName) const
{
    return FSettings->FileMask.isEmpty() || MatchesMaskList(AName, FSettings->FileMask);
}

void TOrvoFTPTaskThread::UploadFolder(const QString &ALocalFolder, const QString &ARelative)
{
    const QString canonical = QFileInfo(ALocalFolder).canonicalFilePath();
    // A link back to a parent, or a second link to the same folder, resolves to a path already in
    // the set, which ends the recursion. An empty path means that the folder does not exist.
    if (canonical.isEmpty() || FVisitedLocal.contains(canonical))
        return;
    FVisitedLocal.insert(canonical);

    FStorage->SetHostDirName(QString());
    const QString remoteFolder = SiteFolderPath(ARelative);
    // Returning here leaves out the whole subtree, since its folders are reached only through the
    // loop below.
    if (remoteFolder.isEmpty()) {
        PassOver(ARelative);
        return;
    }
    FStorage->SetHostFileName(remoteFolder);
    // A refusal does not end the walk, as the folder may exist from an earlier run; only a folder
    // really made is counted.
    if (FStorage->MakeDirectory(remoteFolder))
        FTask->AddFolderCreated();

    // Without NoDotAndDotDot the walk would climb through ".." into the parent folder. The list is
    // complete before the first upload, so enciphered copies that UploadAttempt writes beside the
    // files do not join this pass.
    const QFileInfoList entries =
        QDir(ALocalFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                         QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        EnsureConnected();
        const QString name = entry.fileName();
        if (entry.isDir()) {
            // The mask applies to files only, so a folder is made on the server even when nothing
            // in it matches.
            UploadFolder(entry.filePath(), ChildRelative(ARelative, name));
        } else if (MatchesFileMask(name)) {
            const QString host = SiteFilePath(ARelative, name);
            if (host.isEmpty()) {
                PassOver(ChildRelative(ARelative, name));
                continue;
            }
            // TransferOneFile takes both names from the storage, so they must be set before the
            // call. Its result is not needed: it counts and logs a failure itself, and the walk
            // goes on.
            FStorage->SetLocalFileName(entry.filePath());
            FStorage->SetHostFileName(host);
            TransferOneFile(false);
        }
    }
}

void TOrvoFTPTaskThread::FailFolder(const QString &ALead, const QString &AText, const QString &AFolder)
{
    const QString text =
        FormatText(QStringLiteral("%s Folder \"%s\": %s"), {AText, AFolder, FStorage->LastResponse().trimmed()});
    LogLine(ALead + text);
    // A plain Exception, because ETaskInternalError would end the run with WM_TASK_EXCEPTION.
    throw Exception(text);
}

// Lists whatever folder the storage stands in, so the caller sets HostDirName and changes into it
// first. The caller owns the returned root.
std::unique_ptr<TCustomRemoteFileListItem> TOrvoFTPTaskThread::ListHostFolder()
{
    EnsureConnected();
    FStorage->Pwd();
    if (!FStorage->RequestDirectoryContent())
        return nullptr;
    std::unique_ptr<TCustomRemoteFileListItem> root(FStorage->CreateRootFileListItem());
    FStorage->LoadRequestedDirectoryContent(root.get());
    return root;
}

void TOrvoFTPTaskThread::DownloadFolder(const QString &ALocalFolder, const QString &ARelative, int ADepth)
{
    // mkpath also makes missing parents, yet the count rises by one.
    if (!QFileInfo::exists(ALocalFolder) && QDir().mkpath(ALocalFolder))
        FTask->AddFolderCreated();
    FStorage->SetHostFileName(QString());
    FStorage->SetLocalFileName(QString());
    const QString folder = SiteFolderPath(ARelative);
    FStorage->SetHostDirName(folder);

    const QString lead = FormatText(QStringLiteral("- Download %s - "), {ARelative});
    EnsureConnected();
    // Each level changes into its own folder before listing. Nothing changes back after a
    // subfolder, because the listing is already in memory and files are named from the site's
    // folder.
    if (!FStorage->Cwd())
        FailFolder(lead, QStringLiteral("Unable to make Cwd command in ScanDownload."), folder);
    const std::unique_ptr<TCustomRemoteFileListItem> root = ListHostFolder();
    if (!root)
        FailFolder(lead, QStringLiteral("Unable to get directory listing."), folder);
    // Entries of lines the listing could not read are missing: each counts as a failed file.
    if (const int unread = root->UnreadListingLines(); unread > 0) {
        for (int i = 0; i < unread; ++i)
            FTask->AddFileFailed();
        LogLine(lead + FormatText(QStringLiteral("Folder \"%s\": %s listing lines could not be read, their entries are "
                                                 "not transferred"),
                                  {folder, QString::number(unread)}));
    }

    TCustomRemoteFileList *children = root->SubItems();
    for (int i = 0; i < children->Count(); ++i) {
        TCustomRemoteFileListItem *item = children->Items(i);
        const QString name = item->FileName();
        // A name such as "../x" would otherwise land outside ALocalFolder.
        if (!IsPlainEntryName(name))
            continue;
        const QString local = ALocalFolder + u'/' + name;
        if (item->IsFolder()) {
            if (!WalkEntersRemoteFolder(*FStorage, folder, *item, ADepth))
                continue;
            DownloadFolder(local, ChildRelative(ARelative, name) + u'/', ADepth + 1);
        } else if (MatchesFileMask(name)) {
            FStorage->SetLocalFileName(local);
            FStorage->SetHostFileName(SiteFilePath(ARelative, name));
            TransferOneFile(true);
            // The local name is read back from the storage because ncUnique may have replaced it
            // with a free one; the stamp belongs on that file, not on the one already there.
            if (item->ModifiedDate() > 10)
                SetFileTimeStamp(FStorage->LocalFileName(), item->ModifiedDate());
        }
    }
}
