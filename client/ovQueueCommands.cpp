/*
 * Adds the queue's Activate command and the loading of saved tasks to the transfer menus, and ties
 * queue changes to writing the queue file. Activation hands the selected items to the upload or
 * download routine one by one, removes their rows and saves the queue.
 */
#include "client/ovQueueCommands.h"

#include "client/ovMainForm.h"
#include "client/ovQueueFile.h"
#include "client/ovTransferCommands.h"
#include "client/ovTransferItemMaker.h"
#include "client/ovTransferView.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

void AddQueueFileCommands(TfrmFTPTrakonMain &AForm)
{
    TTransferCommands &commands = AForm.TransferCommands();
    commands.OnQueueChanged = [&AForm] { SaveQueueFile(AForm); };

    auto *activate = new QAction(QStringLiteral("Activate"), &AForm);
    activate->setObjectName(QStringLiteral("aQueueActivate"));
    QObject::connect(activate, &QAction::triggered, &AForm, [&AForm] { ActivateQueueItems(AForm); });
    QMenu *queueMenu = commands.QueueMenu();
    // value(0) is null for an empty menu, and insertAction then appends, so Activate comes first
    // either way.
    queueMenu->insertAction(queueMenu->actions().value(0), activate);

    auto *load = new QAction(QStringLiteral("Load tasks from file"), &AForm);
    load->setObjectName(QStringLiteral("aLoadFromFile"));
    QObject::connect(load, &QAction::triggered, &AForm, [&AForm] { LoadTransfersFromFile(AForm); });
    commands.TransferMenu()->addSeparator();
    commands.TransferMenu()->addAction(load);
}

void ActivateQueueItems(TfrmFTPTrakonMain &AForm)
{
    AForm.TransferPages()->setCurrentWidget(AForm.TransferView());
    TTransferView *queue = AForm.QueueView();
    queue->setUpdatesEnabled(false);
    // A list of its own, so deleting nodes in the loop does not disturb the iteration.
    const QList<TTaskInfo *> items = queue->SelectedItems();
    for (TTaskInfo *item : items) {
        quint32 taskID = 0;
        if (item->TaskType == ttPut)
            AForm.TransferItemMaker().UploadEx(*item, taskID);
        else
            AForm.TransferItemMaker().DownloadEx(*item, taskID);
        // The row goes last, since the calls above still work on the item.
        queue->Model().DeleteNode(queue->Model().NodeOf(item));
    }
    queue->setUpdatesEnabled(true);
    SaveQueueFile(AForm);
}
