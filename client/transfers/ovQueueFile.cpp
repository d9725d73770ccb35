/*
 * Moves transfer items between the containers in memory and their files. The queue file is read
 * into the queue's own container and gets a row per item, while a saved list is read into a
 * temporary container, reviewed, and copied item by item into the transfer list before the item
 * maker gets each copy. CopyItem serves both the loading of lists and the saving of a chosen
 * subset. A flag shared by LoadQueueFile and SaveQueueFile stops saves while a damaged queue file
 * is still in place.
 */
#include "client/transfers/ovQueueFile.h"

#include "client/mainform/ovMainForm.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovSiteStore.h"
#include "platform/core/DamagedFile.h"
#include "platform/core/Exception.h"

#include <QFileInfo>

namespace {

// Set while a queue file that failed to load could not be moved aside: it is never saved over.
bool QueueFileHeld = false;

// Files keep the site by its path; workers need the site itself.
void BindSite(TTaskInfo &AItem)
{
    // An item without a profile gets a null site, so a pointer from an earlier binding never
    // survives.
    AItem.ServerInfo = AItem.ProfileName.isEmpty() ? nullptr : TSiteStore::FindProfile(AItem.ProfileName);
}

// A copy of a saved item in AItems, with everything the file kept.
TTaskInfo &CopyItem(const TTaskInfo &ASource, TTaskInfoItems &AItems)
{
    // The copy belongs to AItems from the start. A field that the AssignTo calls do not carry must
    // be set by hand here, or it is lost both on loading a list and on saving selected items.
    TTaskInfo &item = *AItems.Add();
    ASource.AssignTo(item);
    ASource.Server2ServerInfo().AssignTo(item.Server2ServerInfo());
    item.DoCwd = ASource.DoCwd;
    item.DoDecrypt = ASource.DoDecrypt;
    item.EncryptionMethod = ASource.EncryptionMethod;
    item.IsVMS = ASource.IsVMS;
    item.PreserveUploadTime = ASource.PreserveUploadTime;
    item.UploadTimeOffset = ASource.UploadTimeOffset;
    item.DoOptimize = ASource.DoOptimize;
    item.Token = ASource.Token;
    // A split download goes on from its parts when their shared file is still there.
    item.MultipartActive = ASource.MultipartActive;
    for (int i = 0; i < ASource.MultipartInformation().Count(); ++i) {
        const TMultipartDetails &from = *ASource.MultipartInformation().Items(i);
        TMultipartDetails &part = *item.MultipartInformation().Add();
        part.BeginPartSize = from.BeginPartSize;
        part.EndPartSize = from.EndPartSize;
        part.PartFileName = from.PartFileName;
        part.SetBytesDownloaded(from.BytesDownloaded());
    }
    // Comes after the copying, because it looks the site up by the copy's own ProfileName.
    BindSite(item);
    return item;
}

bool SaveTransfers(const TTaskInfoContainer &AList, const QString &AFileName)
{
    try {
        AList.SaveToFile(AFileName);
        return true;
    } catch (const Exception &AError) {
        Dialogs().MessageDlg(AError.Message(), TMsgDlgType::mtWarning, mbOK, 0);
        return false;
    }
}

} // namespace

void LoadQueueFile(TTransfers &ATransfers)
{
    TTaskInfoContainer &queue = *ATransfers.QueueContainer();
    // Cleared on each load, so that an earlier failure does not block saving after a good one.
    QueueFileHeld = false;
    try {
        queue.LoadFromFile(QueueFileName());
    } catch (const Exception &AError) {
        const TKeptFile kept = KeepDamagedFile(QueueFileName(), AError.Message());
        QueueFileHeld = !kept.Kept();
        Dialogs().MessageDlg(kept.Message, TMsgDlgType::mtWarning, mbOK, 0);
    }
    TTransferView *view = ATransfers.QueueView();
    view->setUpdatesEnabled(false);
    // Runs after a failed load too, giving rows to the items read before the error. Passing false
    // keeps AddQueueNode from writing the file once per row while it is being restored.
    for (int i = 0; i < queue.TaskInfoItems().Count(); ++i) {
        BindSite(*queue.TaskInfoItems().Items(i));
        AddQueueNode(ATransfers, *queue.TaskInfoItems().Items(i), false);
    }
    view->setUpdatesEnabled(true);
}

