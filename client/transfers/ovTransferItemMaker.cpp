/*
 * Makes a transfer item for one file and puts it on the page that shows. AddDownloadTask and
 * AddUpload take the same path: duplicate check, event pump with the cancel test, creation by the
 * storage of the remote pane, recording, then Enter for the row, totals and scheduler pass.
 * DownloadEx and UploadEx receive a finished item and use StartEx instead, without a duplicate
 * check. The container and the row's view are each chosen by asking which page shows, so the page
 * must stay the same between creating an item and entering it.
 */
#include "client/transfers/ovTransferItemMaker.h"

#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovWindowRoutines.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovQueueFile.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsTransferMode.h"
#include "engine/globals/ovServices.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A second leg still waiting counts as active, so its item goes on blocking duplicates. Items in a
// state not named here, such as failed or done ones, do not stop the same file from being entered
// again.
bool IsPendingOrRunning(quint8 AState)
{
    return AState == TTaskInfo::tsPending || AState == TTaskInfo::tsUploading || AState == TTaskInfo::tsPendingSecondLeg
           || AState == TTaskInfo::tsDownloading;
}

// Exactly ==, compared from the end: the paths of one folder walk share long beginnings and
// differ in their last characters, and every new item is compared with every listed one.
bool SamePath(const QString &A, const QString &B)
{
    // The size test must come first: std::equal gets no end for B and would read past a shorter
    // one. For "/pub/a1.txt" and "/pub/a2.txt" the fifth character from the end decides; from the
    // front it would be the seventh.
    return A.size() == B.size() && std::equal(A.crbegin(), A.crend(), B.crbegin());
}

// Host names are the same whatever the case of their ASCII letters.
bool SameHostName(const QString &A, const QString &B)
{
    return A.size() == B.size()
           && std::equal(A.begin(), A.end(), B.begin(), [](QChar AChar, QChar BChar) {
                  // Adding 32 turns 'A' (65) into 'a' (97) and leaves everything outside A to Z
                  // alone, so "FTP.Host" equals "ftp.host" but 'Ä' and 'ä' stay different. The
                  // result does not depend on the locale.
                  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
                  return lower(AChar.unicode()) == lower(BChar.unicode());
              });
}

// The size of a file the upload can read; -1 with the system's error text otherwise.
qint64 ReadableFileSize(const QString &APath, QString &AError)
{
    // Opening the file, rather than only asking for its status, also proves that this user may
    // read it. O_CLOEXEC keeps the descriptor out of programs started meanwhile by another thread.
    const int fd = ::open(QFile::encodeName(APath).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info = {};
    const bool ok = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // The error is taken before close, which may overwrite errno. A directory opens for reading
    // without an error, so there is no errno to report for it; whatever opens but fails the test
    // above is reported as EISDIR.
    const int error = fd < 0 ? errno : (ok ? 0 : EISDIR);
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        AError = QString::fromLocal8Bit(std::strerror(error));
    // An empty file gives 0, which is a valid size, so callers must test for a negative value and
    // not for zero.
    return ok ? qint64(info.st_size) : -1;
}

} // namespace

TTaskInfoContainer *TTransferItemMaker::TargetContainer() const
{
    return FTransfers.QueuePageShown() ? FTransfers.QueueContainer() : FTransfers.TaskContainer();
}

// Uses the same page test as TargetContainer; change both together, or an item would live in one
// container and show its row in the other view.
TTransferViewModel &TTransferItemMaker::TargetView() const
{
    return (FTransfers.QueuePageShown() ? FTransfers.QueueView() : FTransfers.TransferView())->Model();
}

