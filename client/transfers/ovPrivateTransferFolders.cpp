/*
 * Keeps temporary folders for as long as transfer items need the files in them. A folder is
 * created first, its items are put in the lists, and then it is released. From then on a sweep
 * runs on each change in a watched folder and each freed item, and deletes the folders no longer
 * needed.
 */
#include "client/transfers/ovPrivateTransferFolders.h"

#include "client/mainform/ovMainForm.h"
#include "client/transfers/ovTransfers.h"
#include "engine/globals/ovTempFiles.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/transfers/ovTransferItemKeeper.h"

#include <QDir>
#include <QFile>

#include <stdlib.h>

namespace {

const QString KeeperName = QStringLiteral("PrivateTransferFolders");

} // namespace

TPrivateTransferFolders &TPrivateTransferFolders::Of(TfrmFTPTrakonMain &AForm)
{
    // Found by its name: the class has no meta-object of its own to be cast by.
    if (QObject *keeper = AForm.findChild<QObject *>(KeeperName, Qt::FindDirectChildrenOnly))
        return *static_cast<TPrivateTransferFolders *>(keeper);
    return *new TPrivateTransferFolders(AForm);
}

TPrivateTransferFolders::TPrivateTransferFolders(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    setObjectName(KeeperName);
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Sweep(); });
    // A failed item keeps its file until it leaves the list.
    AForm.Transfers().Items().OnItemFreed = [this] { Sweep(); };
}

TPrivateTransferFolders::~TPrivateTransferFolders()
{
    // The window's workers have ended: nothing reads these files any more.
    for (const QString &folder : std::as_const(FFolders))
        QDir(folder).removeRecursively();
}

QString TPrivateTransferFolders::Create()
{
    // mkdtemp replaces the X's in this buffer and makes the folder with access for its owner only.
    // On failure the result is empty.
    QByteArray pattern = QFile::encodeName(GetTempDirectory() + QStringLiteral("kelup-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return {};
    return QFile::decodeName(pattern) + u'/';
}

void TPrivateTransferFolders::Release(const QString &AFolder)
{
    if (FFolders.contains(AFolder))
        return;
    FFolders << AFolder;
    FWatcher.addPath(AFolder);
    // Sweeps at once, so the items must already be listed: a folder without any would be deleted
    // here.
    Sweep();
}

void TPrivateTransferFolders::ReleaseForDownload(const QString &AFolder)
{
    // Noted before the release, whose sweep would otherwise remove the folder for being empty
    // before the download has written to it.
    if (!FDownloadFolders.contains(AFolder))
        FDownloadFolders << AFolder;
    Release(AFolder);
}

void TPrivateTransferFolders::Sweep()
{
    // Runs backwards so that removing an entry does not shift those still to be visited.
    for (qsizetype i = FFolders.size() - 1; i >= 0; --i) {
        const QString folder = FFolders.at(i);
        const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        const bool emptied = !FDownloadFolders.contains(folder) && QDir(folder).isEmpty(everything);
        if (emptied || !Needed(folder)) {
            // The watch ends first, so deleting the folder does not set off another sweep.
            FWatcher.removePath(folder);
            QDir(folder).removeRecursively();
            FFolders.removeAt(i);
            FDownloadFolders.removeOne(folder);
        }
    }
}

bool TPrivateTransferFolders::Needed(const QString &AFolder) const
{
    for (const TTaskInfoContainer *container :
         {FForm.Transfers().TaskContainer(), FForm.Transfers().QueueContainer()}) {
        const TTaskInfoItems &items = container->TaskInfoItems();
        for (int i = 0; i < items.Count(); ++i) {
            const TTaskInfo *item = items.Items(i);
            // Failed and stopped items still count. The folder's closing "/" keeps the prefix from
            // matching a longer folder name.
            if (item->TaskState() != TTaskInfo::tsCompleted && item->LocalFile.startsWith(AFolder))
                return true;
        }
    }
    return false;
}