void SaveQueueFile(TTransfers &ATransfers)
{
    if (QueueFileHeld)
        return;
    SwallowExceptions([&] { ATransfers.QueueContainer()->SaveToFile(QueueFileName()); });
}

PVirtualNode AddQueueNode(TTransfers &ATransfers, TTaskInfo &ATask, bool ASave)
{
    const PVirtualNode node = ATransfers.QueueView()->Model().AddNode(&ATask);
    if (ASave)
        SaveQueueFile(ATransfers);
    return node;
}

void SaveTransferList(TfrmFTPTrakonMain &AForm, const QString &AFileName)
{
    SaveTransfers(*AForm.Transfers().TaskContainer(), AFileName);
}

bool SaveTransferItems(const QList<const TTaskInfo *> &AItems, const QString &AFileName)
{
    // SaveToFile writes a whole container, so the chosen items are copied into a temporary one and
    // the originals stay where they are.
    TTaskInfoContainer kept;
    for (const TTaskInfo *item : AItems)
        CopyItem(*item, kept.TaskInfoItems());
    return SaveTransfers(kept, AFileName);
}

void LoadTransfers(TfrmFTPTrakonMain &AForm, const QString &AFileName, TTransferListReview::TOrigin AOrigin)
{
    if (!QFileInfo(AFileName).isFile())
        return;
    TTaskInfoContainer saved;
    try {
        // Reading finishes before any item is handed on, so a file rejected here leaves the
        // transfer list as it was.
        saved.LoadFromFile(AFileName);
        TTaskInfoItems &items = saved.TaskInfoItems();
        TTaskInfoItems &transfers = AForm.Transfers().TaskContainer()->TaskInfoItems();
        TTransferListReview review(AFileName, items, AOrigin);
        if (!review.Approved())
            return;
        // Counting down keeps the indexes still to come valid after Delete: with three items,
        // removing index 2 leaves 0 and 1 in place. Items that are not admitted stay in the
        // temporary container.
        for (int i = items.Count() - 1; i >= 0; --i) {
            if (!review.Admit(*items.Items(i)))
                continue;
            // The copy must come before Delete, which takes the source out of the container.
            TTaskInfo &item = CopyItem(*items.Items(i), transfers);
            items.Delete(i);
            // Whatever it was saved as, it runs again.
            item.SetTaskState(TTaskInfo::tsPending);
            quint32 taskID = 0;
            if (item.TaskType == ttPut)
                AForm.Transfers().ItemMaker().UploadEx(item, taskID);
            else
                AForm.Transfers().ItemMaker().DownloadEx(item, taskID);
        }
    } catch (const Exception &AError) {
        // A failure ends without this dialog when the path is the queue file's own, compared as
        // absolute paths and ignoring case.
        if (QFileInfo(AFileName).absoluteFilePath().compare(QFileInfo(QueueFileName()).absoluteFilePath(),
                                                            Qt::CaseInsensitive)
            == 0)
            return;
        TSharedTaskDialog &dialog = AForm.TaskDialog();
        dialog.Reset();
        dialog.Title = FormatText(MainText(QStringLiteral("strsCorrupted"), QStringLiteral("The task file \"%s\" is invalid.")),
                                  {AFileName});
        dialog.Text = AError.Message();
        dialog.DlgType = TMsgDlgType::mtWarning;
        dialog.Buttons = mbOK;
        dialog.Execute();
    }
}

void LoadTransfersFromFile(TfrmFTPTrakonMain &AForm)
{
    const QString fileName =
        Dialogs().OpenFileName(MainText(QStringLiteral("odTasksFile"), QStringLiteral("Select file name...")), QString(),
                               QStringLiteral("ORVO-FTP tasks file (*.otf);;All files (*)"));
    // An empty name means that no file was picked.
    if (!fileName.isEmpty())
        LoadTransfers(AForm, fileName, TTransferListReview::TOrigin::Chosen);
}