// The view's lookup supplies candidates, and the state and names are compared again here. By local
// file the host plays no part: two downloads from different hosts into one local file are
// duplicates, as both would write it. By remote name the host counts, so one file may go to two
// hosts at the same time.
bool TTransferItemMaker::IsSameActiveTask(const QString &ARemoteFileName, const QString &ALocalFileName,
                                          const QString &AHostName, bool AByLocalFile) const
{
    const TTransferView *page = FTransfers.ShownView();
    // Without a shown page nothing can be a duplicate, and the callers go on to make the item.
    if (!page)
        return false;
    const TTransferViewModel &view = page->Model();
    const QList<TTaskInfo *> candidates =
        AByLocalFile ? view.ItemsByLocalFile(ALocalFileName) : view.ItemsByRemoteURL(ARemoteFileName);
    for (const TTaskInfo *item : candidates) {
        if (!IsPendingOrRunning(item->TaskState()))
            continue;
        // Local names as the file system sees them: a name in another letter case is another file.
        const bool same = AByLocalFile ? SamePath(item->LocalFile, ALocalFileName)
                                       : SamePath(item->RemoteURL, ARemoteFileName)
                                             && SameHostName(item->Hostname, AHostName);
        if (same)
            return true;
    }
    return false;
}

void TTransferItemMaker::WarnSameTask(const QString &AText)
{
    // Only the message is left out for a hidden window or a switched-off warning; the callers
    // return null for the duplicate in either case.
    if (!FWarnOnSameTask || !FForm.isVisible())
        return;
    const QString text = AText + QStringLiteral("\r\n\r\n")
                         + MainText(QStringLiteral("IDS_73"),
                                    QStringLiteral("Another transfer task with the same parameters is already in the "
                                                   "transfer queue!"));
    // The check box state goes in and comes back through this variable. Once the box is cleared,
    // later duplicates are refused silently until SetWarnOnSameTask turns the report on again.
    bool warn = FWarnOnSameTask;
    MessageDlgWithCheckBox(text, TMsgDlgType::mtWarning, mbOK, warn,
                           MainText(QStringLiteral("IDS_74"), QStringLiteral("Warn in future")), 0);
    FWarnOnSameTask = warn;
}

PVirtualNode TTransferItemMaker::AddDownloadTask(TCustomRemoteFileListItem *ARemoteFileItem,
                                                 const QString &ARemoteFileName, const QString &ALocalFileName,
                                                 bool AResume, bool AUnique, bool ADoDecrypt, bool AUnpack,
                                                 bool ADoDeleteSource, int AEncryptionMethod,
                                                 const QString &AEncryptionPassword, quint32 &ATaskID)
{
    TCustomRemoteFileStorage *storage = FForm.RemoteExplorer().FileStorage();
    if (!ARemoteFileItem || !storage)
        return nullptr;
    if (IsSameActiveTask(ARemoteFileName, ALocalFileName, storage->HostName(), true)) {
        WarnSameTask(FormatText(MainText(QStringLiteral("IDS_Download"), QStringLiteral("Download: \"%s\"")),
                                {ALocalFileName}));
        return nullptr;
    }
    PumpGeneratingListEvents();
    // Read after the pump, so that a cancel handled during it stops this file before an item
    // exists that would have to be removed.
    if (GeneratingListCancelled)
        return nullptr;
    TTaskInfo *item = storage->CreateDownloadTask(TargetContainer(), ARemoteFileItem, ARemoteFileName, ALocalFileName,
                                                  AResume, AUnique, ADoDecrypt, AUnpack, ADoDeleteSource,
                                                  FForm.RemoteExplorer().IsVMS(), AEncryptionMethod,
                                                  AEncryptionPassword, ATaskID);
    if (!item)
        return nullptr;
    ATaskID = item->TaskID;
    // Items for the queue page are recorded too. Recording comes before Enter, so the script lines
    // are written before the scheduler pass can act on the item.
    Record(*item, true);
    return Enter(*item, ARemoteFileItem->Size());
}

PVirtualNode TTransferItemMaker::AddUploadTask(const QString &ALocalFileName, const QString &ARemoteFileName,
                                               bool AResume, bool AUnique, bool ADoDeleteSource, bool ADoOptimize,
                                               bool ADoBinary, quint32 &ATaskID)
{
    return AddUpload(ALocalFileName, ARemoteFileName, AResume, AUnique, ADoDeleteSource, ADoOptimize, ADoBinary, ATaskID,
                     false);
}

