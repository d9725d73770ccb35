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
#include "engine/taskruns/ovTaskThread.h"

#include <QDir>
#include <QFileInfo>

QString TOrvoFTPTaskThread::SiteFolderPath(const QString &ARelative, bool AFile) const
{
    QString path = WithoutDoubleSlashes(FSite->HostDirName + u'/' + ARelative);
    return AFile ? WithoutDoubleSlashes(path) : path;
}

QString TOrvoFTPTaskThread::ChildRelative(const QString &ARelative, const QString &AName)
{
    if (ARelative.endsWith(u'/') || ARelative.endsWith(u'\\'))
        return ARelative + AName;
    return ARelative + u'/' + AName;
}

bool TOrvoFTPTaskThread::MatchesFileMask(const QString &AName) const
{
    return FSettings->FileMask.isEmpty() || MatchesMaskList(AName, FSettings->FileMask);
}

void TOrvoFTPTaskThread::UploadFolder(const QString &ALocalFolder, const QString &ARelative)
{
    const QString canonical = QFileInfo(ALocalFolder).canonicalFilePath();
    if (canonical.isEmpty() || FVisitedLocal.contains(canonical))
        return;
    FVisitedLocal.insert(canonical);

    FStorage->SetHostDirName(QString());
    const QString remoteFolder = SiteFolderPath(ARelative);
    FStorage->SetHostFileName(remoteFolder);
    if (FStorage->MakeDirectory(remoteFolder))
        FTask->AddFolderCreated();

    const QFileInfoList entries =
        QDir(ALocalFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                         QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        EnsureConnected();
        const QString name = entry.fileName();
        if (entry.isDir()) {
            UploadFolder(entry.filePath(), ChildRelative(ARelative, name));
        } else if (MatchesFileMask(name)) {
            FStorage->SetLocalFileName(entry.filePath());
            FStorage->SetHostFileName(SiteFolderPath(ARelative + u'/' + name, true));
            TransferOneFile(false);
        }
    }
}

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
    if (!QFileInfo::exists(ALocalFolder) && QDir().mkpath(ALocalFolder))
        FTask->AddFolderCreated();
    FStorage->SetHostFileName(QString());
    FStorage->SetLocalFileName(QString());
    const QString folder = SiteFolderPath(ARelative);
    FStorage->SetHostDirName(folder);

    const QString lead = FormatText(QStringLiteral("- Download %s - "), {ARelative});
    EnsureConnected();
    if (!FStorage->Cwd()) {
        const QString text = QStringLiteral("Unable to make Cwd command in ScanDownload.");
        LogLine(lead + text);
        throw Exception(text);
    }
    const std::unique_ptr<TCustomRemoteFileListItem> root = ListHostFolder();
    if (!root) {
        const QString text = QStringLiteral("Unable to get directory listing.");
        LogLine(lead + text);
        throw Exception(text);
    }

    TCustomRemoteFileList *children = root->SubItems();
    for (int i = 0; i < children->Count(); ++i) {
        TCustomRemoteFileListItem *item = children->Items(i);
        const QString name = item->FileName();
        if (!IsPlainEntryName(name))
            continue;
        const QString local = ALocalFolder + u'/' + name;
        if (item->IsFolder()) {
            if (!WalkEntersRemoteFolder(*FStorage, folder, *item, ADepth))
                continue;
            DownloadFolder(local, ChildRelative(ARelative, name) + u'/', ADepth + 1);
        } else if (MatchesFileMask(name)) {
            FStorage->SetLocalFileName(local);
            FStorage->SetHostFileName(SiteFolderPath(ARelative + u'/' + name, true));
            TransferOneFile(true);
            if (item->ModifiedDate() > 10)
                SetFileTimeStamp(FStorage->LocalFileName(), item->ModifiedDate());
        }
    }
}
