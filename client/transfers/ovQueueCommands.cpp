/*
 * Adds the file and activation actions to the context menus that the transfer commands own, so
 * those menus must exist before it runs. Activating hands each selected queue item to the item
 * maker and drops its queue row, then writes the queue file once.
 */
#include "client/transfers/ovQueueCommands.h"

#include "client/mainform/ovMainForm.h"
#include "client/transfers/ovQueueFile.h"
#include "client/transfers/ovTransferCommands.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

#include <QAction>
#include <QMenu>

void AddQueueFileCommands(TfrmFTPTrakonMain &AForm)
{
    TTransferCommands &commands = AForm.TransferCommands();
    // DeleteSelectedQueueItems calls this hook after its rows are gone, which is how Delete and
    // Clear reach the queue file.
    commands.OnQueueChanged = [&AForm] { SaveQueueFile(AForm.Transfers()); };

    auto *activate = new QAction(QStringLiteral("Activate"), &AForm);
    activate->setObjectName(QStringLiteral("aQueueActivate"));
    QObject::connect(activate, &QAction::triggered, &AForm, [&AForm] { ActivateQueueItems(AForm.Transfers()); });
    QMenu *queueMenu = commands.QueueMenu();
    // value(0) gives null for an empty menu, and insertAction then appends.
    queueMenu->insertAction(queueMenu->actions().value(0), activate);

    auto *load = new QAction(QStringLiteral("Load tasks from file"), &AForm);
    load->setObjectName(QStringLiteral("aLoadFromFile"));
    QObject::connect(load, &QAction::triggered, &AForm, [&AForm] { LoadTransfersFromFile(AForm); });
    commands.TransferMenu()->addSeparator();
    commands.TransferMenu()->addAction(load);
}

void ActivateQueueItems(TTransfers &ATransfers)
{
    ATransfers.ShowTransferList();
    TTransferView *queue = ATransfers.QueueView();
    queue->setUpdatesEnabled(false);
    const QList<TTaskInfo *> items = queue->SelectedItems();
    for (TTaskInfo *item : items) {
        quint32 taskID = 0;
        if (item->TaskType == ttPut)
            ATransfers.ItemMaker().UploadEx(*item, taskID);
        else
            ATransfers.ItemMaker().DownloadEx(*item, taskID);
        // Only the row goes: no FreeItem follows, as the item was just handed on.
        queue->Model().DeleteNode(queue->Model().NodeOf(item));
    }
    queue->setUpdatesEnabled(true);
    SaveQueueFile(ATransfers);
}