// Unlike a download, the size comes from the local disk. The file is opened only after the
// duplicate and cancel tests, so no read error is logged for a file that would not be entered
// anyway.
PVirtualNode TTransferItemMaker::AddUpload(const QString &ALocalFileName, const QString &ARemoteFileName, bool AResume,
                                           bool AUnique, bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary,
                                           quint32 &ATaskID, bool ASitePath)
{
    TCustomRemoteFileStorage *storage = FForm.RemoteExplorer().FileStorage();
    if (!storage)
        return nullptr;
    if (IsSameActiveTask(ARemoteFileName, ALocalFileName, storage->HostName(), false)) {
        WarnSameTask(FormatText(MainText(QStringLiteral("IDS_Upload"), QStringLiteral("Upload:  \"ftp://%s%s\"")),
                                {storage->HostName(), ARemoteFileName}));
        return nullptr;
    }
    PumpGeneratingListEvents();
    if (GeneratingListCancelled)
        return nullptr;
    QString error;
    const qint64 size = ReadableFileSize(ALocalFileName, error);
    if (size < 0) {
        const QString line =
            FormatText(MainText(QStringLiteral("IDS_86"), QStringLiteral("! Could not open file \"%s\". Error:")),
                       {ALocalFileName})
            + u' ' + error;
        // The failure goes to the log of the connection and to the simple log, without a dialog,
        // so a batch can carry on with its next file.
        FForm.AddLogEvent(storage, line);
        FForm.AddSimpleLogEvent(line);
        return nullptr;
    }
    TTaskInfo *item = storage->CreateUploadTask(TargetContainer(), ALocalFileName, ARemoteFileName, AResume, AUnique,
                                                ADoDeleteSource, ADoOptimize, ADoBinary,
                                                FForm.RemoteExplorer().IsVMS(), ATaskID);
    if (!item)
        return nullptr;
    // Must happen before Enter, so that the row and the scheduler meet the item with its final
    // site name. An item without server info keeps the name the storage gave it.
    if (ASitePath && item->ServerInfo)
        item->ProfileName = TSiteStore::FullPathToProfile(item->ServerInfo);
    ATaskID = item->TaskID;
    Record(*item, false);
    return Enter(*item, size);
}

PVirtualNode TTransferItemMaker::Download(TCustomRemoteFileListItem *AFTPFileInfo, const QString &ARemoteFile,
                                          const QString &ALocalFile, bool AResume, quint32 &ATaskID, bool AUnique,
                                          bool AUnpack, bool ADoDelete)
{
    // Takes the full path of AddDownloadTask, duplicate check included, with decryption switched
    // off.
    return AddDownloadTask(AFTPFileInfo, ARemoteFile, ALocalFile, AResume, AUnique, false, AUnpack, ADoDelete, 0,
                           QString(), ATaskID);
}

PVirtualNode TTransferItemMaker::Upload(const QString &ARemoteFile, const QString &ALocalFile, bool AResume,
                                        quint32 &ATaskID, bool AUnique, bool ADoDelete)
{
    // The storage builds the item the same way: the site's limits and TLS settings, the remote
    // name by the site's name rule, the login, the transfer mode and the file's time stamp; the
    // site is named by its path in the site list.
    return AddUpload(ALocalFile, ARemoteFile, AResume, AUnique, ADoDelete, false, false, ATaskID, true);
}

void TTransferItemMaker::DownloadEx(TTaskInfo &ATask, quint32 &ATaskID)
{
    // On the queue page this method gives no new id and leaves the totals, the recorder and the
    // scheduler alone; those belong to StartEx.
    if (FTransfers.QueuePageShown()) {
        AddQueueNode(FTransfers, ATask, true);
        return;
    }
    ATask.TaskType = ttGet;
    StartEx(ATask, ATaskID);
}

