// The window's side of its transfers (ovTransfers.h): their commands, the pending timer, the
// layout and the action states of the two views.
#include "client/mainform/ovMainForm.h"

#include "client/layout/ovWindowLayout.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferCommands.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

// Ties the two transfer views to the layout, the timer and the action states. FTransfers comes
// from CreateWidgets, FLayout and FActionStates from CreateShell, so both must have run.
void TfrmFTPTrakonMain::ConnectTransfers()
{
    TTransferView *transfers = FTransfers->TransferView();
    TTransferView *queue = FTransfers->QueueView();
    FTransferCommands = new TTransferCommands(*this);
    transfers->Model().SetImages(this);
    FLayout->SetTransferView(transfers);
    FLayout->SetQueueView(queue);
    connect(timCheckPendingTaskTimer, &QTimer::timeout, this,
            [this] { FTransfers->Scheduler().CheckPendingTasks(*timCheckPendingTaskTimer); });
    // The view pointers are captured by value because the locals are gone when the source is
    // asked.
    FActionStates->AddSource([transfers, queue](TActionStateSnapshot &ASnapshot) {
        ASnapshot.TransferEntries = transfers->Model().NodeCount();
        ASnapshot.QueueEntries = queue->Model().NodeCount();
        ASnapshot.QueueSelected = int(queue->SelectedRows().size());
        // isAncestorOf() is false for the view itself, hence the second test. With the focus
        // elsewhere ActiveControl is left as it is.
        if (transfers->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == transfers)
            ASnapshot.ActiveControl = TActiveControl::TransferView;
    });
    // The connection belongs to the selection model the view has now; a model set later would
    // bring a new one that schedules nothing.
    for (TTransferView *view : {transfers, queue})
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, FActionStates,
                &TActionStateRefresher::Schedule);
}

// Without a storage in the remote pane nothing happens. The flag is set before TypeSet() is
// called, so that the call finds the new type.
void TfrmFTPTrakonMain::SetType(bool ABinary)
{
    if (TCustomRemoteFileStorage *storage = FRemoteExplorer->FileStorage()) {
        storage->SetBinary(ABinary);
        storage->TypeSet();
    }
}