void TTransferItemMaker::UploadEx(TTaskInfo &ATask, quint32 &ATaskID)
{
    const QFileInfo local(ATask.LocalFile);
    // A folder fails this test just like a missing file, and a link is followed to its target. The
    // zero id is the only sign of failure the caller gets; the item itself is left as it was.
    if (!local.isFile()) {
        ATaskID = 0;
        return;
    }
    if (FTransfers.QueuePageShown()) {
        AddQueueNode(FTransfers, ATask, true);
        return;
    }
    GeneratingListIncFiles();
    ATask.TaskType = ttPut;
    // The size is read afresh because a saved item may hold an old one, and it must be set before
    // StartEx adds it to the totals. If the list says 1000 bytes and the file now has 1500, the
    // total grows by 1500.
    ATask.SetFilesize(local.size());
    StartEx(ATask, ATaskID);
}

void TTransferItemMaker::StartEx(TTaskInfo &ATask, quint32 &ATaskID)
{
    // State, mode, id and the VMS mark are all set before AddNode and the scheduler pass, so
    // neither meets a half-prepared item.
    ATask.SetTaskState(TTaskInfo::tsPending);
    ATask.Binary = UseBinaryMode(ATask.LocalFile);
    // An id the item brought along is replaced, since one from a saved list could equal an id
    // already given out in this run.
    ATask.TaskID = NewTaskID();
    ATaskID = ATask.TaskID;
    // An item that names a VMS path keeps saying so; one made for the shown VMS server says so.
    ATask.IsVMS = ATask.IsVMS || FForm.RemoteExplorer().IsVMS();
    FTransfers.TransferView()->Model().AddNode(&ATask);
    // A loaded or scripted item belongs to the run's figures like one made from the panes.
    TTransferTotals &totals = TransferTotals();
    totals.TransferTotalBytes += ATask.Filesize();
    ++totals.TransferTotalCount;
    Record(ATask, ATask.TaskType == ttGet);
    FTransfers.Scheduler().StartQueuedTransfers();
}

PVirtualNode TTransferItemMaker::Enter(TTaskInfo &AItem, qint64 ASize)
{
    const bool queue = FTransfers.QueuePageShown();
    const PVirtualNode node = TargetView().AddNode(&AItem);
    // Queue items leave the session totals unchanged and cause no scheduler pass here.
    if (queue)
        return node;
    TTransferTotals &totals = TransferTotals();
    // ASize is the size the caller measured, from the remote listing or the opened local file. Two
    // items of 100 and 250 bytes raise the bytes by 350 and the count by 2.
    totals.TransferTotalBytes += ASize;
    ++totals.TransferTotalCount;
    // A walk enters thousands of items: the panels count the list once, after the last.
    FTransfers.Scheduler().StartQueuedTransfers(TTransferScheduler::TPanels::Soon);
    return node;
}

void TTransferItemMaker::Record(const TTaskInfo &AItem, bool ADownload) const
{
    TScriptWriter writer(&FForm);
    // Leaves before any server data is gathered when no script is being recorded.
    if (!writer.Recording())
        return;
    TScriptServer server;
    if (const TRemoteServerInfo *site = FForm.RemoteExplorer().ServerInfo()) {
        // The item of a storage holds the site's name only; the script names the site by path.
        server.SitePath = TSiteStore::FullPathToProfile(AItem.ServerInfo ? AItem.ServerInfo : site);
    } else {
        // Without a site there is no path to name, so the writer gets the connection data of the
        // item itself.
        server.Protocol = AItem.Protocol;
        server.HostName = AItem.Hostname;
        server.Port = AItem.Port;
        server.Username = AItem.Username;
        server.Password = AItem.Password;
    }
    // The proxy is taken from the item in both cases, with or without a site.
    server.ProxyName = AItem.ProxyName;
    server.ProxyPort = AItem.ProxyPort;
    if (ADownload)
        writer.DownloadFile(server, AItem.LocalFile, AItem.RemoteURL);
    else
        writer.UploadFile(server, AItem.LocalFile, AItem.RemoteURL);
}
